// The level on display as full-size PNG pictures: one per plane (tiles, info values as digits,
// sprites) or one with the sprites drawn over the tiles.
#pragma once

#include <string>

#include "app/viewer_state.hpp"
#include "base/export_result.hpp"

namespace zentrova {

// Writes the pictures into folder ("" = the working directory); a level read from a damaged file is
// named among the result's incomplete levels.
TExportResult ExportLevelImages(TViewerState& state, bool combined, bool removeBorders,
                                const std::string& folder = "");

}  // namespace zentrova
