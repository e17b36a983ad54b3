// A small original game in the ".CK1" layout for newcomers: tiles, sprites and a picture drawn here,
// three levels, a tile attribute file and a Zentrova.ini that maps the info values to sprites and
// turns some of them into links.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/ini_parser.hpp"
#include "graphics/latch_archive_writer.hpp"
#include "level/vorticon_map.hpp"
#include "tiles/tile_attributes.hpp"

namespace zentrova {

// A demo game that cannot be drawn or written.
class GameFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Tile numbers of the demo; animation groups are the first tile followed by their other frames.
enum DemoTile : uint16_t {
  TILE_SKY,
  TILE_STARS,
  TILE_DUSK_0,  // four tiles of a dusk gradient, top to bottom, ending in the sky colour
  TILE_DUSK_1,
  TILE_DUSK_2,
  TILE_DUSK_3,
  TILE_GRASS,
  TILE_DIRT,
  TILE_DEEP_DIRT,
  TILE_BRICK,
  TILE_STONE,
  TILE_PLATFORM_LEFT,
  TILE_PLATFORM,
  TILE_PLATFORM_RIGHT,
  TILE_CRATE,
  TILE_POLE,
  TILE_LADDER,
  TILE_DOOR_TOP,
  TILE_DOOR_BOTTOM,
  TILE_SIGN,
  TILE_TELEPORTER,
  TILE_LANDING,
  TILE_BUSH,
  TILE_CLOUD_LEFT,
  TILE_CLOUD_RIGHT,
  TILE_DEEP_WATER,
  TILE_ICE,
  TILE_WATER,  // 2 frames
  TILE_WATER_2,
  TILE_FLAG,  // 2 frames
  TILE_FLAG_2,
  TILE_LAMP,  // 2 frames
  TILE_LAMP_2,
  TILE_LAVA,  // 4 frames
  TILE_LAVA_2,
  TILE_LAVA_3,
  TILE_LAVA_4,
  TILE_GEM,  // 4 frames
  TILE_GEM_2,
  TILE_GEM_3,
  TILE_GEM_4,
  TILE_TORCH,  // 4 frames
  TILE_TORCH_2,
  TILE_TORCH_3,
  TILE_TORCH_4,
  TILE_BELT,  // 4 frames
  TILE_BELT_2,
  TILE_BELT_3,
  TILE_BELT_4,
  DEMO_TILE_COUNT
};

// Info values of plane 1 that stand for objects (the sprite section maps them to sprites).
enum DemoObject : uint16_t {
  OBJECT_HERO = 1,
  OBJECT_BLOB,
  OBJECT_BIRD,
  OBJECT_GEM,
  OBJECT_KEY,
  OBJECT_SPIKES,
  DEMO_MAX_OBJECT = OBJECT_SPIKES
};

// Behaviour codes of the tile attribute file (shown by the viewer, meaningful only to a player).
enum DemoBehavior : uint16_t {
  BEHAVIOR_NONE,
  BEHAVIOR_DEADLY,
  BEHAVIOR_PICKUP,
  BEHAVIOR_EXIT,
  BEHAVIOR_TELEPORT
};

inline constexpr const char* DEMO_EXTENSION = ".CK1";

TLatchArchiveSet DemoGraphics();
// The six tables of the tile attribute file (the animation table is not part of the file).
std::shared_ptr<TVorticonTileAttributes> DemoTileAttributes();

struct TDemoLevel {
  std::string FileName;
  bool Compressed = false;  // RLEW
  TVorticonMap Map;
};
std::vector<TDemoLevel> DemoLevels();

// The sprite section and the window keys.
TIniParser DemoConfig();

// Writes the whole game into dir (created when missing). Throws GameFileError, LatchArchiveError or
// FileWriteError.
void WriteDemoGame(const std::string& dir);

}  // namespace zentrova
