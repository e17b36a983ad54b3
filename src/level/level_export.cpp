#include "level/level_export.hpp"

#include <algorithm>
#include <cstdint>

#include "base/file_system.hpp"
#include "base/log.hpp"
#include "image/png.hpp"
#include "level/level_picture_rows.hpp"

namespace zentrova {

namespace {

constexpr int32_t BORDER = 32;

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
  // The borders are left out as the rows are written, and the export stops at the first picture it
  // cannot write. A level no larger than its borders leaves a picture without pixels, which no PNG
  // file can hold.
  const int32_t border = options.RemoveBorders ? BORDER : 0;
  const int32_t scale = std::clamp(options.Scale, 1, MAX_EXPORT_SCALE);
  auto save = [&](LevelPicture picture, const std::string& path) {
    if (!result.failed.empty()) return;
    TLevelPictureRows rows(level, picture, border, scale);
    if (!rows.ShowsAnything()) return;
    std::string reason = "the picture has no pixels (the level is no larger than its borders)";
    if (rows.Width() > 0 && rows.Height() > 0 &&
        SavePNG(rows, rows.Colours(), rows.HighestIndex(), path, true, &reason)) {
      result.written.push_back(path);
    } else {
      Unwritten(result, path, reason);
    }
  };
  if (!combined) {
    save(LevelPicture::Digits, file(LevelPicture::Digits));
    save(LevelPicture::Sprites, file(LevelPicture::Sprites));
  }
  save(combined ? LevelPicture::Combined : LevelPicture::Tiles, tilesFile);
  return result;
}

}  // namespace zentrova
