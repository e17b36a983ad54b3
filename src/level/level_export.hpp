// The current level as full-size PNG pictures: one per plane (tiles, info values as digits,
// sprites) or one with the sprites drawn over the tiles.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "base/export_result.hpp"
#include "image/bitmap.hpp"
#include "level/vorticon_map.hpp"

namespace zentrova {

// What a level picture is made of; the spans are valid while the call runs.
struct TLevelPictureSources {
  MapPtr Map;
  std::string FileBase;  // the pictures' names start with it ("LEVEL01.CK1")
  BitmapPtr TileBitmap;  // one column of TileSize x TileSize tiles
  int32_t TileSize = 16;
  BitmapPtr DigitGlyphs;  // 8 x 8 hex digits in one column, for info values without a sprite
  std::span<const BitmapPtr> SpriteBitmaps;  // by info value; empty entries have no sprite
  std::span<const int32_t> SpriteXOffs;      // as long as SpriteBitmaps at least
  std::span<const int32_t> SpriteYOffs;
};

// The background of the pictures of info values: one index beyond the 16 colours, transparent.
inline constexpr uint8_t INFO_PICTURE_BACKGROUND = 16;

// An info value as the pictures show one without a sprite: its four hex digits as 8 x 8 glyphs, the
// high byte's over the low byte's, in the square at (x, y).
void DrawInfoValue(TBitmap& picture, const BitmapPtr& glyphs, uint16_t value, int32_t x, int32_t y);

// Writes the pictures into folder ("" = the working directory), stopping at the first one that cannot
// be written (logged with the reason).
TExportResult ExportLevelPictures(const TLevelPictureSources& level, bool combined, bool removeBorders,
                                  const std::string& folder = "");

}  // namespace zentrova
