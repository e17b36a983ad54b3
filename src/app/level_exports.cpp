/*
 * Turns the [VIEWER] settings into a TLevelExport and carries such a choice out. Unusable settings
 * are logged and never stop the export. ExportLevel picks exactly one writer: data comes before
 * layers, and layers before plain pictures.
 */
#include "app/level_exports.hpp"

#include "app/layer_list.hpp"
#include "app/level_data_export.hpp"
#include "app/level_layers_export.hpp"
#include "app/level_png_export.hpp"
#include "base/log.hpp"

namespace zentrova {

ExportNames ConfiguredExportNames(TViewerState& state) {
  const std::string text = state.Config.GetString("VIEWER", "export_names", "classic");
  if (std::optional<ExportNames> names = ParseExportNames(text)) return *names;
  LogLine("WARNING: export_names = " + text + " is neither classic nor plain; the files keep their names");
  return ExportNames::Classic;
}

TLevelExport ConfiguredLevelExport(TViewerState& state, bool combined, bool removeBorders) {
  TLevelExport what{.Pictures = {.Combined = combined, .RemoveBorders = removeBorders}};
  const int32_t scale = state.Config.GetInt("VIEWER", "export_scale", 1);
  if (scale >= 1 && scale <= MAX_EXPORT_SCALE) {
    what.Pictures.Scale = scale;
  } else {
    // The setting is read again as text, so that the warning shows what was written and not the
    // number made of it.
    LogLine("WARNING: export_scale = " + state.Config.GetString("VIEWER", "export_scale", "") +
            " is not a whole number from 1 to " + std::to_string(MAX_EXPORT_SCALE) +
            "; the pictures keep their size");
  }
  what.Names = ConfiguredExportNames(state);
  const std::string layers = state.Config.GetString("VIEWER", "export_layers", "");
  // The list is read only for a combined export, so a bad one gives no warning otherwise. When
  // parsing fails, Layers stays empty and ExportLevel falls through to ExportLevelImages.
  if (combined && !layers.empty()) {
    std::string problem;
    what.Layers = ParseLayerList(layers, problem);
    if (!what.Layers) LogLine("WARNING: export_layers: " + problem + "; the combined picture is written");
  }
  return what;
}

TExportResult ExportLevel(TViewerState& state, const TLevelExport& what, const std::string& folder) {
  if (what.Data) {
    TLevelData data = CurrentLevelData(state);
    // CurrentLevelData does not set Names, so the choice has to be copied in before writing.
    data.Names = what.Names;
    return ExportLevelData(data, *what.Data, folder);
  }
  if (what.Layers && what.Pictures.Combined)
    return ExportLevelLayers(state, *what.Layers, what.Pictures, folder, what.Names);
  return ExportLevelImages(state, what.Pictures, folder, what.Names);
}

}  // namespace zentrova
