// What an export of a level writes, as F2, F3 and zentrova-cli export-level choose it, and the one
// place that writes it for the level on display.
#pragma once

#include <string>

#include "app/viewer_state.hpp"
#include "base/export_result.hpp"
#include "level/level_export.hpp"

namespace zentrova {

struct TLevelExport {
  TLevelPictureOptions Pictures;
};

// Writes the export of the current level into folder ("" = the working directory).
TExportResult ExportLevel(TViewerState& state, const TLevelExport& what, const std::string& folder);

}  // namespace zentrova
