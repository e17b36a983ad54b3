// The layers of an exported picture named in a list, "tiles,sprites,highlight=143", as
// zentrova-cli export-level --layers and the configuration's export_layers take it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/level_drawing.hpp"

namespace zentrova {

// What a list may name, for the messages about one that cannot be read.
inline constexpr const char* LAYER_NAMES =
    "tiles, sprites, numbers, edges, behaviours, links, grid, highlight=N";

// The layers as the view draws them: tiles, edges and behaviours are the layers of those names;
// "numbers" shows the info values drawn as numbers and "sprites" those drawn as sprites (both: as
// the view shows them at first; numbers alone: every value as a number); "links" all links;
// "highlight=N" frames every cell showing tile N; "grid" the cell grid. None, with problem set to
// the reason, for a list naming something else or nothing.
std::optional<TLevelLayers> ParseLayerList(std::string_view list, std::string& problem);

}  // namespace zentrova
