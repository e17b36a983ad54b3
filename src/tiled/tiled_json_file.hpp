// The JSON files Tiled saves beside its XML ones (.tmj/.json maps, .tsj/.json tilesets), read into the
// structures of tiled_map.hpp. Nesting deeper than any map needs is refused while parsing.
#pragma once

#include <string_view>

#include "tiled/tiled_map.hpp"

namespace zentrova {

// TiledFormatError for text that is no map or tileset of the kinds this program reads, saying where;
// TiledMapTooLarge, before any layer is decoded, for a map of more cells than the limits allow.
TTiledMap ReadTiledJsonMap(std::string_view text, const TTiledReadLimits& limits);
TTiledTileset ReadTiledJsonTileset(std::string_view text);

}  // namespace zentrova
