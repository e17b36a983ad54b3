// Links from info values to the cells they point at, by the rule of the level's sprite section:
// 1 relative offsets, 2 absolute positions, 3 marker pairs, 4 bit patterns.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "level/vorticon_map.hpp"

namespace zentrova {

struct TViewerState;

struct TLinkEntry {
  int32_t x1 = 0;
  int32_t x2 = 0;
  int32_t y1 = 0;
  int32_t y2 = 0;
};

using TLinkList = std::vector<TLinkEntry>;

// Marker-pair and bit-pattern links point at the first cell (in row order) whose value matches a key
// taken from the source value; there are only 16 and 4 keys, so one pass over plane 1 finds every
// target at once instead of one scan per source cell.
class TLinkTargetIndex {
 public:
  static constexpr int32_t NONE = -1;

  // Rebuilds the index unless it was built for this very map.
  void Update(const MapPtr& map);
  int32_t MarkerTarget(uint16_t value) const { return fMarker[value & 0xF]; }
  int32_t PatternTarget(uint16_t value) const { return fPattern[value & 3]; }

 private:
  MapPtr fMap;  // held, so that no other map can take its place at the same address
  std::array<int32_t, 16> fMarker{};
  std::array<int32_t, 4> fPattern{};
};

// The target of info value v at (x, y) under LinkType, if v is a link source.
std::optional<std::pair<int32_t, int32_t>> FindLinkTarget(TViewerState& state, uint16_t v, int32_t x, int32_t y);

// Replaces LinkList with the links of CurrentMap in row order, logging the count and the time taken.
int BuildLinkList(TViewerState& state);

}  // namespace zentrova
