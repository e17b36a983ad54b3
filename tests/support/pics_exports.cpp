/*
 * Works out the pictures an export should contain directly from the fixture's bitmaps, without
 * going through the archive's bytes, and compares a folder with them. ExpectedExports builds the
 * list, SortedFileNames reduces it to names, and CompareExports reads each listed file back
 * through ReadIndexedPng. Files in the folder that are not on the list go unnoticed by the
 * comparison.
 */
#include "support/pics_exports.hpp"

#include <algorithm>

#include "support/png_check.hpp"

namespace zentrova::testing {

namespace {

// A column of square cells laid out again 16 to a row (as it is when the count is a multiple of 16).
TExpectedPicture Cells(const std::string& file, const TBitmap& column, int32_t edge) {
  const int32_t count = column.fHeight / edge;
  // 64 glyphs become 4 rows of 16, a picture of 128 x 32; 10 cells would stay a single column.
  const int32_t perRow = count % 16 == 0 ? 16 : 1;
  TExpectedPicture picture{file, perRow * edge, count / perRow * edge, {}};
  for (int32_t y = 0; y < picture.height; ++y) {
    for (int32_t x = 0; x < picture.width; ++x) {
      // With 8-pixel cells, output pixel (9, 8) belongs to cell 17 and comes from column 1, row
      // 136 of the source.
      const int32_t cell = (y / edge) * perRow + x / edge;
      picture.pixels.push_back(
          column.fPixels[static_cast<size_t>((cell * edge + y % edge) * edge + x % edge)]);
    }
  }
  return picture;
}

}  // namespace

std::vector<TExpectedPicture> ExpectedExports(const TPicsArchive& archive) {
  std::vector<TExpectedPicture> expected;
  if (archive.font) expected.push_back(Cells("FONT.PNG", *archive.font, 8));
  if (archive.tiles) expected.push_back(Cells("TILES.PNG", *archive.tiles, 16));
  for (const TPicsPicture& picture : archive.pictures) {
    expected.push_back({"PIC_" + picture.name + ".PNG", picture.pixels->fWidth, picture.pixels->fHeight,
                        picture.pixels->fPixels});
  }
  for (const TPicsSprite& sprite : archive.sprites) {
    const int32_t w = sprite.colours->fWidth, h = sprite.colours->fHeight;
    TExpectedPicture picture{"SPR_" + sprite.name + ".PNG", 2 * w, h, {}};
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < 2 * w; ++x) {
        // Both halves are indexed with the width of the colours, so the mask must have the same
        // size.
        const TBitmap& from = x < w ? *sprite.colours : *sprite.mask;
        picture.pixels.push_back(from.fPixels[static_cast<size_t>(y * w + x % w)]);
      }
    }
    expected.push_back(picture);
  }
  return expected;
}

std::vector<std::string> SortedFileNames(const std::vector<TExpectedPicture>& pictures) {
  std::vector<std::string> names;
  for (const TExpectedPicture& picture : pictures) names.push_back(picture.file);
  std::sort(names.begin(), names.end());
  return names;
}

std::string CompareExports(const std::string& folder, const std::vector<TExpectedPicture>& expected,
                           size_t paletteSize) {
  std::string wrong;
  for (const TExpectedPicture& want : expected) {
    TCheckedPicture png;
    const std::string problem = ReadIndexedPng(folder + "/" + want.file, png);
    // The tests run from unreadable file to wrong pixels and stop at the first failure, so a
    // picture adds at most one line and the others are still checked.
    if (!problem.empty()) {
      wrong += want.file + ": " + problem + "\n";
    } else if (png.palette.size() != paletteSize) {
      wrong += want.file + ": a palette of " + std::to_string(png.palette.size()) + " colours\n";
    } else if (png.width != uint32_t(want.width) || png.height != uint32_t(want.height)) {
      wrong += want.file + ": " + std::to_string(png.width) + " x " + std::to_string(png.height) + ", not " +
               std::to_string(want.width) + " x " + std::to_string(want.height) + "\n";
    } else if (png.pixels != want.pixels) {
      wrong += want.file + ": other pixels\n";
    }
  }
  return wrong;
}

}  // namespace zentrova::testing
