// How many cells use each tile and each info value in the level on display or in every level of the
// game, in which levels, and which tiles of the game no level uses: zentrova-cli stats.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/level_road.hpp"
#include "app/viewer_state.hpp"

namespace zentrova {

struct TLevelName {
  int32_t Number = -1;  // -1 for the level opened by a name that is no numbered level
  std::string File;     // as F1 shows it

  bool operator==(const TLevelName&) const = default;
};

struct TValueUse {
  int64_t Cells = 0;
  std::vector<TLevelName> Levels;  // in level order
};

struct TLevelStats {
  std::vector<TLevelName> Levels;  // those counted, in level order
  int32_t TileCount = 0;           // tiles of the game
  std::map<uint16_t, TValueUse> Tiles;
  std::map<uint16_t, TValueUse> InfoValues;  // 0, an empty cell, is no info value

  // The tiles 0 to TileCount - 1 that no counted cell shows.
  std::vector<uint16_t> UnusedTiles() const;
};

// With allLevels the levels are loaded in turn and the one shown before is loaded again afterwards;
// progress hears of every level tried.
TLevelStats CountInLevels(TViewerState& state, bool allLevels, const TProgress& progress = nullptr);

}  // namespace zentrova
