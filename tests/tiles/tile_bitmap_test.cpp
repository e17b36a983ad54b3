/*
 * Loads tile pictures from files of different formats and rearranges a column of tiles into a
 * grid. The loading test writes each case under the same name, so only the content can tell the
 * formats apart, and reads the log to see whether the tileset reader was tried. The layout test
 * marks the first pixel of each tile in a one-tile-wide column, then looks for the last tile's
 * mark in the picture.
 */
#include "tiles/tile_bitmap.hpp"

#include <gtest/gtest.h>

#include "graphics/palettes.hpp"
#include "support/image_fixtures.hpp"
#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"
#include "support/tileset_builder.hpp"

namespace zentrova {
namespace {

using testing::Bytes;

TEST(LoadTileBitmap, PicturesFirstThenTilesetFiles) {
  testing::TempDir dir;
  ColorTable palette = EGAPalette();
  struct Case {
    const char* name;
    Bytes file;
    Bytes pixels;        // empty: no bitmap
    bool sharesPalette;  // a tileset's bitmap takes the palette given
    bool triedAsTileset;
  };
  const Case cases[] = {
      {"indexed PNG",
       testing::IndexedPng({0, 1, 2, 3}, 2, 2, 8, {0xFF000000, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF}),
       {0, 1, 2, 3},
       false,
       false},
      {"headed tileset", testing::THeadedTileset{}.Build(), testing::TilePattern(2), true, true},
      {"headerless tileset", testing::THeaderlessTileset{}.Build(), testing::TilePattern(3), true, true},
      {"neither", Bytes(10, 0x55), {}, false, true},
  };
  for (const Case& c : cases) {
    // A fresh capture for each case keeps an earlier file's messages from satisfying the checks of
    // this one.
    testing::LogCapture log;
    dir.Write("TILES.CK1", c.file);
    BitmapPtr bitmap = LoadTileBitmap(dir.File("TILES.CK1"), palette);
    EXPECT_EQ(log.Text().find("Trying to open tileset file TILES.CK1 ... ") != std::string::npos,
              c.triedAsTileset)
        << c.name;
    if (c.pixels.empty()) {
      EXPECT_EQ(bitmap, nullptr) << c.name;
      EXPECT_TRUE(log.Contains("ERROR: file is too small")) << c.name;
      continue;
    }
    ASSERT_NE(bitmap, nullptr) << c.name;
    EXPECT_EQ(bitmap->fPixels, c.pixels) << c.name;
    // The PNG brings four colours of its own, so its table must differ from the EGA palette passed
    // in.
    EXPECT_EQ(bitmap->fColorTable == palette, c.sharesPalette) << c.name;
  }
}

// The picture save-tileset writes and the Tiled tileset uses.
TEST(TilesetPicture, LaysOutThirteenTilesToARowWhenTheCountAllows) {
  for (const auto& [tiles, width, height] : {std::tuple{26, 13 * 16, 2 * 16},
                                             {611, 13 * 16, 47 * 16},
                                             {10, 16, 10 * 16},
                                             {624, 13 * 16, 48 * 16}}) {
    BitmapPtr column = CreateBitmap(16, 16 * tiles, EGAPalette(), 0);
    for (int t = 0; t < tiles; ++t)
      column->fPixels[static_cast<size_t>(t) * 256] = static_cast<uint8_t>(t % 16);
    const BitmapPtr picture = TilesetPicture(*column, 16);
    EXPECT_EQ(std::make_pair(picture->fWidth, picture->fHeight), std::make_pair(width, height)) << tiles;
    const int t = tiles - 1, perRow = width / 16;
    // For 26 tiles, t is 25 and perRow 13: row 1, column 12, so the mark sits at 16 * 208 + 192 =
    // 3520. The last marks are 9, 2, 9 and 15, none of them 0.
    EXPECT_EQ(picture->fPixels[static_cast<size_t>(t / perRow * 16) * width + t % perRow * 16], t % 16)
        << tiles;
    EXPECT_EQ(column->fHeight, 16 * tiles) << "the tiles themselves stay";
  }
}

}  // namespace
}  // namespace zentrova
