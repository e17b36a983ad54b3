#include "level/level_export.hpp"

#include <gtest/gtest.h>

#include "app/game_graphics.hpp"
#include "app/level_png_export.hpp"
#include "base/file_system.hpp"
#include "image/png.hpp"
#include "level/level_picture_rows.hpp"
#include "support/headless_view.hpp"
#include "support/log_capture.hpp"
#include "support/png_check.hpp"
#include "support/temp_dir.hpp"

namespace zentrova {
namespace {

constexpr int32_t T = 16;
constexpr uint8_t CLEAR = 16;  // the fill of the digit and sprite pictures

ColorTable Table(size_t entries, uint32_t alphaFrom = 256) {
  auto table = std::make_shared<std::vector<uint32_t>>();
  for (uint32_t i = 0; i < entries; ++i) table->push_back((i < alphaFrom ? 0xFF000000u : 0u) | i * 0x030507u);
  return table;
}

// Pixel (x, y) of tile t in the tile column below.
uint8_t TilePixel(uint16_t t, int32_t x, int32_t y) {
  return static_cast<uint8_t>((t * 5 + x + 2 * y) % 16);
}

// Three tiles, each pixel telling its tile and position.
BitmapPtr TileColumn() {
  BitmapPtr tiles = CreateBitmap(T, 3 * T, Table(17), 0);
  for (int32_t y = 0; y < 3 * T; ++y) {
    for (int32_t x = 0; x < T; ++x)
      tiles->fPixels[y * T + x] = TilePixel(static_cast<uint16_t>(y / T), x, y % T);
  }
  return tiles;
}

// 4 x 3 in the masked-sprite convention: 16 + c is transparent with colour bits c.
BitmapPtr Sprite(ColorTable table = Table(32, 16)) {
  BitmapPtr sprite = CreateBitmap(4, 3, table, 0);
  sprite->fPixels = {16, 1,  2,  16,  //
                     3,  20, 5,  6,   //
                     16, 7,  24, 16};
  return sprite;
}

uint8_t& At(TBitmap& bm, int32_t x, int32_t y) {
  return bm.fPixels[static_cast<size_t>(y * bm.fWidth + x)];
}

// "" when the pictures are equal, else where they first differ.
std::string Difference(const BitmapPtr& got, const TBitmap& want) {
  if (!got) return "no picture";
  if (got->fWidth != want.fWidth || got->fHeight != want.fHeight) {
    return "size " + std::to_string(got->fWidth) + " x " + std::to_string(got->fHeight);
  }
  for (int32_t y = 0; y < want.fHeight; ++y) {
    for (int32_t x = 0; x < want.fWidth; ++x) {
      uint8_t g = got->fPixels[static_cast<size_t>(y * want.fWidth + x)];
      uint8_t w = want.fPixels[static_cast<size_t>(y * want.fWidth + x)];
      if (g != w) {
        return "(" + std::to_string(x) + ", " + std::to_string(y) + "): " + std::to_string(g) +
               " instead of " + std::to_string(w);
      }
    }
  }
  return "";
}

class LevelImageExport : public ::testing::Test {
 protected:
  void SetUp() override {
    state.TileBitmap = TileColumn();
    state.LevelNumber = 5;
    state.GameExt = ".CK1";
    LoadHexDigits(state);
    ASSERT_NE(state.HexDigitBitmap, nullptr);
  }
  // Every picture a test wrote.
  void TearDown() override { EXPECT_EQ(testing::InvalidPngFiles(out.Path()), std::vector<std::string>{}); }

  // Info value v drawn as sprite, moved by the offset; values up to v are described.
  void AddSprite(uint16_t v, BitmapPtr sprite, int32_t xoff, int32_t yoff) {
    state.MaxSpriteValue = std::max<int32_t>(state.MaxSpriteValue, v);
    size_t slots = static_cast<size_t>(state.MaxSpriteValue) + 1;
    state.LevelSpriteBitmaps.resize(slots);
    state.ObjectSprites.SpriteXOffs.resize(slots);
    state.ObjectSprites.SpriteYOffs.resize(slots);
    state.LevelSpriteBitmaps[v] = std::move(sprite);
    state.ObjectSprites.SpriteXOffs[v] = xoff;
    state.ObjectSprites.SpriteYOffs[v] = yoff;
  }

  BitmapPtr Read(const std::string& name) { return LoadPNG(out.File(name)); }

  // The tiles picture of the current level as it must come out, before any sprite.
  BitmapPtr ExpectedTiles() {
    const TVorticonMap& map = *state.CurrentMap;
    BitmapPtr bm = CreateBitmap(map.Width * T, map.Height * T, nullptr, 0);
    for (int32_t y = 0; y < bm->fHeight; ++y) {
      for (int32_t x = 0; x < bm->fWidth; ++x) {
        uint16_t t = map.Cell(0, x / T, y / T);
        At(*bm, x, y) = t < 3 ? TilePixel(t, x % T, y % T) : 0;
      }
    }
    return bm;
  }

  // Glyph of digit d drawn with its top-left corner at (x, y).
  void PutDigit(TBitmap& bm, int d, int32_t x, int32_t y) {
    for (int32_t j = 0; j < 8; ++j) {
      for (int32_t i = 0; i < 8; ++i) At(bm, x + i, y + j) = At(*state.HexDigitBitmap, i, 8 * d + j);
    }
  }

  // The sprite's pixels that fall inside bm, combined with what lies below as the masked paste does.
  static void PutSprite(TBitmap& bm, const TBitmap& sprite, int32_t x, int32_t y) {
    for (int32_t j = 0; j < sprite.fHeight; ++j) {
      for (int32_t i = 0; i < sprite.fWidth; ++i) {
        if (x + i < 0 || y + j < 0 || x + i >= bm.fWidth || y + j >= bm.fHeight) continue;
        uint8_t p = sprite.fPixels[static_cast<size_t>(j * sprite.fWidth + i)];
        uint8_t& below = At(bm, x + i, y + j);
        below = p < 16 ? p : static_cast<uint8_t>(below | (p & 15));
      }
    }
  }

  TViewerState state;
  testing::TempDir out;
};

// 3 x 2 cells. Tiles: 0 1 2 / 2 FFFF 1 (FFFF is no tile of the set). Info: 12AB, the sprite 1,
// nothing / 2 (described, but without a sprite), nothing, 9 (beyond the described values).
MapPtr SmallLevel() {
  return testing::MakeLevel(3, 2, {0, 1, 2, 2, 0xFFFF, 1}, {0x12AB, 1, 0, 2, 0, 9});
}

TEST_F(LevelImageExport, SeparateModeWritesTilesDigitsAndSprites) {
  state.CurrentMap = SmallLevel();
  AddSprite(1, Sprite(), 3, 4);
  AddSprite(2, nullptr, 0, 0);
  EXPECT_TRUE(
      ExportLevelImages(state, {.Combined = false, .RemoveBorders = false}, out.Path()).failed.empty());
  EXPECT_EQ(ListDirectory(out.Path()),
            (std::vector<std::string>{"LEVEL05.CK1 Plane 0.png", "LEVEL05.CK1 Plane 1.png",
                                      "LEVEL05.CK1 Plane 2.png"}));

  BitmapPtr tiles = Read("LEVEL05.CK1 Plane 0.png");
  EXPECT_EQ(Difference(tiles, *ExpectedTiles()), "");
  EXPECT_EQ(*tiles->fColorTable, *state.TileBitmap->fColorTable);

  // 12AB: 1 top left, 2 top right, A bottom left, B bottom right.
  BitmapPtr digits = CreateBitmap(3 * T, 2 * T, nullptr, CLEAR);
  PutDigit(*digits, 0x1, 0, 0);
  PutDigit(*digits, 0x2, 8, 0);
  PutDigit(*digits, 0xA, 0, 8);
  PutDigit(*digits, 0xB, 8, 8);
  for (auto [cellX, value] : {std::pair{0, 2}, std::pair{2, 9}}) {
    PutDigit(*digits, 0, cellX * T, T);
    PutDigit(*digits, 0, cellX * T + 8, T);
    PutDigit(*digits, 0, cellX * T, T + 8);
    PutDigit(*digits, value, cellX * T + 8, T + 8);
  }
  BitmapPtr plane1 = Read("LEVEL05.CK1 Plane 1.png");
  EXPECT_EQ(Difference(plane1, *digits), "");
  // The digits' own two colours, then transparent black up to the fill, which lies beyond them.
  std::vector<uint32_t> digitColours = *state.HexDigitBitmap->fColorTable;
  digitColours.resize(CLEAR + 1, 0);
  EXPECT_EQ(*plane1->fColorTable, digitColours);

  BitmapPtr sprites = CreateBitmap(3 * T, 2 * T, nullptr, CLEAR);
  PutSprite(*sprites, *state.LevelSpriteBitmaps[1], T + 3, 4);
  BitmapPtr plane2 = Read("LEVEL05.CK1 Plane 2.png");
  EXPECT_EQ(Difference(plane2, *sprites), "");
  EXPECT_EQ(*plane2->fColorTable, *state.LevelSpriteBitmaps[1]->fColorTable);
  EXPECT_EQ((*plane2->fColorTable)[16] >> 24, 0u) << "written with its transparency";
}

TEST_F(LevelImageExport, CombinedModeDrawsSpritesOverTilesAndNoDigits) {
  state.CurrentMap = SmallLevel();
  AddSprite(1, Sprite(), 3, 4);
  testing::ScopedWorkingDirectory cd(out.Path());
  EXPECT_TRUE(ExportLevelImages(state, {.Combined = true, .RemoveBorders = false}).failed.empty());
  EXPECT_EQ(ListDirectory(out.Path()), std::vector<std::string>{"LEVEL05.CK1.png"});

  BitmapPtr expected = ExpectedTiles();
  PutSprite(*expected, *state.LevelSpriteBitmaps[1], T + 3, 4);
  BitmapPtr combined = Read("LEVEL05.CK1.png");
  EXPECT_EQ(Difference(combined, *expected), "");
  ASSERT_NE(combined, nullptr);
  EXPECT_EQ(*combined->fColorTable, *state.TileBitmap->fColorTable);
  // Masked pixels merge their colour bits into the tile: sprite pixel 20 (colour 4) over tile pixel 3,
  // 24 (colour 8) over 6; opaque 6 replaces 5.
  ASSERT_EQ(TilePixel(1, 4, 5), 3);
  ASSERT_EQ(TilePixel(1, 5, 6), 6);
  EXPECT_EQ(At(*combined, T + 4, 5), 3 | 4);
  EXPECT_EQ(At(*combined, T + 5, 6), 6 | 8);
  ASSERT_EQ(TilePixel(1, 6, 5), 5);
  EXPECT_EQ(At(*combined, T + 6, 5), 6);
}

TEST_F(LevelImageExport, SpritesTakeTheColourTableOfTheFirstOnePlaced) {
  state.CurrentMap = testing::MakeLevel(2, 1, {0, 0}, {2, 1});
  ColorTable first = Table(32, 16), second = Table(20, 16);
  (*first)[3] = 0xFF123456;
  AddSprite(1, Sprite(second), 0, 0);
  AddSprite(2, Sprite(first), 0, 0);
  ExportLevelImages(state, {.Combined = false, .RemoveBorders = false}, out.Path());
  BitmapPtr plane2 = Read("LEVEL05.CK1 Plane 2.png");
  ASSERT_NE(plane2, nullptr);
  EXPECT_EQ(*plane2->fColorTable, *first) << "the sprite of the first cell in row order";
}

TEST_F(LevelImageExport, SpritesOverTheEdgesAreClippedNotWrapped) {
  // Sprite 1 starts 2 pixels left of and 1 above the picture, sprite 2 runs past its right and bottom.
  state.CurrentMap = testing::MakeLevel(2, 2, {0, 0, 0, 0}, {1, 0, 0, 2});
  AddSprite(1, Sprite(), -2, -1);
  AddSprite(2, Sprite(), 14, 15);
  ExportLevelImages(state, {.Combined = false, .RemoveBorders = false}, out.Path());
  BitmapPtr expected = CreateBitmap(2 * T, 2 * T, nullptr, CLEAR);
  PutSprite(*expected, *Sprite(), -2, -1);
  PutSprite(*expected, *Sprite(), 2 * T - 2, 2 * T - 1);
  BitmapPtr plane2 = Read("LEVEL05.CK1 Plane 2.png");
  EXPECT_EQ(Difference(plane2, *expected), "");
  ASSERT_NE(plane2, nullptr);
  EXPECT_EQ(At(*plane2, 0, 0), 5) << "sprite pixel (2, 1)";
  EXPECT_EQ(At(*plane2, 2 * T - 1, 2 * T - 1), 1) << "sprite pixel (1, 0)";
  EXPECT_EQ(At(*plane2, 2, 0), CLEAR);
  // Where the parts left of the picture would land if rows ran on into each other.
  EXPECT_EQ(At(*plane2, 2 * T - 2, 0), CLEAR);
  EXPECT_EQ(At(*plane2, 2 * T - 1, 0), CLEAR);
}

TEST_F(LevelImageExport, SpritesReachingIntoOtherBandsAreDrawnWhole) {
  // 520 cells across: a band of the picture is one row of cells.
  constexpr int32_t WIDTH = 520;
  ASSERT_LT(TLevelPictureRows::BAND_PIXELS, 2 * WIDTH * T * T);
  std::vector<uint16_t> tiles(WIDTH * 3), info(WIDTH * 3, 0);
  for (size_t i = 0; i < tiles.size(); ++i) tiles[i] = static_cast<uint16_t>(i * 7 % 3);
  info[WIDTH * 0 + 3] = 1;    // 40 pixels tall from 10 below its cell: over both band boundaries
  info[WIDTH * 2 + 0] = 2;    // 3 pixels left of the level, and up from the last row into the first
  info[WIDTH * 1 + 519] = 3;  // up across the boundary into the first row, past the right edge
  state.CurrentMap = testing::MakeLevel(WIDTH, 3, tiles, info);
  BitmapPtr tall = CreateBitmap(4, 40, Table(32, 16), 0);
  for (size_t i = 0; i < tall->fPixels.size(); ++i)
    tall->fPixels[i] = static_cast<uint8_t>(i % 3 ? i % 16 : 20);
  AddSprite(1, tall, 2, 10);
  AddSprite(2, Sprite(), -3, -2 * T + 1);
  AddSprite(3, Sprite(), T - 2, -T + 14);
  for (bool combined : {false, true}) {
    testing::TempDir folder;
    ASSERT_TRUE(ExportLevelImages(state, {.Combined = combined}, folder.Path()).failed.empty()) << combined;
    BitmapPtr want = combined ? ExpectedTiles() : CreateBitmap(WIDTH * T, 3 * T, nullptr, CLEAR);
    PutSprite(*want, *tall, 3 * T + 2, 10);
    PutSprite(*want, *Sprite(), -3, 1);
    PutSprite(*want, *Sprite(), WIDTH * T - 2, 14);
    EXPECT_EQ(
        Difference(LoadPNG(folder.File(combined ? "LEVEL05.CK1.png" : "LEVEL05.CK1 Plane 2.png")), *want), "")
        << combined;
  }
}

TEST_F(LevelImageExport, OnlyTheTilesPictureWithoutInfoValuesOrSecondPlane) {
  AddSprite(1, Sprite(), 0, 0);
  MapPtr single = testing::MakeLevel(3, 2, {0, 1, 2, 2, 1, 0}, {1, 1, 0x12AB, 0, 0, 0});
  single->PlaneCount = 1;
  single->Planes.resize(1);
  struct Case {
    const char* name;
    MapPtr map;
    bool combined;
    std::string file;
  };
  for (const Case& c : {Case{"no info values", testing::MakeLevel(3, 2, {0, 1, 2, 2, 1, 0}), false,
                             "LEVEL05.CK1 Plane 0.png"},
                        Case{"single plane", single, false, "LEVEL05.CK1 Plane 0.png"},
                        Case{"single plane, combined", single, true, "LEVEL05.CK1.png"}}) {
    testing::TempDir folder;
    state.CurrentMap = c.map;
    EXPECT_TRUE(ExportLevelImages(state, {.Combined = c.combined, .RemoveBorders = false}, folder.Path())
                    .failed.empty())
        << c.name;
    EXPECT_EQ(ListDirectory(folder.Path()), std::vector<std::string>{c.file}) << c.name;
    EXPECT_EQ(Difference(LoadPNG(folder.File(c.file)), *ExpectedTiles()), "") << c.name;
    EXPECT_EQ(testing::InvalidPngFiles(folder.Path()), std::vector<std::string>{}) << c.name;
  }
}

TEST_F(LevelImageExport, RemovingBordersCutsThirtyTwoPixelsOnEverySide) {
  // 20 x 10 cells: the value 0x0C5 at cell (2, 2) stays digits, the sprite of value 1 stands at (3, 2).
  std::vector<uint16_t> tiles(200), info(200, 0);
  for (size_t i = 0; i < tiles.size(); ++i) tiles[i] = static_cast<uint16_t>((i % 20 + i / 20) % 3);
  info[2 * 20 + 2] = 0x0C5;
  info[2 * 20 + 3] = 1;
  state.CurrentMap = testing::MakeLevel(20, 10, tiles, info);
  AddSprite(1, Sprite(), 1, 2);
  for (bool combined : {false, true}) {
    testing::TempDir folder;
    EXPECT_TRUE(ExportLevelImages(state, {.Combined = combined, .RemoveBorders = true}, folder.Path())
                    .failed.empty());
    EXPECT_EQ(testing::InvalidPngFiles(folder.Path()), std::vector<std::string>{});
    BitmapPtr full = ExpectedTiles();
    if (combined) PutSprite(*full, *Sprite(), 3 * T + 1, 2 * T + 2);
    BitmapPtr picture = LoadPNG(folder.File(combined ? "LEVEL05.CK1.png" : "LEVEL05.CK1 Plane 0.png"));
    EXPECT_EQ(Difference(picture, *full->Crop(32, 32, 256, 96)), "") << combined;
    if (combined) continue;
    for (const char* plane : {"LEVEL05.CK1 Plane 1.png", "LEVEL05.CK1 Plane 2.png"}) {
      BitmapPtr bm = LoadPNG(folder.File(plane));
      ASSERT_NE(bm, nullptr) << plane;
      EXPECT_EQ(bm->fWidth, 256) << plane;
      EXPECT_EQ(bm->fHeight, 96) << plane;
    }
    BitmapPtr digits = CreateBitmap(20 * T, 10 * T, nullptr, CLEAR);
    PutDigit(*digits, 0x0, 2 * T, 2 * T);
    PutDigit(*digits, 0x0, 2 * T + 8, 2 * T);
    PutDigit(*digits, 0xC, 2 * T, 2 * T + 8);
    PutDigit(*digits, 0x5, 2 * T + 8, 2 * T + 8);
    EXPECT_EQ(Difference(LoadPNG(folder.File("LEVEL05.CK1 Plane 1.png")), *digits->Crop(32, 32, 256, 96)),
              "");
    BitmapPtr sprites = CreateBitmap(256, 96, nullptr, CLEAR);
    PutSprite(*sprites, *Sprite(), 3 * T + 1 - 32, 2 * T + 2 - 32);
    EXPECT_EQ(Difference(LoadPNG(folder.File("LEVEL05.CK1 Plane 2.png")), *sprites), "");
  }
}

// bm with every pixel enlarged to scale x scale.
BitmapPtr Enlarged(const TBitmap& bm, int32_t scale) {
  BitmapPtr big = CreateBitmap(bm.fWidth * scale, bm.fHeight * scale, nullptr, 0);
  for (int32_t y = 0; y < big->fHeight; ++y) {
    for (int32_t x = 0; x < big->fWidth; ++x)
      big->fPixels[static_cast<size_t>(y * big->fWidth + x)] =
          bm.fPixels[static_cast<size_t>(y / scale * bm.fWidth + x / scale)];
  }
  return big;
}

TEST_F(LevelImageExport, AScaledPictureIsTheSamePicturePixelForPixelEnlarged) {
  // 6 x 5 cells with a sprite whose offset carries it over a cell border.
  std::vector<uint16_t> tiles(30), info(30, 0);
  for (size_t i = 0; i < tiles.size(); ++i) tiles[i] = static_cast<uint16_t>((i * 7) % 3);
  info[2 * 6 + 3] = 1;
  info[1 * 6 + 1] = 0x3A;
  state.CurrentMap = testing::MakeLevel(6, 5, tiles, info);
  AddSprite(1, Sprite(), 14, -2);
  struct Case {
    const char* name;
    bool combined, removeBorders;
    int32_t scale;
  };
  const Case cases[] = {
      {"separate, doubled", false, false, 2},
      {"combined, doubled", true, false, 2},
      {"combined, eight times", true, false, 8},
      {"separate without borders, tripled", false, true, 3},
      {"combined without borders, doubled", true, true, 2},
  };
  for (const Case& c : cases) {
    testing::TempDir plain, scaled;
    ASSERT_TRUE(
        ExportLevelImages(state, {.Combined = c.combined, .RemoveBorders = c.removeBorders}, plain.Path())
            .failed.empty())
        << c.name;
    ASSERT_TRUE(
        ExportLevelImages(state, {.Combined = c.combined, .RemoveBorders = c.removeBorders, .Scale = c.scale},
                          scaled.Path())
            .failed.empty())
        << c.name;
    const std::vector<std::string> names = ListDirectory(plain.Path());
    EXPECT_EQ(names.size(), c.combined ? 1u : 3u) << c.name;
    EXPECT_EQ(ListDirectory(scaled.Path()), names) << c.name;
    for (const std::string& name : names) {
      testing::TCheckedPicture small, big;
      ASSERT_EQ(testing::ReadIndexedPng(plain.File(name), small), "") << c.name << " " << name;
      ASSERT_EQ(testing::ReadIndexedPng(scaled.File(name), big), "") << c.name << " " << name;
      EXPECT_EQ(big.palette, small.palette) << c.name << " " << name;
      BitmapPtr want =
          CreateBitmap(static_cast<int32_t>(small.width), static_cast<int32_t>(small.height), nullptr, 0);
      want->fPixels = small.pixels;
      BitmapPtr got = LoadPNG(scaled.File(name));
      EXPECT_EQ(Difference(got, *Enlarged(*want, c.scale)), "") << c.name << " " << name;
    }
  }
}

TEST_F(LevelImageExport, AFileThatCannotBeWrittenIsNamedWithTheReasonAndStopsTheExport) {
  testing::LogCapture log;
  state.CurrentMap = SmallLevel();
  AddSprite(1, Sprite(), 0, 0);
  const std::string blocked = out.File("LEVEL05.CK1 Plane 1.png");
  ASSERT_TRUE(CreateFolder(blocked));  // a folder where the file would go
  TExportResult result = ExportLevelImages(state, {.Combined = false, .RemoveBorders = false}, out.Path());
  EXPECT_EQ(result.failed, std::vector<std::string>{blocked});
  EXPECT_EQ(result.failure, "a folder has that name");
  EXPECT_TRUE(result.written.empty());
  EXPECT_EQ(ListDirectory(out.Path()), std::vector<std::string>{"LEVEL05.CK1 Plane 1.png"})
      << "nothing is tried after the first file";
  EXPECT_EQ(log.Lines(),
            std::vector<std::string>{"ERROR: Couldn't write " + blocked + ": a folder has that name"});
}

TEST_F(LevelImageExport, ALevelNoLargerThanItsBordersLeavesNothingToWrite) {
  // 4 x 6 cells are 64 pixels wide: without the borders nothing is left of the width, and a picture
  // without pixels is no valid PNG file.
  state.CurrentMap = testing::MakeLevel(4, 6, std::vector<uint16_t>(24, 1), std::vector<uint16_t>(24, 0x12));
  TExportResult result = ExportLevelImages(state, {.Combined = false, .RemoveBorders = true}, out.Path());
  EXPECT_EQ(result.failed, std::vector<std::string>{out.File("LEVEL05.CK1 Plane 1.png")});
  EXPECT_EQ(result.failure, "the picture has no pixels (the level is no larger than its borders)");
  EXPECT_TRUE(ListDirectory(out.Path()).empty());
  state.CurrentMap = testing::MakeLevel(5, 5, std::vector<uint16_t>(25, 1));
  EXPECT_TRUE(ExportLevelImages(state, {.Combined = true, .RemoveBorders = true}, out.Path()).failed.empty());
  BitmapPtr smallest = Read("LEVEL05.CK1.png");
  ASSERT_NE(smallest, nullptr);
  EXPECT_EQ(smallest->fWidth, 16);
  EXPECT_EQ(smallest->fHeight, 16);
}

TEST_F(LevelImageExport, WithoutTilesTheTilesPictureIsReportedUnwritten) {
  state.CurrentMap = SmallLevel();
  state.TileBitmap = nullptr;  // a game whose graphics could not be read
  EXPECT_EQ(ExportLevelImages(state, {.Combined = false, .RemoveBorders = false}, out.Path()).failed,
            std::vector<std::string>{out.File("LEVEL05.CK1 Plane 0.png")});
  EXPECT_EQ(ExportLevelImages(state, {.Combined = true, .RemoveBorders = true}, out.Path()).failed,
            std::vector<std::string>{out.File("LEVEL05.CK1.png")});
  EXPECT_TRUE(ListDirectory(out.Path()).empty());
}

}  // namespace
}  // namespace zentrova
