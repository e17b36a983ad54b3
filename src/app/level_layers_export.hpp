// The combined picture of the level on display with chosen layers, as the view draws them at zoom 1:
// drawn on the window piece by piece, a band of cell rows at a time, and written as it is drawn.
#pragma once

#include <string>

#include "app/level_drawing.hpp"
#include "app/viewer_state.hpp"
#include "base/export_result.hpp"
#include "level/level_export.hpp"

namespace zentrova {

// Writes the picture under the combined picture's name into folder ("" = the working directory),
// without borders and enlarged as the options say. Needs the window services; the view's zoom and
// drawing state are given back afterwards, the window's picture is not.
TExportResult ExportLevelLayers(TViewerState& state, const TLevelLayers& layers,
                                const TLevelPictureOptions& options, const std::string& folder,
                                ExportNames names = ExportNames::Classic);

}  // namespace zentrova
