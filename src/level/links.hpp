// Links from info values to the cells they point at, by the rule of the level's sprite section:
// 1 relative offsets, 2 absolute positions, 3 marker pairs, 4 bit patterns.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "level/vorticon_map.hpp"

namespace zentrova {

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

  // Starts over unless the index is for this very map; each rule's targets are looked for when
  // first asked for.
  void Update(const MapPtr& map);
  int32_t MarkerTarget(uint16_t value) {
    if (!fMarkersFound) FindTargets(0);
    return fMarker[value & 0xF];
  }
  int32_t PatternTarget(uint16_t value) {
    if (!fPatternsFound) FindTargets(16);
    return fPattern[value & 3];
  }

 private:
  // Keys of the markers in bits 0-15, of the patterns in bits 16-19: the rule of firstKey.
  void FindTargets(int firstKey);

  MapPtr fMap;  // held, so that no other map can take its place at the same address
  std::array<int32_t, 16> fMarker{};
  std::array<int32_t, 4> fPattern{};
  bool fMarkersFound = false, fPatternsFound = false;
};

// What the links of a level depend on besides its map: the rule of its sprite section, and which
// values are drawn as sprites (those are no relative or absolute links).
struct TLinkRules {
  int32_t LinkType = 0;
  std::function<bool(uint16_t)> IsSprite;
};

// The target of info value v at (x, y) under the rules, if v is a link source; the index serves the
// marker and pattern rules.
std::optional<std::pair<int32_t, int32_t>> FindLinkTarget(const MapPtr& map, const TLinkRules& rules,
                                                          TLinkTargetIndex& index, uint16_t v, int32_t x,
                                                          int32_t y);

// The links of the map in row order, logging the count and the time taken.
TLinkList BuildLinkList(const MapPtr& map, const TLinkRules& rules, TLinkTargetIndex& index,
                        int32_t levelNumber);

}  // namespace zentrova
