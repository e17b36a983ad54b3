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

// A row of the level: where it starts in plane 1, its number and its length (the last row of a
// short plane is cut short).
struct TRow {
  size_t Start;
  int32_t Y;
  size_t Count;
};

// A block of one row: where it starts in plane 1 and in the level, and its length.
struct TRowBlock {
  size_t Start;
  int32_t X, Y;
  size_t Count;
};

// Calls visit(row) for the level's rows, top down.
template <class Visit>
void ForEachRow(const TVorticonMap& map, Visit visit) {
  const size_t cells = LevelCells(map);
  const auto width = static_cast<size_t>(map.Width);
  int32_t y = 0;
  for (size_t start = 0; start < cells; start += width, ++y)
    visit(TRow{start, y, std::min(width, cells - start)});
}

// Calls visit(block) for the blocks of the row, left to right.
template <class Visit>
void ForEachBlockOf(const TRow& row, Visit visit) {
  for (size_t x = 0; x < row.Count; x += KEYED_BLOCK_CELLS) {
    visit(
        TRowBlock{row.Start + x, static_cast<int32_t>(x), row.Y, std::min(KEYED_BLOCK_CELLS, row.Count - x)});
  }
}

// Calls visit(block) for the level's blocks in row order, as the link list keeps them.
template <class Visit>
void ForEachRowBlock(const TVorticonMap& map, Visit visit) {
  ForEachRow(map, [&](const TRow& row) { ForEachBlockOf(row, visit); });
}

// The number of blocks ForEachRowBlock gives.
size_t RowBlockCount(const TVorticonMap& map) {
  const size_t cells = LevelCells(map);
  const auto width = static_cast<size_t>(map.Width);
  if (cells == 0) return 0;
  return cells / width * BlocksOfRow(width) + BlocksOfRow(cells % width);
}

// The index of the first bit set in blocks of 64 bits, one of which is not 0.
size_t FirstSetBit(const uint64_t* blocks) {
  size_t i = 0;
  while (blocks[i] == 0) ++i;
  return i * 64 + static_cast<size_t>(std::countr_zero(blocks[i]));
}

// The index of the last bit set in the first count blocks of 64 bits, one of which is not 0.
size_t LastSetBit(const uint64_t* blocks, size_t count) {
  size_t i = count - 1;
  while (blocks[i] == 0) --i;
  return i * 64 + 63 - static_cast<size_t>(std::countl_zero(blocks[i]));
}

// Calls visit(i) for each bit i set in bits, lowest first.
template <class Visit>
void ForEachBit(uint64_t bits, Visit visit) {
  for (; bits != 0; bits &= bits - 1) visit(static_cast<uint32_t>(std::countr_zero(bits)));
}

// What a pass over plane 1 finds for a keyed rule: the number of keyed cells, and the first target of
// each key in row order (NONE for a key without one).
template <class Rule>
struct TKeyedScan {
  size_t Count = 0;
  std::array<int32_t, Rule::KEYS> FirstTarget;
};

// One pass over plane 1 for a keyed rule, which writes the keyed cells, one bit each, into sources
// when given (as many blocks as ForEachRowBlock gives). While some key has no target yet, a row is
// looked at cell by cell only where it holds such a key: known at once where its keyed cells all have
// the target key of the last row whose cells did not, else from a second, wide look at the row.
template <class Rule>
TKeyedScan<Rule> ScanKeyedCells(const TVorticonMap& map, uint64_t* sources = nullptr) {
  TKeyedScan<Rule> scan;
  scan.FirstTarget.fill(TLinkTargetIndex::NONE);
  const uint16_t* plane = map.Planes[1].data();
  uint32_t missing = (1u << Rule::KEYS) - 1;
  uint16_t sharedKey = 0;
  auto found = [&](uint16_t key, size_t cell) {
    scan.FirstTarget[key] = static_cast<int32_t>(cell);
    missing &= ~(1u << key);
  };
  std::vector<uint64_t> rowBlocks(sources ? 0 : BlocksOfRow(map.Width));
  ForEachRow(map, [&](const TRow& row) {
    uint64_t* blocks = sources ? sources : rowBlocks.data();
    const TKeyedRow keyed = ScanKeyedRow<Rule>(plane + row.Start, row.Count, sharedKey, blocks);
    if (sources) sources += BlocksOfRow(row.Count);
    scan.Count += keyed.Count;
    if (missing == 0 || keyed.Count == 0) return;
    if (!keyed.OtherTargetKeys) {
      if (missing >> sharedKey & 1) found(sharedKey, row.Start + FirstSetBit(blocks));
      return;
    }
    sharedKey = Rule::TargetKey(plane[row.Start + LastSetBit(blocks, BlocksOfRow(row.Count))]);
    if (!HasTargetKeyAmong<Rule>(plane + row.Start, row.Count, missing)) return;
    ForEachBlockOf(row, [&](const TRowBlock& at) {
      ForEachBit(*blocks++, [&](uint32_t i) {
        const uint16_t key = Rule::TargetKey(plane[at.Start + i]);
        if (missing >> key & 1) found(key, at.Start + i);
      });
    });
  });
  return scan;
}

// Takes the cells whose key has no target out of sources, and out of their count. The cells are
// compared with the keys with a target or with those without, whichever are fewer.
template <class Rule>
void DropSourcesWithoutTarget(const TVorticonMap& map, const TKeyedScan<Rule>& scan, uint64_t* sources,
                              size_t& count) {
  uint32_t withTarget = 0;
  for (size_t key = 0; key < Rule::KEYS; ++key)
    withTarget |= uint32_t{scan.FirstTarget[key] != TLinkTargetIndex::NONE} << key;
  const uint32_t withoutTarget = ~withTarget & ((1u << Rule::KEYS) - 1);
  const bool fewerWithTarget = std::popcount(withTarget) < std::popcount(withoutTarget);
  const TSourceKeySet<Rule> compared(fewerWithTarget ? withTarget : withoutTarget);
  const uint16_t* plane = map.Planes[1].data();
  uint64_t* block = sources;
  ForEachRowBlock(map, [&](const TRowBlock& at) {
    uint64_t& cells = *block++;
    if (cells == 0) return;
    const uint64_t matching = compared.CellsAmong(plane + at.Start, at.Count);
    cells &= fewerWithTarget ? matching : ~matching;
  });
  count = CountBits(sources, static_cast<size_t>(block - sources));
}

// The cell a relative (absolute) link value points at, inside the level or not.
std::pair<int32_t, int32_t> RelativeTarget(uint16_t v, int32_t x, int32_t y) {
  return {x + static_cast<int8_t>(v & 0xFF), y + static_cast<int8_t>(v >> 8)};
}
std::pair<int32_t, int32_t> AbsoluteTarget(uint16_t v) {
  return {v >> 8, v & 0xFF};
}

bool IsRelativeOrAbsoluteSource(const TLinkRules& rules, uint16_t v) {
  return v >= LOWEST_LINK_VALUE && !(rules.IsSprite && rules.IsSprite(v));
}

std::pair<int32_t, int32_t> CellAt(const TVorticonMap& map, int32_t index) {
  return {index % map.Width, index / map.Width};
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
    return CellAt(*map, index);
  };
  switch (rules.LinkType) {
    case 1: {
      if (!IsRelativeOrAbsoluteSource(rules, v)) return std::nullopt;
      const auto target = RelativeTarget(v, x, y);
      if (!map->Inside(target.first, target.second)) return std::nullopt;
      return target;
    }
    case 2: {
      if (!IsRelativeOrAbsoluteSource(rules, v)) return std::nullopt;
      const auto target = AbsoluteTarget(v);
      if (target.first == 0 || target.second == 0 || !map->Inside(target.first, target.second))
        return std::nullopt;
      return target;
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

// Marks the sources of a keyed rule in sources, keeps the cell each key points at in keyTargets and
// the targets in the index; returns the number of sources.
template <class Rule>
size_t MarkKeyedSources(const TVorticonMap& map, TLinkTargetIndex& index, uint64_t* sources,
                        std::array<std::pair<int32_t, int32_t>, 16>& keyTargets) {
  const TKeyedScan<Rule> scan = ScanKeyedCells<Rule>(map, sources);
  size_t count = scan.Count;
  if (std::ranges::find(scan.FirstTarget, TLinkTargetIndex::NONE) != scan.FirstTarget.end())
    DropSourcesWithoutTarget(map, scan, sources, count);
  index.KeepTargets(scan.FirstTarget);
  for (size_t key = 0; key < Rule::KEYS; ++key) {
    if (scan.FirstTarget[key] != TLinkTargetIndex::NONE) keyTargets[key] = CellAt(map, scan.FirstTarget[key]);
  }
  return count;
}

// Marks the sources of the relative and absolute rules, one cell at a time; returns their number.
size_t MarkComputedSources(const MapPtr& map, const TLinkRules& rules, TLinkTargetIndex& index,
                           uint64_t* sources) {
  const uint16_t* plane = map->Planes[1].data();
  uint64_t* block = sources;
  ForEachRowBlock(*map, [&](const TRowBlock& at) {
    uint64_t cells = 0;
    for (size_t i = 0; i < at.Count; ++i) {
      const int32_t x = at.X + static_cast<int32_t>(i);
      if (FindLinkTarget(map, rules, index, plane[at.Start + i], x, at.Y)) cells |= uint64_t{1} << i;
    }
    *block++ = cells;
  });
  return CountBits(sources, static_cast<size_t>(block - sources));
}

}  // namespace

void BuildLinkList(const MapPtr& map, const TLinkRules& rules, TLinkTargetIndex& index, int32_t levelNumber,
                   TLinkList& links) {
  links.fMap = map;
  links.fLinkType = rules.LinkType;
  links.fSources.clear();
  links.fKeyTargets = {};
  links.fCount = 0;
  if (rules.LinkType == 0 || !map || map->Planes.size() < 2 || map->Planes[1].empty()) return;
  LogLine("Generating link list for level " + std::to_string(levelNumber) + "...");
  auto start = std::chrono::steady_clock::now();
  links.fSources.resize(RowBlockCount(*map));
  uint64_t* sources = links.fSources.data();
  if (rules.LinkType == 3 || rules.LinkType == 4) {
    index.Update(map);
    links.fCount = rules.LinkType == 3
                       ? MarkKeyedSources<TMarkerRule>(*map, index, sources, links.fKeyTargets)
                       : MarkKeyedSources<TPatternRule>(*map, index, sources, links.fKeyTargets);
  } else {
    links.fCount = MarkComputedSources(map, rules, index, sources);
  }
  auto elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  LogLine("Done. Found " + std::to_string(links.fCount) + " link(s). Search took " +
          std::to_string(elapsed.count()) + " ms.");
}

std::pair<int32_t, int32_t> TLinkList::TargetOf(uint16_t v, int32_t x, int32_t y) const {
  switch (fLinkType) {
    case 1:
      return RelativeTarget(v, x, y);
    case 2:
      return AbsoluteTarget(v);
    case 3:
      return fKeyTargets[TMarkerRule::SourceKey(v)];
    default:
      return fKeyTargets[TPatternRule::SourceKey(v)];
  }
}

TLinkList::TIterator::TIterator(const TLinkList* list, size_t block) : fList(list), fBlock(block) {
  if (fBlock >= list->fSources.size()) return;
  fBits = list->fSources[fBlock];
  SkipEmptyBlocks();
}

void TLinkList::TIterator::SkipEmptyBlocks() {
  const auto& sources = fList->fSources;
  while (fBits == 0 && ++fBlock < sources.size()) {
    fColumn += static_cast<int32_t>(KEYED_BLOCK_CELLS);
    if (fColumn >= fList->fMap->Width) {
      fColumn = 0;
      ++fRow;
    }
    fBits = sources[fBlock];
  }
}

TLinkEntry TLinkList::TIterator::operator*() const {
  const TVorticonMap& map = *fList->fMap;
  const int32_t x = fColumn + std::countr_zero(fBits);
  const uint16_t v = map.Planes[1][static_cast<size_t>(fRow) * map.Width + static_cast<size_t>(x)];
  const auto [tx, ty] = fList->TargetOf(v, x, fRow);
  return {x, tx, fRow, ty};
}

TLinkList::TIterator& TLinkList::TIterator::operator++() {
  fBits &= fBits - 1;
  SkipEmptyBlocks();
  return *this;
}

}  // namespace zentrova
