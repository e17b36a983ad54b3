// Links from info values to the cells they point at, by the rule of the level's sprite section:
// 1 relative offsets, 2 absolute positions, 3 marker pairs, 4 bit patterns.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "base/default_init_allocator.hpp"
#include "level/vorticon_map.hpp"

namespace zentrova {

struct TLinkEntry {
  int32_t x1;
  int32_t x2;
  int32_t y1;
  int32_t y2;
  friend bool operator==(const TLinkEntry&, const TLinkEntry&) = default;
};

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
  void KeepTargets(const std::array<int32_t, 16>& markerTargets) {
    fMarker = markerTargets;
    fMarkersFound = true;
  }
  void KeepTargets(const std::array<int32_t, 4>& patternTargets) {
    fPattern = patternTargets;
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

// The links of one level, kept compact: one bit for each source cell and the target of each key of
// the marker and pattern rules. The entries are made as the list is walked, in row order, from the
// values the list reads back from its map's plane 1.
class TLinkList {
 public:
  class TIterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using iterator_concept = std::forward_iterator_tag;
    using value_type = TLinkEntry;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = TLinkEntry;

    TIterator() = default;
    TLinkEntry operator*() const;
    TIterator& operator++();
    TIterator operator++(int) {
      TIterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const TIterator& other) const { return fBlock == other.fBlock && fBits == other.fBits; }

   private:
    friend class TLinkList;
    TIterator(const TLinkList* list, size_t block);
    void SkipEmptyBlocks();

    const TLinkList* fList = nullptr;
    size_t fBlock = 0;
    uint64_t fBits = 0;             // the sources of the block not yet walked
    int32_t fRow = 0, fColumn = 0;  // of the block's first cell
  };

  size_t size() const { return fCount; }
  bool empty() const { return fCount == 0; }
  TIterator begin() const { return TIterator(this, 0); }
  TIterator end() const { return TIterator(this, fSources.size()); }

 private:
  friend void BuildLinkList(const MapPtr& map, const TLinkRules& rules, TLinkTargetIndex& index,
                            int32_t levelNumber, TLinkList& links);
  std::pair<int32_t, int32_t> TargetOf(uint16_t v, int32_t x, int32_t y) const;

  std::shared_ptr<const TVorticonMap> fMap;  // held: the walk reads the sources' values from it
  int32_t fLinkType = 0;
  // One bit per cell, for the cells of each row in blocks of 64 (the last one of a row may be short).
  std::vector<uint64_t, TDefaultInitAllocator<uint64_t>> fSources;  // written in full as it grows
  std::array<std::pair<int32_t, int32_t>, 16> fKeyTargets{};
  size_t fCount = 0;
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
