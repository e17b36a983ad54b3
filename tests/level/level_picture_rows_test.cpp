#include "level/level_picture_rows.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zentrova {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t BRIGHT = 200;  // one pixel of the bright tile, above every other index
constexpr uint16_t BRIGHT_TILE = 3;

ColorTable Table(uint32_t entries, uint32_t seed) {
  auto table = std::make_shared<std::vector<uint32_t>>();
  for (uint32_t i = 0; i < entries; ++i) table->push_back(0xFF000000u | (i * 0x030507u + seed));
  return table;
}

// Tiles 0 to 2 whose pixels tell their tile and place, the bright tile 3 (bright at 2, 2), and five rows of a
// tile 4 that the column does not hold whole.
BitmapPtr TileColumn(int32_t T) {
  BitmapPtr column = CreateBitmap(T, 4 * T + 5, Table(256, 1), 0);
  for (int32_t y = 0; y < column->fHeight; ++y) {
    for (int32_t x = 0; x < T; ++x) {
      column->fPixels[static_cast<size_t>(y * T + x)] =
          static_cast<uint8_t>((y / T * 5 + x + 2 * (y % T)) % 16);
    }
  }
  column->fPixels[static_cast<size_t>((BRIGHT_TILE * T + 2) * T + 2)] = BRIGHT;
  return column;
}

// Sixteen 8 x 8 glyphs in a column, each pixel 1 or 2.
BitmapPtr Glyphs() {
  BitmapPtr glyphs = CreateBitmap(8, 128, Table(3, 7), 0);
  for (size_t i = 0; i < glyphs->fPixels.size(); ++i)
    glyphs->fPixels[i] = static_cast<uint8_t>(1 + (i * 7 / 5) % 2);
  return glyphs;
}

// A masked sprite of width x height: 16 + c is transparent with colour bits c, below 16 opaque.
BitmapPtr Sprite(int32_t width, int32_t height, ColorTable table, bool opaque = false) {
  BitmapPtr sprite = CreateBitmap(width, height, std::move(table), 0);
  for (size_t i = 0; i < sprite->fPixels.size(); ++i) {
    sprite->fPixels[i] = opaque ? 1 : static_cast<uint8_t>(i % 3 == 0 ? 16 + i % 16 : i % 8);
  }
  return sprite;
}

// 10 x 9 cells and sprites that reach over the borders of cells, bands and the level:
//   value 1 (cell 0, 0): 2 left of and 1 above the level;
//   value 2 (cell 1, 7): a tile and 2 pixels left and 40 up, into rows of cells above its own and
//     over the left edge of the level;
//   value 3 (cell 6, 1): 40 pixels tall and 20 down, starting in a lower row of cells than its own;
//   value 4 (cell 4, 4): opaque over the whole cell, whose bright tile it hides;
//   value 5 (cell 9, 8): past the right and bottom edges;
//   value 6 (cell 2, 2) has no sprite and 0x12AB (cell 5, 6) none described: both are digits.
// The bright tile also stands in cells (0, 0) and (1, 4), under the borders; a border of 5 pixels
// leaves a part of cell (0, 0) without the bright pixel.
struct TFixture {
  explicit TFixture(int32_t T) : tileColumn(TileColumn(T)), glyphs(Glyphs()) {
    std::vector<uint16_t> tiles(90), info(90, 0);
    for (size_t i = 0; i < tiles.size(); ++i) tiles[i] = static_cast<uint16_t>((i * 7 + i / 10) % 3);
    tiles[0] = tiles[4 * 10 + 1] = tiles[4 * 10 + 4] = BRIGHT_TILE;
    tiles[3 * 10 + 8] = 4;       // held by the column in part
    tiles[5 * 10 + 2] = 0xFFFF;  // not held at all
    info[0] = 1;
    info[7 * 10 + 1] = 2;
    info[1 * 10 + 6] = 3;
    info[4 * 10 + 4] = 4;
    info[8 * 10 + 9] = 5;
    info[2 * 10 + 2] = 6;
    info[6 * 10 + 5] = 0x12AB;
    map = std::make_shared<TVorticonMap>();
    map->Width = 10;
    map->Height = 9;
    map->PlaneCount = 2;
    map->Planes = {tiles, info};
    const ColorTable spriteColours = Table(32, 3);
    sprites = {nullptr,
               Sprite(4, 3, spriteColours),
               Sprite(4, 3, Table(20, 5)),
               Sprite(3, 40, spriteColours),
               Sprite(T, T, spriteColours, true),
               Sprite(4, 3, spriteColours),
               nullptr};
    xOffs = {0, -2, -T - 2, 1, 0, T - 2, 0};
    yOffs = {0, -1, -40, 20, 0, T - 1, 0};
    sources = {.Map = map,
               .FileBase = "LEVEL01.CK1",
               .TileBitmap = tileColumn,
               .TileSize = T,
               .DigitGlyphs = glyphs,
               .SpriteBitmaps = sprites,
               .SpriteXOffs = xOffs,
               .SpriteYOffs = yOffs};
  }

  BitmapPtr tileColumn, glyphs;
  MapPtr map;
  std::vector<BitmapPtr> sprites;
  std::vector<int32_t> xOffs, yOffs;
  TLevelPictureSources sources;
};

// The picture drawn whole, as the export drew it before it drew bands: the tiles into a bitmap of the
// level's size, the digits and the sprites into bitmaps of their own (or the sprites onto the tiles).
BitmapPtr WholePicture(const TLevelPictureSources& level, LevelPicture picture) {
  const TVorticonMap& map = *level.Map;
  const int32_t T = level.TileSize;
  BitmapPtr tiles = CreateBitmap(map.Width * T, map.Height * T, level.TileBitmap->fColorTable, 0);
  for (int32_t y = 0; y < map.Height; ++y) {
    for (int32_t x = 0; x < map.Width; ++x)
      tiles->Paste(level.TileBitmap, 0, map.Cell(0, x, y) * T, T, T, x * T, y * T, 256);
  }
  if (picture == LevelPicture::Tiles) return tiles;
  BitmapPtr digits = CreateBitmap(map.Width * T, map.Height * T, level.DigitGlyphs->fColorTable, 16);
  BitmapPtr sprites = picture == LevelPicture::Combined
                          ? tiles
                          : CreateBitmap(map.Width * T, map.Height * T, level.DigitGlyphs->fColorTable, 16);
  bool firstSprite = true;
  for (int32_t y = 0; y < map.Height; ++y) {
    for (int32_t x = 0; x < map.Width; ++x) {
      const uint16_t v = map.Cell(1, x, y);
      if (v == 0) continue;
      if (v < level.SpriteBitmaps.size() && level.SpriteBitmaps[v]) {
        const BitmapPtr& sprite = level.SpriteBitmaps[v];
        if (firstSprite && picture == LevelPicture::Sprites) sprites->fColorTable = sprite->fColorTable;
        firstSprite = false;
        PasteMasked(*sprites, sprite, 0, 0, sprite->fWidth, sprite->fHeight, x * T + level.SpriteXOffs[v],
                    y * T + level.SpriteYOffs[v], 16);
      } else {
        DrawInfoValue(*digits, level.DigitGlyphs, v, x * T, y * T);
      }
    }
  }
  return picture == LevelPicture::Digits ? digits : sprites;
}

// Every row the picture hands out, in order.
Bytes AllRows(TPictureRows& rows) {
  Bytes all, row(static_cast<size_t>(rows.Width()));
  for (int64_t y = 0; y < rows.Height(); ++y) {
    EXPECT_TRUE(rows.FillRow(y, row));
    all.insert(all.end(), row.begin(), row.end());
  }
  return all;
}

std::string PictureName(LevelPicture picture) {
  const char* names[] = {"tiles", "digits", "sprites", "combined"};
  return names[static_cast<int>(picture)];
}

TEST(LevelPictureRows, BandsJoinUpToThePictureDrawnWhole) {
  for (const int32_t T : {16, 8}) {
    const TFixture fixture(T);
    for (const LevelPicture picture :
         {LevelPicture::Tiles, LevelPicture::Digits, LevelPicture::Sprites, LevelPicture::Combined}) {
      const BitmapPtr whole = WholePicture(fixture.sources, picture);
      // No border, one that cuts through cells and the one the export cuts.
      for (const int32_t border : {0, 5, 32}) {
        for (const int32_t scale : {1, 2}) {
          TBitmapRows want(*whole, border, border, whole->fWidth - 2 * border, whole->fHeight - 2 * border,
                           scale);
          const Bytes wantRows = AllRows(want);
          // One, two and three rows of cells a band, and the band the export takes.
          for (const int32_t bandCells : {1, 2, 3, 0}) {
            const std::string name = "tile size " + std::to_string(T) + ", " + PictureName(picture) +
                                     ", border " + std::to_string(border) + ", scale " +
                                     std::to_string(scale) + ", " + std::to_string(bandCells) +
                                     " rows of cells a band";
            TLevelPictureRows rows(fixture.sources, picture, border, scale, bandCells);
            EXPECT_EQ(rows.Width(), want.Width()) << name;
            ASSERT_EQ(rows.Height(), want.Height()) << name;
            EXPECT_EQ(*rows.Colours(), *whole->fColorTable) << name;
            EXPECT_EQ(rows.HighestIndex(), want.HighestIndex()) << name;
            EXPECT_EQ(AllRows(rows), wantRows) << name;
            EXPECT_EQ(rows.HighestIndex(), want.HighestIndex()) << name << ", asked after the rows";
          }
        }
      }
    }
  }
}

TEST(LevelPictureRows, TheHighestIndexLeavesOutWhatSpritesCoverAndTheBordersCut) {
  // The bright pixel stands in cells (0, 0) and (1, 4), under the borders, and in cell (4, 4), under
  // sprite 4.
  const TFixture fixture(16);
  struct Case {
    LevelPicture picture;
    int32_t border;
    uint8_t highest;
  };
  for (const Case& c : {Case{LevelPicture::Tiles, 32, BRIGHT}, Case{LevelPicture::Combined, 0, BRIGHT},
                        Case{LevelPicture::Combined, 32, 15}}) {
    EXPECT_EQ(TLevelPictureRows(fixture.sources, c.picture, c.border, 1, 1).HighestIndex(), c.highest)
        << PictureName(c.picture) << ", border " << c.border;
  }
}

TEST(LevelPictureRows, WhatAPictureShows) {
  TFixture fixture(16);
  EXPECT_TRUE(TLevelPictureRows(fixture.sources, LevelPicture::Digits, 0, 1).ShowsAnything());
  EXPECT_TRUE(TLevelPictureRows(fixture.sources, LevelPicture::Sprites, 0, 1).ShowsAnything());
  // Only sprites: no digits. Only the second sprite: its colour table, the first one placed.
  fixture.map->Planes[1].assign(90, 0);
  fixture.map->Planes[1][20] = 2;
  EXPECT_FALSE(TLevelPictureRows(fixture.sources, LevelPicture::Digits, 0, 1).ShowsAnything());
  TLevelPictureRows sprites(fixture.sources, LevelPicture::Sprites, 0, 1);
  EXPECT_TRUE(sprites.ShowsAnything());
  EXPECT_EQ(sprites.Colours(), fixture.sprites[2]->fColorTable);
  // A single plane: no marks at all, only tiles.
  fixture.map->PlaneCount = 1;
  EXPECT_FALSE(TLevelPictureRows(fixture.sources, LevelPicture::Sprites, 0, 1).ShowsAnything());
  EXPECT_TRUE(TLevelPictureRows(fixture.sources, LevelPicture::Combined, 0, 1).ShowsAnything());
}

}  // namespace
}  // namespace zentrova
