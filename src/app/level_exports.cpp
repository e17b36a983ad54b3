#include "app/level_exports.hpp"

#include "app/level_layers_export.hpp"
#include "app/level_png_export.hpp"

namespace zentrova {

TExportResult ExportLevel(TViewerState& state, const TLevelExport& what, const std::string& folder) {
  if (what.Layers && what.Pictures.Combined)
    return ExportLevelLayers(state, *what.Layers, what.Pictures, folder);
  return ExportLevelImages(state, what.Pictures, folder);
}

}  // namespace zentrova
