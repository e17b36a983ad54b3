/*
 * Checks that a file is tried as a picture first and as a tileset only when that fails. The log
 * shows which road was taken, and the pixels and the palette show what came back.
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
    // A new capture for each case keeps the lines logged for one file out of the checks on the
    // next.
    testing::LogCapture log;
    // The cases overwrite one file under one name, so only the content can decide how it is read.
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
    // The PNG brings its own colours, so its table is not the one passed in.
    EXPECT_EQ(bitmap->fColorTable == palette, c.sharesPalette) << c.name;
  }
}

}  // namespace
}  // namespace zentrova
