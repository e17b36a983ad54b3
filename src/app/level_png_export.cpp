#include "app/level_png_export.hpp"

#include <algorithm>

#include "app/level_road.hpp"
#include "base/text_helpers.hpp"
#include "level/level_export.hpp"

namespace zentrova {

TExportResult ExportLevelImages(TViewerState& state, bool combined, bool removeBorders,
                                const std::string& folder) {
  // Values above MaxSpriteValue have no sprite, whatever else the tables hold.
  size_t slots = std::clamp<int64_t>(int64_t{state.MaxSpriteValue} + 1, 0, state.LevelSpriteBitmaps.size());
  TLevelPictureSources level{
      .Map = state.CurrentMap,
      .FileBase = "LEVEL" + FormatDecimal(state.LevelNumber, 2, true) + state.GameExt,
      .TileBitmap = state.TileBitmap,
      .TileSize = state.TileSize,
      .DigitGlyphs = state.HexDigitBitmap,
      .SpriteBitmaps = std::span(state.LevelSpriteBitmaps).first(slots),
      .SpriteXOffs = state.ObjectSprites.SpriteXOffs,
      .SpriteYOffs = state.ObjectSprites.SpriteYOffs,
  };
  TExportResult result = ExportLevelPictures(level, combined, removeBorders, folder);
  if (state.CurrentMap && state.CurrentMap->Missing.Bytes > 0) {
    result.incomplete.push_back(CurrentLevelName(state) + " (" +
                                std::to_string(state.CurrentMap->Missing.Bytes) + " bytes missing)");
  }
  return result;
}

}  // namespace zentrova
