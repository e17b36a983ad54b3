// The export of chosen layers on the offscreen back end: a window much smaller than the level, so
// that the picture is drawn in several pieces and bands.
#include "app/level_layers_export.hpp"

#include <gtest/gtest.h>

#include "app/game_graphics.hpp"
#include "app/level_png_export.hpp"
#include "app/view_zoom.hpp"
#include "base/file_system.hpp"
#include "support/headless_view.hpp"
#include "support/png_check.hpp"
#include "support/temp_dir.hpp"

namespace zentrova {
namespace {

constexpr int32_t T = 16;
// 100 x 70 pixels hold 6 x 4 whole cells: the 13 x 9 level takes 3 x 3 pieces.
constexpr int32_t WINDOW_WIDTH = 100, WINDOW_HEIGHT = 70;
constexpr int32_t COLUMNS = 13, ROWS = 9;
constexpr uint32_t GRID = 0x808080, WHITE = 0xFFFFFF;

// Entries 0 to 15 are opaque and 16 to 31 have alpha 0, so an index of 16 or more is see-through.
// The multiples up to 16 * 0x0F1317 still fit in 24 bits, so the opaque colours all differ; from
// entry 17 on the mask keeps the product out of the alpha byte.
ColorTable Palette() {
  auto table = std::make_shared<std::vector<uint32_t>>();
  for (uint32_t i = 0; i < 32; ++i)
    table->push_back((i < 16 ? 0xFF000000u : 0u) | (i * 0x0F1317u & 0xFFFFFF));
  return table;
}

// Tile t's pixel (x, y) is colour (t * 5 + x / 4 + y / 4) % 16: a pattern that shows misplaced pieces.
BitmapPtr Tiles() {
  // The three tiles stand in one column, so y / T is the tile and y % T the row inside it. Tile
  // 2's pixel (4, 8) lies at y = 40 and gets 10 + 1 + 2 = 13. The sum reaches 16 in that tile's
  // last corner, where the remainder brings it back to the opaque colour 0.
  BitmapPtr tiles = CreateBitmap(T, 3 * T, Palette(), 0);
  for (int32_t y = 0; y < 3 * T; ++y) {
    for (int32_t x = 0; x < T; ++x)
      tiles->fPixels[static_cast<size_t>(y * T + x)] =
          static_cast<uint8_t>((y / T * 5 + x / 4 + y % T / 4) % 16);
  }
  return tiles;
}

// 20 x 12 with a transparent (index 16) margin.
BitmapPtr Sprite() {
  // Only columns 3 to 16 and rows 2 to 9 are filled, with the opaque colours 9 to 11; the margin
  // lets the tiles below show.
  BitmapPtr sprite = CreateBitmap(20, 12, Palette(), 16);
  for (int32_t y = 2; y < 10; ++y) {
    for (int32_t x = 3; x < 17; ++x)
      sprite->fPixels[static_cast<size_t>(y * 20 + x)] = static_cast<uint8_t>(9 + (x + y) % 3);
  }
  return sprite;
}

// Each test gets its own view with a 13 x 9 level, three tiles and one sprite. The tests export
// through Written or Combined and compare the pixels read back from the PNG.
class LayersExport : public ::testing::Test {
 protected:
  void SetUp() override {
    view.state.LevelNumber = 7;
    view.state.GameExt = ".CK1";
    InstallTiles(view.state, Tiles());
    std::vector<uint16_t> tiles(COLUMNS * ROWS), info(COLUMNS * ROWS, 0);
    // The tiles repeat as 0 2 1 1 0 2 2 1 0. As 13 is no multiple of 9, each row starts 4 places
    // further on, so a piece pasted one row off shows.
    for (size_t i = 0; i < tiles.size(); ++i) tiles[i] = static_cast<uint16_t>((i * 7 / 3) % 3);
    info[3 * COLUMNS + 5] = 1;   // its sprite reaches over the pieces' borders
    info[4 * COLUMNS + 11] = 1;  // and beyond the level's right edge
    info[8 * COLUMNS + 0] = 1;   // and below the level
    // This value is above MaxSpriteValue and beyond the sprite lists filled below, so the cell has
    // a value but no sprite.
    info[2 * COLUMNS + 2] = 0x2B;
    view.Show(testing::MakeLevel(COLUMNS, ROWS, tiles, info));
    // Value 1 is drawn as the sprite, moved 9 pixels right and 7 down.
    BitmapPtr sprite = Sprite();
    PixmapPtr pixmap = sprite->ToPixmap(true);
    view.state.MaxSpriteValue = 1;
    view.state.LevelSpriteBitmaps = {nullptr, sprite};
    view.state.LevelSpriteImages = {nullptr, view.graphics.CreateImage(*pixmap, 20, 12, 1)};
    // The offsets are indexed by value like the two lists above, with value 0 unused. The sprite
    // of cell (5, 3) starts at 5 * 16 + 9 = 89 and 3 * 16 + 7 = 55, so it crosses the piece
    // borders at x = 96 and y = 64.
    view.state.ObjectSprites.SpriteXOffs = {0, 9};
    view.state.ObjectSprites.SpriteYOffs = {0, 7};
  }

  // Exports into a fresh folder and reads the picture back while that folder is in scope. The name
  // comes from the level number, padded to two digits, and the extension set in SetUp; a second
  // file would fail the check too.
  testing::TColourPicture Written(const TLevelLayers& layers, const TLevelPictureOptions& options) {
    testing::TempDir folder;
    TExportResult result = ExportLevelLayers(view.state, layers, options, folder.Path());
    EXPECT_EQ(result.written, std::vector<std::string>{folder.File("LEVEL07.CK1.png")});
    EXPECT_TRUE(result.failed.empty());
    testing::TColourPicture picture;
    EXPECT_EQ(testing::ReadColourPng(folder.File("LEVEL07.CK1.png"), picture), "");
    return picture;
  }

  // The reference picture, made from the same state by ExportLevelImages.
  testing::TColourPicture Combined(const TLevelPictureOptions& options) {
    testing::TempDir folder;
    EXPECT_TRUE(ExportLevelImages(view.state, options, folder.Path()).failed.empty());
    testing::TColourPicture picture;
    EXPECT_EQ(testing::ReadColourPng(folder.File("LEVEL07.CK1.png"), picture), "");
    return picture;
  }

  testing::HeadlessView view{WINDOW_WIDTH, WINDOW_HEIGHT};
};

// Drops alpha, so that results compare with plain RGB constants. There is no range check: x and y
// must lie inside the picture.
uint32_t At(const testing::TColourPicture& picture, uint32_t x, uint32_t y) {
  return picture.argb[size_t{y} * picture.width + x] & 0xFFFFFFu;
}

TEST_F(LayersExport, TilesAndSpritesAreTheCombinedPicture) {
  struct Case {
    const char* name;
    TLevelPictureOptions options;
  };
  const Case cases[] = {
      {"whole", {.Combined = true}},
      {"without borders", {.Combined = true, .RemoveBorders = true}},
      {"doubled", {.Combined = true, .Scale = 2}},
      {"without borders, tripled", {.Combined = true, .RemoveBorders = true, .Scale = 3}},
  };
  const TLevelLayers tilesAndSprites{.Layers = layer::TILES, .NumbersMode = false};
  for (const Case& c : cases) {
    testing::TColourPicture drawn = Written(tilesAndSprites, c.options);
    testing::TColourPicture pasted = Combined(c.options);
    // Two cells go on each side: the 208 x 144 picture becomes 144 x 80, and 432 x 240 when
    // tripled.
    const int32_t border = c.options.RemoveBorders ? 32 : 0;
    EXPECT_EQ(drawn.width, static_cast<uint32_t>((COLUMNS * T - 2 * border) * c.options.Scale)) << c.name;
    EXPECT_EQ(drawn.height, static_cast<uint32_t>((ROWS * T - 2 * border) * c.options.Scale)) << c.name;
    EXPECT_EQ(drawn.width, pasted.width) << c.name;
    // Comparing to a bool keeps a failure from printing every pixel.
    EXPECT_EQ(drawn.argb == pasted.argb, true) << c.name;
  }
}

TEST_F(LayersExport, TheViewStateIsGivenBack) {
  SetZoom(view.state, 2.0);
  // Taken after the zoom is set, since the width to be restored is that of the zoomed view.
  const int32_t width = view.state.Screen->VirtualWidth();
  Written({.Layers = layer::TILES | layer::GRID}, {.Combined = true});
  EXPECT_EQ(view.state.ZoomFactor, 2.0);
  EXPECT_EQ(view.state.Screen->VirtualWidth(), width);
  EXPECT_EQ(view.state.Screen->ScaleX(), 2.0);
}

TEST_F(LayersExport, TheGridAndTheHighlightFrameTheCells) {
  // Tiles alone: no sprite covers a frame.
  const testing::TColourPicture tiles =
      Written({.Layers = layer::TILES, .NumbersMode = true}, {.Combined = true});
  const testing::TColourPicture grid =
      Written({.Layers = layer::TILES | layer::GRID, .NumbersMode = true}, {.Combined = true});
  // SetUp puts tile 0 here (72 * 7 / 3 = 168, a multiple of 3). The highlight goes by tile number,
  // so every cell with tile 0 is framed, not just this one.
  const uint16_t highlighted = view.state.CurrentMap->Cell(0, 7, 5);
  const testing::TColourPicture framed =
      Written({.Layers = layer::TILES, .NumbersMode = true, .HoveredTile = highlighted}, {.Combined = true});
  ASSERT_EQ(grid.argb.size(), tiles.argb.size());
  for (uint32_t y = 0; y < grid.height; ++y) {
    for (uint32_t x = 0; x < grid.width; ++x) {
      // A line lies on the first pixel column and row of each cell; the picture's last column
      // (207) and row (143) close the grid.
      const bool onLine = x % T == 0 || y % T == 0 || x == grid.width - 1 || y == grid.height - 1;
      ASSERT_EQ(At(grid, x, y), onLine ? GRID : At(tiles, x, y)) << x << "," << y;
      const uint32_t cx = x / T, cy = y / T;
      // The highlight, unlike the grid, stays inside its cell: offsets 0 and 15 on both axes.
      const bool border = x % T == 0 || y % T == 0 || x % T == T - 1 || y % T == T - 1;
      const bool frame = border && view.state.CurrentMap->Cell(0, cx, cy) == highlighted;
      ASSERT_EQ(At(framed, x, y), frame ? WHITE : At(tiles, x, y)) << x << "," << y;
    }
  }
}

TEST_F(LayersExport, WithoutAWindowThePictureIsReportedUnwritten) {
  testing::TempDir folder;
  view.state.Graphics = nullptr;
  TExportResult result = ExportLevelLayers(view.state, {}, {.Combined = true}, folder.Path());
  EXPECT_EQ(result.failed, std::vector<std::string>{folder.File("LEVEL07.CK1.png")});
  // A failed export must not leave an empty or partial file behind.
  EXPECT_TRUE(ListDirectory(folder.Path()).empty());
}

}  // namespace
}  // namespace zentrova
