#include "level/links.hpp"

#include <chrono>

#include "base/log.hpp"

namespace zentrova {

namespace {

constexpr uint16_t LOWEST_LINK_VALUE = 20;

bool IsMarkerTarget(uint16_t w, uint16_t key) {
  return (w & 0xFF0) == (0xF00 | (key << 4));
}
bool IsPatternTarget(uint16_t w, uint16_t key) {
  return (w & 0x2C) == (0x20 | (key << 2)) && w != 0xFF;
}
bool IsMarkerSource(uint16_t v) {
  return (v & 0xF00) == 0xF00;
}
bool IsPatternSource(uint16_t v) {
  return (v & 0x20) != 0 && v != 0xFF;
}

}  // namespace

void TLinkTargetIndex::Update(const MapPtr& map) {
  if (map == fMap) return;
  fMap = map;
  fMarkersFound = fPatternsFound = false;
}

void TLinkTargetIndex::FindTargets(int firstKey) {
  const bool markers = firstKey == 0;
  (markers ? fMarkersFound : fPatternsFound) = true;
  if (markers) {
    fMarker.fill(NONE);
  } else {
    fPattern.fill(NONE);
  }
  if (!fMap || fMap->Planes.size() < 2) return;
  const std::vector<uint16_t>& plane = fMap->Planes[1];
  size_t cells = std::min(plane.size(), static_cast<size_t>(fMap->Width) * fMap->Height);
  // One bit per key still missing; the loop branches only on a key's first target, which keeps it
  // fast where targets lie at random.
  uint32_t missing = markers ? 0xFFFF : 0xF;
  for (size_t i = 0; i < cells; ++i) {
    uint16_t w = plane[i];
    // A value matches at most one key of each rule: the key is part of the bits compared.
    uint16_t key = markers ? (w >> 4) & 0xF : (w >> 2) & 3;
    uint32_t hit = uint32_t{markers ? IsMarkerTarget(w, key) : IsPatternTarget(w, key)} << key;
    if ((hit & missing) == 0) continue;
    (markers ? fMarker[key] : fPattern[key]) = static_cast<int32_t>(i);
    missing &= ~hit;
    if (missing == 0) break;
  }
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
      if (!IsMarkerSource(v)) return std::nullopt;
      index.Update(map);
      return cellOf(index.MarkerTarget(v));
    case 4:
      if (!IsPatternSource(v)) return std::nullopt;
      index.Update(map);
      return cellOf(index.PatternTarget(v));
    default:
      return std::nullopt;
  }
}

namespace {

// Marker-pair and bit-pattern links in one pass over plane 1 without a call or a branch per cell: the
// target comes from the index by the value's low four bits.
template <bool (*IsSource)(uint16_t)>
void CollectKeyedLinks(const TVorticonMap& map, const std::array<int32_t, 16>& targetOfKey, TLinkList& list) {
  const std::vector<uint16_t>& plane = map.Planes[1];
  const size_t cells = std::min(plane.size(), static_cast<size_t>(map.Width) * map.Height);
  // Cells past the plane read as 0, which is no source of either kind.
  size_t sources = 0;
  for (size_t i = 0; i < cells; ++i) sources += IsSource(plane[i]);
  list.reserve(sources);
  std::array<TLinkEntry, 16> target{};
  std::array<bool, 16> found{};
  for (size_t key = 0; key < 16; ++key) {
    found[key] = targetOfKey[key] != TLinkTargetIndex::NONE;
    if (found[key]) target[key] = {0, targetOfKey[key] % map.Width, 0, targetOfKey[key] / map.Width};
  }
  // Each row's links are written to a scratch row unconditionally, the count advancing only for a
  // link, and then appended: sources spread at random would defeat branch prediction.
  std::vector<TLinkEntry> row(static_cast<size_t>(map.Width) + 1);
  for (size_t rowStart = 0; rowStart < cells; rowStart += static_cast<size_t>(map.Width)) {
    const auto y = static_cast<int32_t>(rowStart / static_cast<size_t>(map.Width));
    const size_t rowEnd = std::min(cells, rowStart + static_cast<size_t>(map.Width));
    size_t count = 0;
    for (size_t i = rowStart; i < rowEnd; ++i) {
      uint16_t v = plane[i];
      TLinkEntry link = target[v & 0xF];
      link.x1 = static_cast<int32_t>(i - rowStart);
      link.y1 = y;
      row[count] = link;
      count += IsSource(v) & found[v & 0xF];
    }
    list.insert(list.end(), row.begin(), row.begin() + static_cast<std::ptrdiff_t>(count));
  }
}

}  // namespace

TLinkList BuildLinkList(const MapPtr& map, const TLinkRules& rules, TLinkTargetIndex& index,
                        int32_t levelNumber) {
  TLinkList links;
  if (rules.LinkType == 0 || !map || map->Planes.size() < 2 || map->Planes[1].empty()) return links;
  LogLine("Generating link list for level " + std::to_string(levelNumber) + "...");
  auto start = std::chrono::steady_clock::now();
  if (rules.LinkType == 3 || rules.LinkType == 4) {
    index.Update(map);
    std::array<int32_t, 16> targetOfKey;
    for (uint16_t key = 0; key < 16; ++key) {
      targetOfKey[key] = rules.LinkType == 3 ? index.MarkerTarget(key) : index.PatternTarget(key);
    }
    if (rules.LinkType == 3) {
      CollectKeyedLinks<IsMarkerSource>(*map, targetOfKey, links);
    } else {
      CollectKeyedLinks<IsPatternSource>(*map, targetOfKey, links);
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
  return links;
}

}  // namespace zentrova
