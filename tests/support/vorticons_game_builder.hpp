// Keen 2 and Keen 3 folders as the shipped configuration knows them, built small: an executable whose
// load image has the game's size and holds a TILEINFO table at the game's place, latch and sprite
// archives with the game's numbers of tiles and sprites (the ones the objects use in the games' own
// sizes, drawn solid), a level holding every object above its floor and a world map.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zentrova::testing {

// An object of the info plane as the game draws it: its sprite and that sprite's size, and how many
// cells below the object's own the floor usually lies in the game's levels (0: it floats).
struct TGameObject {
  uint16_t value;
  int sprite;
  int width;  // a multiple of 8
  int height;
  int floorCells;
};

struct TVorticonsGame {
  std::string ext;      // ".CK2"
  std::string exeName;  // "KEEN2.EXE"
  int64_t imageSize;    // of the unpacked load image
  int64_t tileInfoPos;  // in the load image
  int tileInfoRecords;
  int tiles;
  int sprites;
  std::vector<TGameObject> levelObjects;
  TGameObject mapStart;  // Keen on the world map
  // World-map values that stand for no sprite: level entrances, triggers, paths.
  std::vector<uint16_t> mapNumbers;
};

// Version 1.31 of each.
TVorticonsGame Keen2Game();
TVorticonsGame Keen3Game();

// Colours of the built graphics: every tile but the floor is sky (tile 0 among them), every sprite
// an object uses solid.
inline constexpr uint8_t SKY_COLOUR = 0;
inline constexpr uint8_t FLOOR_COLOUR = 2;
inline constexpr uint8_t SPRITE_COLOUR = 14;
inline constexpr uint16_t FLOOR_TILE = 1;

// LEVEL01: object k of levelObjects stands in column OBJECT_SPACING * k + 1 of row OBJECT_ROW, with
// floor tiles under its two columns floorCells below.
inline constexpr int OBJECT_ROW = 1;
inline constexpr int OBJECT_SPACING = 3;
inline constexpr uint16_t LEVEL_HEIGHT = 5;
uint16_t ObjectLevelWidth(const TVorticonsGame& game);
// LEVEL80: Keen at (2, 2), every one of mapNumbers in row 4, and two teleporters that lead to each
// other: 0xF01 at (1, 1) and 0xF10 at (6, 3).
inline constexpr uint16_t MAP_WIDTH = 8;

// A TILEINFO table: every record one frame, with no behaviour and no edges (which the view would
// draw over the tiles).
std::vector<uint8_t> FixtureTileInfo(int records);

// The executable (a plain one: the game's own is packed, but only its load image counts) with
// tileInfo at the game's place and zeros around it.
std::vector<uint8_t> BuildGameExe(const TVorticonsGame& game, const std::vector<uint8_t>& tileInfo);

// Writes the executable (with FixtureTileInfo), the latch and sprite archives, LEVEL01 and LEVEL80
// into dir (ending with "/"); the sprites no object uses are 8 x 1 and transparent.
void WriteVorticonsGame(const TVorticonsGame& game, const std::string& dir);

}  // namespace zentrova::testing
