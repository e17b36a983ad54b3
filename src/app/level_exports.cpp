#include "app/level_exports.hpp"

#include "app/level_png_export.hpp"

namespace zentrova {

TExportResult ExportLevel(TViewerState& state, const TLevelExport& what, const std::string& folder) {
  return ExportLevelImages(state, what.Pictures, folder);
}

}  // namespace zentrova
