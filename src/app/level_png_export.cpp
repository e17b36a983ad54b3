/*
 * Gathers the viewer's current map, bitmaps and sprite offsets into the sources
 * ExportLevelPictures works from, and adds a damaged level to the result that comes back.
 */
#include "app/level_png_export.hpp"

#include <algorithm>

#include "app/level_road.hpp"
#include "base/text_helpers.hpp"

namespace zentrova {

std::string LevelFileBase(const TViewerState& state) {
  return "LEVEL" + FormatDecimal(state.LevelNumber, 2, true) + state.GameExt;
}

TExportResult ExportLevelImages(TViewerState& state, const TLevelPictureOptions& options,
                                const std::string& folder, ExportNames names) {
  // Values above MaxSpriteValue have no sprite, whatever else the tables hold.
  size_t slots = std::clamp<int64_t>(int64_t{state.MaxSpriteValue} + 1, 0, state.LevelSpriteBitmaps.size());
  // The sprite span views the state's own vector, which must stay unchanged during the export. Its
  // length never passes that vector's end: a MaxSpriteValue of 10 with 8 bitmaps gives 8 slots,
  // and -1 gives none.
  TLevelPictureSources level{
      .Map = state.CurrentMap,
      .FileBase = LevelFileBase(state),
      .TileBitmap = state.TileBitmap,
      .TileSize = state.TileSize,
      .DigitGlyphs = state.HexDigitBitmap,
      .SpriteBitmaps = std::span(state.LevelSpriteBitmaps).first(slots),
      .SpriteXOffs = state.ObjectSprites.SpriteXOffs,
      .SpriteYOffs = state.ObjectSprites.SpriteYOffs,
      .Names = names,
  };
  TExportResult result = ExportLevelPictures(level, options, folder);
  // Missing bytes do not stop the export, so the same level can have its pictures written and
  // still be listed as incomplete.
  if (state.CurrentMap && state.CurrentMap->Missing.Bytes > 0) {
    result.incomplete.push_back(CurrentLevelName(state) + " (" +
                                std::to_string(state.CurrentMap->Missing.Bytes) + " bytes missing)");
  }
  return result;
}

}  // namespace zentrova
