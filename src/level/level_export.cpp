#include "level/level_export.hpp"

#include <algorithm>
#include <cstdint>

#include "base/file_system.hpp"
#include "base/log.hpp"
#include "image/png.hpp"

namespace zentrova {

namespace {

constexpr int32_t BORDER = 32;
constexpr uint16_t MASK_LIMIT = 16;

// A cell position moved by a sprite offset from the configuration, which may be any 32-bit number:
// far outside the picture stays far outside instead of wrapping around.
int32_t OffsetPosition(int32_t position, int32_t offset) {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{position} + offset, INT32_MIN, INT32_MAX));
}

void Unwritten(TExportResult& result, const std::string& path, const std::string& reason) {
  LogLine("ERROR: " + UnwrittenText(path, reason));
  result.Fail(path, reason);
}

}  // namespace

void DrawInfoValue(TBitmap& picture, const BitmapPtr& glyphs, uint16_t value, int32_t x, int32_t y) {
  const int32_t shifts[] = {12, 8, 4, 0};
  for (int i = 0; i < 4; ++i) {
    int32_t digit = (value >> shifts[i]) & 15;
    picture.Paste(glyphs, 0, 8 * digit, 8, 8, x + 8 * (i % 2), y + 8 * (i / 2), 256);
  }
}

std::string LevelPictureFile(const std::string& fileBase, LevelPicture picture, ExportNames names) {
  constexpr int64_t LAST_PLANE = 2;
  auto plane = [&](int64_t p) {
    return TExportNamer(names).Name({fileBase, " Plane ", TNameNumber{p, LAST_PLANE}, ".png"});
  };
  switch (picture) {
    case LevelPicture::Tiles:
      return plane(0);
    case LevelPicture::Digits:
      return plane(1);
    case LevelPicture::Sprites:
      return plane(2);
    case LevelPicture::Combined:
      break;
  }
  return TExportNamer(names).Name({fileBase, ".png"});
}

TExportResult ExportLevelPictures(const TLevelPictureSources& level, const TLevelPictureOptions& options,
                                  const std::string& folder) {
  TExportResult result;
  const bool combined = options.Combined;
  if (!level.Map) return result;
  auto file = [&](LevelPicture picture) {
    return JoinPath(folder, LevelPictureFile(level.FileBase, picture, level.Names));
  };
  const std::string tilesFile = file(combined ? LevelPicture::Combined : LevelPicture::Tiles);
  // Without tiles there is no level picture to make: say so instead of writing nothing silently.
  if (!level.TileBitmap) {
    Unwritten(result, tilesFile, "there are no tiles to draw the level with");
    return result;
  }
  const TVorticonMap& map = *level.Map;
  const int32_t T = level.TileSize;
  const int32_t width = map.Width * T, height = map.Height * T;
  // The borders are left out as the rows are written, and the export stops at the first picture it
  // cannot write. A level no larger than its borders leaves a picture without pixels, which no PNG
  // file can hold.
  const int32_t border = options.RemoveBorders ? BORDER : 0;
  auto save = [&](const BitmapPtr& bitmap, const std::string& path) {
    if (!result.failed.empty()) return;
    TBitmapRows rows(*bitmap, border, border, bitmap->fWidth - 2 * border, bitmap->fHeight - 2 * border,
                     std::clamp(options.Scale, 1, MAX_EXPORT_SCALE));
    std::string reason = "the picture has no pixels (the level is no larger than its borders)";
    if (rows.Width() > 0 && rows.Height() > 0 &&
        SavePNG(rows, bitmap->fColorTable, rows.HighestIndex(), path, true, &reason)) {
      result.written.push_back(path);
    } else {
      Unwritten(result, path, reason);
    }
  };

  BitmapPtr tiles = CreateBitmap(width, height, level.TileBitmap->fColorTable, 0);
  for (int32_t y = 0; y < map.Height; ++y) {
    for (int32_t x = 0; x < map.Width; ++x) {
      tiles->Paste(level.TileBitmap, 0, map.Cell(0, x, y) * T, T, T, x * T, y * T, 256);
    }
  }

  if (map.PlaneCount > 1 && level.DigitGlyphs) {
    // The combined picture takes the sprites straight onto the tiles: a masked paste onto the
    // transparent sprite plane and then of that plane onto the tiles gives the same pixels.
    BitmapPtr digits, sprites;
    if (!combined) {
      digits = CreateBitmap(width, height, level.DigitGlyphs->fColorTable, INFO_PICTURE_BACKGROUND);
      sprites = CreateBitmap(width, height, level.DigitGlyphs->fColorTable, INFO_PICTURE_BACKGROUND);
    }
    TBitmap& spriteTarget = combined ? *tiles : *sprites;
    bool anyDigits = false, anySprites = false;
    const size_t spriteSlots =
        std::min({level.SpriteBitmaps.size(), level.SpriteXOffs.size(), level.SpriteYOffs.size()});
    for (int32_t y = 0; y < map.Height; ++y) {
      for (int32_t x = 0; x < map.Width; ++x) {
        uint16_t v = map.Cell(1, x, y);
        if (v == 0) continue;
        const BitmapPtr* sprite =
            v < spriteSlots && level.SpriteBitmaps[v] ? &level.SpriteBitmaps[v] : nullptr;
        if (sprite) {
          if (!anySprites && !combined) sprites->fColorTable = (*sprite)->fColorTable;
          anySprites = true;
          PasteMasked(spriteTarget, *sprite, 0, 0, (*sprite)->fWidth, (*sprite)->fHeight,
                      OffsetPosition(x * T, level.SpriteXOffs[v]),
                      OffsetPosition(y * T, level.SpriteYOffs[v]), MASK_LIMIT);
        } else if (!combined) {
          DrawInfoValue(*digits, level.DigitGlyphs, v, x * T, y * T);
          anyDigits = true;
        }
      }
    }
    if (!combined) {
      if (anyDigits) save(digits, file(LevelPicture::Digits));
      if (anySprites) save(sprites, file(LevelPicture::Sprites));
    }
  }
  save(tiles, tilesFile);
  return result;
}

}  // namespace zentrova
