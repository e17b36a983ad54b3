// The level on display as full-size PNG pictures: one per plane (tiles, info values as digits,
// sprites) or one with the sprites drawn over the tiles.
#pragma once

#include <string>

#include "app/viewer_state.hpp"
#include "base/export_result.hpp"
#include "level/level_export.hpp"

namespace zentrova {

// "LEVEL05.CK1": what the names of the current level's exports start with.
std::string LevelFileBase(const TViewerState& state);

// Writes the pictures into folder ("" = the working directory); a level read from a damaged file is
// named among the result's incomplete levels.
TExportResult ExportLevelImages(TViewerState& state, const TLevelPictureOptions& options,
                                const std::string& folder = "", ExportNames names = ExportNames::Classic);

}  // namespace zentrova
