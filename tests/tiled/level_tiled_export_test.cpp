/*
 * Exports small levels of the fixture game and reads the resulting files back with the TMX, TSX
 * and PNG readers. Level makes the map, Export turns it into a list of named files in memory, and
 * File picks one by name. The tests follow a cell from its plane to a layer or object and on to
 * the tileset picture that shows it. The last two cover refusals and writing to disk, where a
 * failure must leave nothing half done.
 */
#include "tiled/level_tiled_export.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "base/file_system.hpp"
#include "level/vorticon_map_writer.hpp"
#include "streams/safe_file.hpp"
#include "support/png_check.hpp"
#include "support/temp_dir.hpp"
#include "support/tiled_fixtures.hpp"
#include "tiled/tmx_file.hpp"

namespace zentrova {
namespace {

using testing::TTiledGame;
// Gid 0 means an empty cell, so the tiles take 1 to 10 and the values start at 11.
constexpr uint32_t VALUES_FIRST_GID = 1 + TTiledGame::TILE_COUNT;

// 6 x 4 cells: tiles numbered along the rows, and in plane 1 a sprite of each kind, values without a
// sprite below and above 255 and one value beyond the sprites.
std::shared_ptr<TVorticonMap> Level() {
  auto map = std::make_shared<TVorticonMap>(NewVorticonMap(6, 4, 2));
  // The numbers run on from row to row and start again after 9, so the second row is 6, 7, 8, 9,
  // 0, 1.
  for (size_t i = 0; i < 24; ++i) map->Planes[0][i] = static_cast<uint16_t>(i % TTiledGame::TILE_COUNT);
  // Returns a reference, so the lines below assign straight into plane 1.
  auto value = [&](int x, int y) -> uint16_t& { return map->Planes[1][static_cast<size_t>(y * 6 + x)]; };
  value(1, 1) = TTiledGame::LOW_SPRITE;
  value(4, 2) = TTiledGame::WIDE_SPRITE;
  value(0, 0) = 2;  // the sprites leave it a number
  // Stands in two cells, which must share one tile of the values tileset.
  value(5, 0) = 0x12AB;
  value(2, 3) = 0x12AB;
  value(3, 3) = 300;
  value(5, 3) = 7;  // beyond the sprites
  return map;
}

std::string Text(const TTiledFile& file) {
  return std::string(file.bytes.begin(), file.bytes.end());
}

const TTiledFile& File(const TTiledFiles& files, const std::string& name) {
  auto found = std::find_if(files.begin(), files.end(), [&](const TTiledFile& f) { return f.name == name; });
  // Throwing names the missing file in the test's output. The reference returned lasts until the
  // list changes.
  if (found == files.end()) throw std::runtime_error("no file " + name);
  return *found;
}

std::vector<std::string> Names(const TTiledFiles& files) {
  std::vector<std::string> names;
  for (const TTiledFile& file : files) names.push_back(file.name);
  // Sorted, so the comparisons don't depend on the order in which the export adds files.
  std::sort(names.begin(), names.end());
  return names;
}

class TiledExport : public ::testing::Test {
 protected:
  TTiledFiles Export(const std::shared_ptr<TVorticonMap>& map, const std::string& name = "LEVEL01") {
    TTiledFiles files;
    AddTiledLevel(files, game.Sources(map, name), TLayerEncoding::Csv);
    return files;
  }

  TTiledGame game;
};

TEST_F(TiledExport, ALevelMakesItsMapAndTheTilesetsOfTilesValuesAndSprites) {
  const TTiledFiles files = Export(Level());
  EXPECT_EQ(Names(files),
            (std::vector<std::string>{"CK1-sprite048.png", "CK1-sprite1078.png", "CK1-tiles.png",
                                      "CK1-tiles.tsx", "LEVEL01-values.png", "LEVEL01-values.tsx",
                                      "LEVEL01.tmx", "SPRITES.CK1-sprites.tsx"}));
  const TTiledMap map = ReadTmxMap(Text(File(files, "LEVEL01.tmx")), {});
  EXPECT_EQ(map.orientation, "orthogonal");
  EXPECT_EQ(map.width, 6);
  EXPECT_EQ(map.height, 4);
  EXPECT_EQ(map.tileWidth, 16);
  ASSERT_EQ(map.tilesets.size(), 3u);
  EXPECT_EQ(map.tilesets[0].firstGid, 1u);
  EXPECT_EQ(map.tilesets[0].source, "CK1-tiles.tsx");
  EXPECT_EQ(map.tilesets[1].firstGid, VALUES_FIRST_GID);
  EXPECT_EQ(map.tilesets[1].source, "LEVEL01-values.tsx");
  EXPECT_EQ(map.tilesets[2].firstGid, VALUES_FIRST_GID + 256 + 2) << "0 to 255, then 300 and 0x12AB";
  EXPECT_EQ(map.tilesets[2].source, "SPRITES.CK1-sprites.tsx");
  EXPECT_NE(FindProperty(map.properties, "plane_size"), nullptr);

  ASSERT_EQ(map.layers.size(), 3u);
  EXPECT_EQ(map.layers[0].name, "Tiles");
  // Tile 0 is a real tile and becomes gid 1; the gid is the tile number plus the tileset's first
  // gid.
  for (size_t i = 0; i < 24; ++i) EXPECT_EQ(map.layers[0].gids[i], 1 + i % TTiledGame::TILE_COUNT) << i;

  // Info: the values the view shows as numbers; the larger ones after the first 256 value tiles.
  const TTiledLayer& info = map.layers[1];
  EXPECT_EQ(info.name, "Info");
  // Cells (1, 1) and (4, 2) stay 0 here, since their values become objects in the sprite layer.
  std::vector<uint32_t> expected(24, 0);
  expected[0] = VALUES_FIRST_GID + 2;
  // Values above 255 take the tiles after 255 in rising order: 300 is tile 256 and 0x12AB tile
  // 257, gids 267 and 268.
  expected[5] = expected[3 * 6 + 2] = VALUES_FIRST_GID + 257;
  expected[3 * 6 + 3] = VALUES_FIRST_GID + 256;
  expected[3 * 6 + 5] = VALUES_FIRST_GID + 7;
  EXPECT_EQ(info.gids, expected);

  // Sprites: where the view draws them, in its order, each its value's tile.
  const TTiledLayer& sprites = map.layers[2];
  EXPECT_EQ(sprites.kind, TTiledLayerKind::Objects);
  EXPECT_EQ(sprites.name, "Sprites");
  EXPECT_TRUE(sprites.drawInIndexOrder);
  ASSERT_EQ(sprites.objects.size(), 2u);
  const TTiledObject& low = sprites.objects[0];
  // The tile id in the sprites tileset is the plane's value, not the sprite's number.
  EXPECT_EQ(low.gid, map.tilesets[2].firstGid + TTiledGame::LOW_SPRITE);
  // Cell (1, 1) begins at pixel (16, 16), and this sprite is drawn 8 lower.
  EXPECT_EQ(std::make_pair(low.x, low.y), std::make_pair(16.0, 16.0 + 8));
  EXPECT_EQ(std::make_pair(low.width, low.height), std::make_pair(16.0, 24.0));
  const TTiledObject& wide = sprites.objects[1];
  EXPECT_EQ(wide.gid, map.tilesets[2].firstGid + TTiledGame::WIDE_SPRITE);
  // Cell (4, 2) begins at (64, 32); the sprite's offset of -4 moves it left to 60.
  EXPECT_EQ(std::make_pair(wide.x, wide.y), std::make_pair(64.0 - 4, 32.0));
  EXPECT_NE(low.id, wide.id);
}

TEST_F(TiledExport, TheTilesCarryTheirAttributesAndAnimations) {
  const TTiledFiles files = Export(Level());
  const TTiledTileset tiles = ReadTsxTileset(Text(File(files, "CK1-tiles.tsx")));
  EXPECT_EQ(tiles.name, "CK1-tiles");
  EXPECT_EQ(tiles.tileCount, 10u);
  EXPECT_EQ(tiles.columns, 1) << "10 tiles are no rows of 13, as save-tileset lays them out";
  EXPECT_EQ(tiles.image.source, "CK1-tiles.png");
  EXPECT_EQ(std::make_pair(tiles.image.width, tiles.image.height), std::make_pair(16, 160));
  ASSERT_EQ(tiles.tiles.size(), 10u);
  auto property = [&](uint32_t tile, const char* name) {
    return FindProperty(tiles.FindTile(tile)->properties, name)->value;
  };
  // A negative behaviour must come out signed, not as 65535.
  EXPECT_EQ(property(2, "behaviour"), "-1");
  EXPECT_EQ(property(1, "block_down"), "1");
  EXPECT_EQ(property(1, "block_right"), "3");
  EXPECT_EQ(property(1, "block_left"), "0");
  EXPECT_EQ(property(1, "block_up"), "0");
  for (const TTiledProperty& p : tiles.FindTile(1)->properties) EXPECT_EQ(p.type, "int");
  EXPECT_TRUE(tiles.FindTile(3)->animation.empty());
  // Tiles 4 to 7 are one group of four frames, each starting at its own frame.
  const std::vector<TTiledFrame>& frames = tiles.FindTile(5)->animation;
  ASSERT_EQ(frames.size(), 4u);
  for (size_t f = 0; f < 4; ++f) {
    // Tile 5 is the second of its group, so its frames run 5, 6, 7, 4.
    EXPECT_EQ(frames[f].tileId, 4 + (1 + f) % 4) << f;
    EXPECT_EQ(frames[f].durationMs, 133u) << "two steps of the view's counter at 60 frames a second";
  }
}

TEST_F(TiledExport, TheValuesAreDrawnAsTheViewDrawsNumbers) {
  const TTiledFiles files = Export(Level());
  const TTiledTileset values = ReadTsxTileset(Text(File(files, "LEVEL01-values.tsx")));
  EXPECT_EQ(values.tileCount, 258u);
  EXPECT_EQ(values.columns, 16);
  // Up to 255 a tile's id is its value, so no property is needed there.
  ASSERT_EQ(values.tiles.size(), 2u) << "only the larger values say theirs";
  EXPECT_EQ(FindProperty(values.FindTile(256)->properties, "value")->value, "300");
  // 4779 is 0x12AB in decimal.
  EXPECT_EQ(FindProperty(values.FindTile(257)->properties, "value")->value, "4779");

  testing::TempDir dir;
  dir.Write("values.png", File(files, "LEVEL01-values.png").bytes);
  testing::TCheckedPicture picture;
  ASSERT_EQ(testing::ReadIndexedPng(dir.File("values.png"), picture), "");
  ASSERT_EQ(picture.width, 256u);
  // 258 tiles in rows of 16 need 17 rows, the last with two tiles.
  ASSERT_EQ(picture.height, 17u * 16);
  // The top byte of a palette entry is its opacity, 0 here and 0xFF for a solid colour.
  EXPECT_EQ(picture.palette[16] >> 24, 0u) << "transparent around the digits";
  // Tile 257 (0x12AB), in row 16, column 1: glyph d has its column at d / 2 of its quadrant.
  auto pixel = [&](uint32_t x, uint32_t y) { return picture.pixels[y * picture.width + x]; };
  const uint32_t left = 16, top = 16 * 16;
  // The digits 1, 2, A and B fill the four 8 x 8 quadrants in reading order. Halved without
  // remainder they give columns 0, 1, 5 and 5.
  for (auto [x, y] : {std::pair{0u, 0u}, {8u + 1, 0u}, {0u + 5, 8u}, {8u + 5, 8u}}) {
    EXPECT_EQ(pixel(left + x, top + y), 15) << x << "," << y;
  }
  // The digit 1 has its column at 0, so the pixel beside it shows the transparent index.
  EXPECT_EQ(pixel(left + 1, top), 16);
}

TEST_F(TiledExport, TheSpritesAreATilesetOfTheirPictures) {
  const TTiledFiles files = Export(Level());
  const TTiledTileset sprites = ReadTsxTileset(Text(File(files, "SPRITES.CK1-sprites.tsx")));
  EXPECT_EQ(sprites.objectAlignment, "topleft");
  EXPECT_EQ(sprites.tileCount, 2u);
  // The tileset's tile size is the largest width and height among its pictures, here 16 x 24 and
  // 24 x 32.
  EXPECT_EQ(std::make_pair(sprites.tileWidth, sprites.tileHeight), std::make_pair(24, 32));
  // Found by id, which is the value 3, although the tileset has two tiles.
  const TTiledTile* wide = sprites.FindTile(TTiledGame::WIDE_SPRITE);
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(wide->image.source, "CK1-sprite1078.png");
  EXPECT_EQ(std::make_pair(wide->image.width, wide->image.height), std::make_pair(24, 32));
  const std::pair<const char*, const char*> properties[] = {
      {"value", "3"}, {"sprite", "1078"}, {"xoff", "-4"}, {"yoff", "0"}};
  for (const auto& [name, value] : properties)
    EXPECT_EQ(FindProperty(wide->properties, name)->value, value) << name;

  testing::TempDir dir;
  dir.Write("sprite.png", File(files, "CK1-sprite1078.png").bytes);
  testing::TCheckedPicture picture;
  ASSERT_EQ(testing::ReadIndexedPng(dir.File("sprite.png"), picture), "");
  EXPECT_EQ(picture.pixels[0], 16);
  EXPECT_EQ(picture.palette[16] >> 24, 0u) << "the mask is the picture's transparency";
  EXPECT_EQ(picture.palette[12] >> 24, 0xFFu);
}

TEST_F(TiledExport, LevelsShareTheTilesetsOfTheirGame) {
  TTiledFiles files = Export(Level());
  // Adds to the same list: files shared by the game are already there and must not appear twice.
  // LEVEL02 brings its map and the picture and tileset of its values.
  AddTiledLevel(files, game.Sources(Level(), "LEVEL02"), TLayerEncoding::Csv);
  const std::vector<std::string> names = Names(files);
  EXPECT_EQ(names.size(), 8u + 3u) << "the second level adds its map and its values";
  EXPECT_EQ(std::count(names.begin(), names.end(), "CK1-tiles.tsx"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "LEVEL02-values.tsx"), 1);
}

TEST_F(TiledExport, RefusesALevelThatNoMapOfTheTilesetsCanShow) {
  auto map = Level();
  // Index 8 is cell (2, 1). Tiles are numbered 0 to 9, so 10 is the first number out of range.
  map->Planes[0][6 + 2] = TTiledGame::TILE_COUNT;
  TTiledFiles files;
  try {
    AddTiledLevel(files, game.Sources(map, "LEVEL01"), TLayerEncoding::Csv);
    FAIL() << "exported";
  } catch (const TiledExportError& e) {
    EXPECT_EQ(std::string(e.what()),
              "cell (2, 1) holds tile 10, but the tileset has 10 tiles: no map of it can show that cell");
  }
  EXPECT_TRUE(files.empty()) << "a level refused adds nothing";
  AddTiledLevel(files, game.Sources(Level(), "LEVEL01"), TLayerEncoding::Csv);
  // The list now holds a good level, so the loop also shows that a refused name leaves earlier
  // files in place.
  const size_t made = files.size();
  // The level's name becomes part of file names, so an empty one or one with a path in it is
  // refused.
  for (const char* name : {"../LEVEL01", "", "a/b"}) {
    EXPECT_THROW(AddTiledLevel(files, game.Sources(Level(), name), TLayerEncoding::Csv), TiledExportError)
        << name;
    EXPECT_EQ(files.size(), made) << name;
  }
}

TEST_F(TiledExport, WritesEveryFileOrNone) {
  testing::TempDir dir;
  WriteTiledFiles(Export(Level()), dir.Path());
  EXPECT_EQ(ListDirectory(dir.Path()).size(), 8u);
  EXPECT_EQ(testing::InvalidPngFiles(dir.Path()), std::vector<std::string>{});

  testing::TempDir blocked;
  // A directory of that name can't be replaced by a file, which makes this one write fail while
  // the other seven could succeed.
  std::filesystem::create_directory(blocked.File("LEVEL01.tmx"));  // where the map would go
  try {
    WriteTiledFiles(Export(Level()), blocked.Path());
    FAIL() << "written";
  } catch (const FileWriteError& e) {
    EXPECT_EQ(e.Path(), blocked.File("LEVEL01.tmx"));
  }
  // The directory was there before; none of the export's other files may remain beside it.
  EXPECT_EQ(ListDirectory(blocked.Path()), std::vector<std::string>{"LEVEL01.tmx"}) << "and nothing else";
}

}  // namespace
}  // namespace zentrova
