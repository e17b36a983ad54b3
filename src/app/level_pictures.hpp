// The level on display as full-size PNG pictures: one per plane (tiles, info values as digits,
// sprites) or one with the sprites drawn over the tiles.
#pragma once

#include <string>
#include <vector>

#include "app/viewer_state.hpp"

namespace zentrova {

// Writes the pictures into folder ("" = the working directory). The result names the files that
// could not be written (empty when all were).
std::vector<std::string> ExportLevelImages(const TViewerState& state, bool combined, bool removeBorders,
                                           const std::string& folder = "");

}  // namespace zentrova
