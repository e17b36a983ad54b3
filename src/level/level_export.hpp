// The current level as full-size PNG pictures: one per plane (tiles, info values as digits,
// sprites) or one with the sprites drawn over the tiles.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "base/export_names.hpp"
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
  ExportNames Names = ExportNames::Classic;  // how the pictures' files are named
};

// Pictures are enlarged at most this many times: beyond it a level's picture grows past what a
// picture viewer opens.
inline constexpr int32_t MAX_EXPORT_SCALE = 8;

// How the pictures are made.
struct TLevelPictureOptions {
  bool Combined = false;       // one picture with the sprites over the tiles, else one per plane
  bool RemoveBorders = false;  // 32 pixels off every side of the level
  int32_t Scale = 1;           // every pixel becomes Scale x Scale pixels (1 to MAX_EXPORT_SCALE)
};

// The pictures of a level and their file names: FileBase followed by " Plane 0.png", " Plane 1.png",
// " Plane 2.png" or, for the combined picture, ".png".
enum class LevelPicture : uint8_t { Tiles, Digits, Sprites, Combined };
std::string LevelPictureFile(const std::string& fileBase, LevelPicture picture,
                             ExportNames names = ExportNames::Classic);

// The background of the pictures of info values: one index beyond the 16 colours, transparent.
inline constexpr uint8_t INFO_PICTURE_BACKGROUND = 16;

// An info value as the pictures show one without a sprite: its four hex digits as 8 x 8 glyphs, the
// high byte's over the low byte's, in the square at (x, y).
void DrawInfoValue(TBitmap& picture, const BitmapPtr& glyphs, uint16_t value, int32_t x, int32_t y);

// Writes the pictures into folder ("" = the working directory), stopping at the first one that cannot
// be written (logged with the reason). Each is drawn a band of cell rows at a time as its rows are
// written (TLevelPictureRows), so that no picture is ever held whole, enlarged or not.
TExportResult ExportLevelPictures(const TLevelPictureSources& level, const TLevelPictureOptions& options,
                                  const std::string& folder = "");

}  // namespace zentrova
