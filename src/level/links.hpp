// Links from info values to the cells they point at, by the rule of the level's sprite section:
// 1 relative offsets, 2 absolute positions, 3 marker pairs, 4 bit patterns.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "base/default_init_allocator.hpp"
#include "level/vorticon_map.hpp"

namespace zentrova {

// TLinkEntry{} is all zero; a plain declaration leaves it unset, so that the list can grow by a
// whole level's links without first clearing them.
struct TLinkEntry {
  int32_t x1;
  int32_t x2;
  int32_t y1;
  int32_t y2;
};

using TLinkList = std::vector<TLinkEntry, TDefaultInitAllocator<TLinkEntry>>;

// Marker-pair and bit-pattern links point at the first cell (in row order) whose value matches a key
// taken from the source value; there are only 16 and 4 keys, so one pass over plane 1 finds every
// target at once instead of one scan per source cell.
class TLinkTargetIndex {
 public:
  static constexpr int32_t NONE = -1;

  // Starts over unless the index is for this very map; each rule's targets are looked for when
  // first asked for.
  void Update(const MapPtr& map);
  int32_t MarkerTarget(uint16_t value) { return MarkerTargets()[value & 0xF]; }
  int32_t PatternTarget(uint16_t value) { return PatternTargets()[value & 3]; }
  // Targets found while building the link list of the map of the last Update.
  void KeepMarkerTargets(const std::array<int32_t, 16>& targets) {
    fMarker = targets;
    fMarkersFound = true;
  }
  void KeepPatternTargets(const std::array<int32_t, 4>& targets) {
    fPattern = targets;
    fPatternsFound = true;
  }

 private:
  // The first target of each key, as plane-1 indexes.
  const std::array<int32_t, 16>& MarkerTargets() {
    if (!fMarkersFound) FindMarkerTargets();
    return fMarker;
  }
  const std::array<int32_t, 4>& PatternTargets() {
    if (!fPatternsFound) FindPatternTargets();
    return fPattern;
  }
  void FindMarkerTargets();
  void FindPatternTargets();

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

// Replaces links with those of the map in row order, logging the count and the time taken; the
// list's storage is kept for the new links.
void BuildLinkList(const MapPtr& map, const TLinkRules& rules, TLinkTargetIndex& index, int32_t levelNumber,
                   TLinkList& links);

}  // namespace zentrova
