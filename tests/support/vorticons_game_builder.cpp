/*
 * Turns one TVorticonsGame record into a game folder. The records come from Keen2Game and
 * Keen3Game, and WriteVorticonsGame passes the chosen one to the helpers, which make the
 * executable, tile strip, sprite list and two levels in memory before the writers store them. Both
 * levels go through PlainLevel as lists of cells, so their rows and columns must fit the sizes
 * given there.
 */
#include "support/vorticons_game_builder.hpp"

#include <algorithm>

#include "graphics/latch_archive_writer.hpp"
#include "graphics/palettes.hpp"
#include "streams/safe_file.hpp"
#include "support/level_builder.hpp"
#include "support/packed_exe.hpp"

namespace zentrova::testing {

namespace {

constexpr int TILE = 16;
constexpr uint8_t TRANSPARENT = 16;  // sprites: the mask bit on colour 0

struct TCell {
  int plane;
  int x, y;
  uint16_t value;
};

// A plain level of sky with the given cells set.
std::vector<uint8_t> PlainLevel(uint16_t width, uint16_t height, const std::vector<TCell>& cells) {
  TLevelFixture level;
  level.width = width;
  level.height = height;
  level.value = [](int, int) -> uint16_t { return 0; };
  TVorticonMap map = level.Map();
  for (const TCell& cell : cells) {
    // Cells are stored row by row: (6, 3) in a map 8 wide is index 3 * 8 + 6 = 30. Nothing checks
    // the range, and a later entry replaces an earlier one for the same cell.
    map.Planes[static_cast<size_t>(cell.plane)]
              [static_cast<size_t>(cell.y) * width + static_cast<size_t>(cell.x)] = cell.value;
  }
  return LevelFileBytes(map, LevelFileForm::Plain);
}

std::vector<uint8_t> ObjectLevel(const TVorticonsGame& game) {
  std::vector<TCell> cells;
  for (size_t k = 0; k < game.levelObjects.size(); ++k) {
    const TGameObject& object = game.levelObjects[k];
    // Object 2 stands in column 7 with floor in 7 and 8, which leaves column 9 free before the
    // next object. The widest sprites in the tables are 32 pixels, two columns.
    int x = OBJECT_SPACING * static_cast<int>(k) + 1;
    cells.push_back({1, x, OBJECT_ROW, object.value});
    if (object.floorCells == 0) continue;
    for (int column : {x, x + 1}) cells.push_back({0, column, OBJECT_ROW + object.floorCells, FLOOR_TILE});
  }
  return PlainLevel(ObjectLevelWidth(game), LEVEL_HEIGHT, cells);
}

std::vector<uint8_t> WorldMap(const TVorticonsGame& game) {
  std::vector<TCell> cells{{1, 2, 2, game.mapStart.value}, {1, 1, 1, 0xF01}, {1, 6, 3, 0xF10}};
  // The index is the column, so mapNumbers may hold at most MAP_WIDTH entries. Keen 3 has exactly
  // eight and fills the last row; a ninth would land past the plane's 40 cells.
  for (size_t i = 0; i < game.mapNumbers.size(); ++i)
    cells.push_back({1, static_cast<int>(i), 4, game.mapNumbers[i]});
  return PlainLevel(MAP_WIDTH, LEVEL_HEIGHT, cells);
}

BitmapPtr Tiles(int count) {
  BitmapPtr tiles = CreateBitmap(TILE, TILE * count, EGAPalette(), SKY_COLOUR);
  // The strip is one tile wide, so a tile's 256 pixels lie together: tile 1 is pixels 256 to 511.
  // There must be at least two tiles.
  std::fill_n(tiles->fPixels.begin() + FLOOR_TILE * TILE * TILE, TILE * TILE, FLOOR_COLOUR);
  return tiles;
}

const TGameObject* ObjectWithSprite(const TVorticonsGame& game, int sprite) {
  // The result points into game and lives no longer than it. When two objects share a sprite, as
  // values 9 and 10 of Keen 3 share 107, the first one gives the size.
  if (game.mapStart.sprite == sprite) return &game.mapStart;
  auto found = std::find_if(game.levelObjects.begin(), game.levelObjects.end(),
                            [sprite](const TGameObject& object) { return object.sprite == sprite; });
  return found == game.levelObjects.end() ? nullptr : &*found;
}

std::vector<TNamedImage> Sprites(const TVorticonsGame& game) {
  std::vector<TNamedImage> sprites;
  // A sprite's number is its place in the list, so unused numbers need a placeholder too.
  for (int i = 0; i < game.sprites; ++i) {
    const TGameObject* object = ObjectWithSprite(game, i);
    BitmapPtr image =
        object ? CreateBitmap(object->width, object->height, EGAMaskedPalette(*EGAPalette()), SPRITE_COLOUR)
               : CreateBitmap(8, 1, EGAMaskedPalette(*EGAPalette()), TRANSPARENT);
    sprites.push_back({"SPRITE" + std::to_string(i), image});
  }
  return sprites;
}

}  // namespace

// The objects and their sprites as the games' own files have them; the floor is the one most of the
// game's cells of that object have below them.
TVorticonsGame Keen2Game() {
  // The values follow the field order of TVorticonsGame; the two 689s are tileInfoRecords and
  // tiles. An object row is value, sprite, width, height, floorCells.
  return {".CK2",
          "KEEN2.EXE",
          118160,
          96296,
          689,
          689,
          134,
          {{1, 82, 24, 32, 2},   // Vorticon grunt
           {2, 48, 16, 24, 2},   // youth
           {3, 88, 24, 32, 2},   // elite
           {4, 102, 16, 16, 1},  // scrub
           {5, 120, 16, 24, 2},  // guard robot
           {6, 126, 32, 16, 0},  // moving platform
           {7, 128, 16, 16, 1},  // spark of the Tantalus ray, on the ray's dome
           {255, 0, 16, 24, 2}},
          {255, 36, 16, 16, 0},
          {1, 16, 0x8001, 0x8005}};
}

TVorticonsGame Keen3Game() {
  // Here the table has more records (715) than the game has tiles (624), so the two counts can't
  // stand in for each other.
  return {".CK3",
          "KEEN3.EXE",
          127104,
          104648,
          715,
          624,
          148,
          {{1, 71, 24, 32, 2},   // Vorticon grunt
           {2, 47, 16, 24, 2},   // youth
           {3, 85, 24, 32, 2},   // mother
           {4, 118, 16, 24, 2},  // meep
           {5, 77, 32, 32, 2},   // ninja
           {6, 93, 16, 16, 1},   // foob
           {7, 109, 16, 16, 0},  // ball
           {8, 110, 16, 16, 0},  // jack
           {9, 107, 32, 8, 0},   // platforms
           {10, 107, 32, 8, 0},
           {11, 73, 24, 32, 2},   // grunt that starts jumping
           {12, 114, 16, 16, 1},  // Mortimer's spark
           {13, 146, 16, 16, 1},  // Mortimer's heart
           {255, 0, 16, 24, 2}},
          {255, 35, 16, 16, 0},
          {1, 16, 0x8002, 0x800F, 20, 8192, 8448, 8704}};
}

uint16_t ObjectLevelWidth(const TVorticonsGame& game) {
  // With eight objects this is 25: the last stands in column 22, its floor reaches 23, and one
  // column stays free.
  return static_cast<uint16_t>(OBJECT_SPACING * game.levelObjects.size() + 1);
}

std::vector<uint8_t> FixtureTileInfo(int records) {
  std::vector<uint16_t> words(static_cast<size_t>(6 * records), 0);
  // A record's six words are not adjacent: the table is six runs of `records` words, and the first
  // run holds the frame counts.
  std::fill_n(words.begin(), records, 1);
  return WordsToBytes(words);
}

std::vector<uint8_t> BuildGameExe(const TVorticonsGame& game, const std::vector<uint8_t>& tileInfo) {
  std::vector<uint8_t> image(static_cast<size_t>(game.imageSize), 0);
  // The table must end inside the image. For Keen 2 it takes 689 * 12 = 8268 bytes and ends at
  // 104564 of 118160.
  std::copy(tileInfo.begin(), tileInfo.end(), image.begin() + game.tileInfoPos);
  return BuildPlainExe(image);
}

void WriteVorticonsGame(const TVorticonsGame& game, const std::string& dir) {
  WriteFileSafely(dir + game.exeName, BuildGameExe(game, FixtureTileInfo(game.tileInfoRecords)));
  TLatchArchiveSet set;
  set.Tiles = Tiles(game.tiles);
  set.Sprites = Sprites(game);
  WriteLatchArchives(NewLatchArchive(set), dir, game.ext);
  WriteFileSafely(dir + "LEVEL01" + game.ext, ObjectLevel(game));
  WriteFileSafely(dir + "LEVEL80" + game.ext, WorldMap(game));
}

}  // namespace zentrova::testing
