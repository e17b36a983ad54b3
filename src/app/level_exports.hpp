// What an export of a level writes, as F2, F3 and zentrova-cli export-level choose it, and the one
// place that writes it for the level on display.
#pragma once

#include <optional>
#include <string>

#include "app/level_drawing.hpp"
#include "app/viewer_state.hpp"
#include "base/export_result.hpp"
#include "level/level_data.hpp"
#include "level/level_export.hpp"

namespace zentrova {

struct TLevelExport {
  TLevelPictureOptions Pictures;
  // With Pictures.Combined: the picture shows these layers as the view draws them at zoom 1, instead
  // of the tiles with the sprites pasted over them.
  std::optional<TLevelLayers> Layers = std::nullopt;
  // The level's data in this form instead of pictures.
  std::optional<LevelDataFormat> Data = std::nullopt;
  ExportNames Names = ExportNames::Classic;  // how the files are named
};

// The export F2 (one picture per plane) or F3 (combined) makes: enlarged by the configuration's
// [VIEWER] export_scale (1 to 8, default 1), combined with its export_layers (a layer list, default
// none: the tiles with the sprites pasted over them), named as its export_names says (classic or
// plain). A value that cannot be used is logged as a warning and the default taken, so the keys ask
// nothing more than the border question.
TLevelExport ConfiguredLevelExport(TViewerState& state, bool combined, bool removeBorders);
// How the configuration's [VIEWER] export_names has the exports of the keys named (F2, F3, F4).
ExportNames ConfiguredExportNames(TViewerState& state);

// Writes the export of the current level into folder ("" = the working directory).
TExportResult ExportLevel(TViewerState& state, const TLevelExport& what, const std::string& folder);

}  // namespace zentrova
