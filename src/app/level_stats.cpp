/*
 * Counts how often each tile and info value occurs, in the level on display or in all of them, and
 * notes the levels that use it. Each visited level adds to the same totals.
 */
#include "app/level_stats.hpp"

#include <algorithm>

#include "level/cell_search.hpp"

namespace zentrova {

namespace {

void AddCounts(std::map<uint16_t, TValueUse>& uses, const std::vector<uint32_t>& counts,
               const TLevelName& level, uint32_t firstValue) {
  // Info values start from 1, leaving out 0, while tiles start from 0.
  for (uint32_t v = firstValue; v < counts.size(); ++v) {
    if (counts[v] == 0) continue;
    // Creates the entry at a value's first use, so the map holds only values that occur.
    TValueUse& use = uses[static_cast<uint16_t>(v)];
    use.Cells += counts[v];
    use.Levels.push_back(level);
  }
}

}  // namespace

std::vector<uint16_t> TLevelStats::UnusedTiles() const {
  std::vector<uint16_t> unused;
  // Values are 16 bits wide, so tiles from 65536 on could not be looked up.
  for (int32_t t = 0; t < std::min<int32_t>(TileCount, 65536); ++t) {
    if (!Tiles.count(static_cast<uint16_t>(t))) unused.push_back(static_cast<uint16_t>(t));
  }
  return unused;
}

TLevelStats CountInLevels(TViewerState& state, bool allLevels, const TProgress& progress) {
  TLevelStats stats;
  stats.TileCount = state.TileCount;
  auto count = [&] {
    if (!state.CurrentMap) return true;
    const TLevelName level{state.LevelNumber, CurrentLevelName(state)};
    stats.Levels.push_back(level);
    AddCounts(stats.Tiles, CountValues(*state.CurrentMap, TILE_PLANE), level, 0);
    AddCounts(stats.InfoValues, CountValues(*state.CurrentMap, INFO_PLANE), level, 1);
    return true;
  };
  ForEachLevel(state, allLevels, count, progress);
  return stats;
}

}  // namespace zentrova
