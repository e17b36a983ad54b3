#include "level/links.hpp"

#include <algorithm>
#include <bit>
#include <chrono>

#include "base/log.hpp"
#include "level/keyed_cells.hpp"

namespace zentrova {

namespace {

constexpr uint16_t LOWEST_LINK_VALUE = 20;

// The cells of plane 1 that belong to the level; cells past a short plane read as 0, which is no
// source of any rule.
size_t LevelCells(const TVorticonMap& map) {
  return std::min(map.Planes[1].size(), static_cast<size_t>(map.Width) * map.Height);
}

// Calls visit(rowStart, x, count) for the level's cells in blocks of up to 64 cells of one row, in
// row order.
template <class Visit>
void ForEachRowBlock(const TVorticonMap& map, Visit visit) {
  const size_t cells = LevelCells(map);
  const auto width = static_cast<size_t>(map.Width);
  for (size_t rowStart = 0; rowStart < cells; rowStart += width) {
    const size_t rowCells = std::min(width, cells - rowStart);
    for (size_t x = 0; x < rowCells; x += 64) visit(rowStart, x, std::min<size_t>(64, rowCells - x));
  }
}

// Calls visit(i) for each bit i set in bits, lowest first.
template <class Visit>
void ForEachBit(uint64_t bits, Visit visit) {
  for (; bits != 0; bits &= bits - 1) visit(static_cast<uint32_t>(std::countr_zero(bits)));
}

// A block's keyed cells, one bit each, and the source key they all have (-1 when they differ).
struct TScannedBlock {
  uint64_t Cells;
  int SourceKey;
};

// The keyed cells of a level in blocks as ForEachRowBlock gives them, and the first target of each
// key in row order (NONE for a key without one).
template <class Rule>
struct TKeyedScan {
  std::vector<TScannedBlock> Blocks;
  size_t KeyedCount = 0;
  std::array<int32_t, Rule::KEYS> FirstTarget;
};

// One pass over plane 1. While some key has no target yet, a block is looked at cell by cell only
// when it holds such a key: known at once where its cells share their target key, else from a
// second, wide look at the block.
template <class Rule>
TKeyedScan<Rule> ScanKeyedCells(const TVorticonMap& map) {
  TKeyedScan<Rule> scan;
  const auto blocksPerRow = (static_cast<size_t>(map.Width) + 63) / 64;
  scan.Blocks.reserve(blocksPerRow * static_cast<size_t>(map.Height));
  scan.FirstTarget.fill(TLinkTargetIndex::NONE);
  const uint16_t* plane = map.Planes[1].data();
  uint32_t missing = (1u << Rule::KEYS) - 1;
  ForEachRowBlock(map, [&](size_t rowStart, size_t x, size_t count) {
    const size_t start = rowStart + x;
    const TKeyedBlock block = ScanKeyedBlock<Rule>(plane + start, count);
    scan.Blocks.push_back({block.Cells, SharedSourceKey<Rule>(block)});
    scan.KeyedCount += block.Count;
    if (missing == 0 || block.Count == 0) return;
    const int sharedTarget = SharedTargetKey<Rule>(block);
    const uint32_t targets =
        sharedTarget >= 0 ? 1u << sharedTarget : TargetKeysAmong<Rule>(plane + start, count);
    if ((targets & missing) == 0) return;
    ForEachBit(block.Cells, [&](uint32_t i) {
      const uint16_t key = Rule::TargetKey(plane[start + i]);
      if ((missing >> key & 1) == 0) return;
      scan.FirstTarget[key] = static_cast<int32_t>(start + i);
      missing &= ~(1u << key);
    });
  });
  return scan;
}

}  // namespace

void TLinkTargetIndex::Update(const MapPtr& map) {
  if (map == fMap) return;
  fMap = map;
  fMarkersFound = fPatternsFound = false;
}

void TLinkTargetIndex::FindMarkerTargets() {
  fMarkersFound = true;
  fMarker.fill(NONE);
  if (fMap && fMap->Planes.size() >= 2) fMarker = ScanKeyedCells<TMarkerRule>(*fMap).FirstTarget;
}

void TLinkTargetIndex::FindPatternTargets() {
  fPatternsFound = true;
  fPattern.fill(NONE);
  if (fMap && fMap->Planes.size() >= 2) fPattern = ScanKeyedCells<TPatternRule>(*fMap).FirstTarget;
}

std::optional<std::pair<int32_t, int32_t>> FindLinkTarget(const MapPtr& map, const TLinkRules& rules,
                                                          TLinkTargetIndex& index, uint16_t v, int32_t x,
                                                          int32_t y) {
  if (!map) return std::nullopt;
  auto cellOf = [&map](int32_t index) -> std::optional<std::pair<int32_t, int32_t>> {
    if (index == TLinkTargetIndex::NONE) return std::nullopt;
    return std::make_pair(index % map->Width, index / map->Width);
  };
  switch (rules.LinkType) {
    case 1: {
      if (v < LOWEST_LINK_VALUE || (rules.IsSprite && rules.IsSprite(v))) return std::nullopt;
      int32_t tx = x + static_cast<int8_t>(v & 0xFF);
      int32_t ty = y + static_cast<int8_t>(v >> 8);
      if (!map->Inside(tx, ty)) return std::nullopt;
      return std::make_pair(tx, ty);
    }
    case 2: {
      if (v < LOWEST_LINK_VALUE || (rules.IsSprite && rules.IsSprite(v))) return std::nullopt;
      int32_t tx = v >> 8;
      int32_t ty = v & 0xFF;
      if (tx == 0 || ty == 0 || tx >= map->Width || ty >= map->Height) return std::nullopt;
      return std::make_pair(tx, ty);
    }
    case 3:
      if (!IsKeyed<TMarkerRule>(v)) return std::nullopt;
      index.Update(map);
      return cellOf(index.MarkerTarget(v));
    case 4:
      if (!IsKeyed<TPatternRule>(v)) return std::nullopt;
      index.Update(map);
      return cellOf(index.PatternTarget(v));
    default:
      return std::nullopt;
  }
}

namespace {

// Marker-pair and bit-pattern links, row by row: each source's entry is its key's target with the row
// already filled in, so a link costs a copy and its column; where a block's sources share a key, not
// even the key is looked up.
template <class Rule>
void CollectKeyedLinks(const TVorticonMap& map, const TKeyedScan<Rule>& scan, TLinkList& list) {
  std::array<TLinkEntry, Rule::KEYS> target{};
  std::array<bool, Rule::KEYS> found{};
  for (size_t key = 0; key < Rule::KEYS; ++key) {
    const int32_t first = scan.FirstTarget[key];
    found[key] = first != TLinkTargetIndex::NONE;
    if (found[key]) target[key] = {0, first % map.Width, 0, first / map.Width};
  }
  list.resize(scan.KeyedCount);
  TLinkEntry* out = list.data();
  const uint16_t* plane = map.Planes[1].data();
  const TScannedBlock* block = scan.Blocks.data();
  ForEachRowBlock(map, [&](size_t rowStart, size_t x, size_t /*count*/) {
    if (x == 0) {
      for (TLinkEntry& entry : target)
        entry.y1 = static_cast<int32_t>(rowStart / static_cast<size_t>(map.Width));
    }
    const auto column = static_cast<int32_t>(x);
    auto add = [&](const TLinkEntry& link, uint32_t i) {
      *out = link;
      out->x1 = column + static_cast<int32_t>(i);
      ++out;
    };
    const TScannedBlock& scanned = *block++;
    if (scanned.SourceKey >= 0) {
      if (!found[scanned.SourceKey]) return;
      const TLinkEntry link = target[scanned.SourceKey];
      ForEachBit(scanned.Cells, [&](uint32_t i) { add(link, i); });
    } else {
      const uint16_t* cells = plane + rowStart + x;
      ForEachBit(scanned.Cells, [&](uint32_t i) {
        const uint16_t key = Rule::SourceKey(cells[i]);
        if (found[key]) add(target[key], i);
      });
    }
  });
  list.resize(static_cast<size_t>(out - list.data()));
}

}  // namespace

void BuildLinkList(const MapPtr& map, const TLinkRules& rules, TLinkTargetIndex& index, int32_t levelNumber,
                   TLinkList& links) {
  links.clear();
  if (rules.LinkType == 0 || !map || map->Planes.size() < 2 || map->Planes[1].empty()) return;
  LogLine("Generating link list for level " + std::to_string(levelNumber) + "...");
  auto start = std::chrono::steady_clock::now();
  if (rules.LinkType == 3 || rules.LinkType == 4) {
    index.Update(map);
    if (rules.LinkType == 3) {
      auto scan = ScanKeyedCells<TMarkerRule>(*map);
      index.KeepMarkerTargets(scan.FirstTarget);
      CollectKeyedLinks(*map, scan, links);
    } else {
      auto scan = ScanKeyedCells<TPatternRule>(*map);
      index.KeepPatternTargets(scan.FirstTarget);
      CollectKeyedLinks(*map, scan, links);
    }
  } else {
    for (int32_t y = 0; y < map->Height; ++y) {
      for (int32_t x = 0; x < map->Width; ++x) {
        if (auto target = FindLinkTarget(map, rules, index, map->Cell(1, x, y), x, y)) {
          links.push_back(TLinkEntry{x, target->first, y, target->second});
        }
      }
    }
  }
  auto elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  LogLine("Done. Found " + std::to_string(links.size()) + " link(s). Search took " +
          std::to_string(elapsed.count()) + " ms.");
}

}  // namespace zentrova
