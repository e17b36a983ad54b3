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

}  // namespace

void TLinkTargetIndex::Update(const MapPtr& map) {
  if (map == fMap) return;
  fMap = map;
  fMarker.fill(NONE);
  fPattern.fill(NONE);
  if (!map || map->Planes.size() < 2) return;
  const std::vector<uint16_t>& plane = map->Planes[1];
  size_t cells = std::min(plane.size(), static_cast<size_t>(map->Width) * map->Height);
  size_t unfound = fMarker.size() + fPattern.size();
  for (size_t i = 0; i < cells && unfound > 0; ++i) {
    uint16_t w = plane[i];
    // A value matches at most one key of each rule: the key is part of the bits compared.
    uint16_t marker = (w >> 4) & 0xF;
    if (fMarker[marker] == NONE && IsMarkerTarget(w, marker)) {
      fMarker[marker] = static_cast<int32_t>(i);
      --unfound;
    }
    uint16_t pattern = (w >> 2) & 3;
    if (fPattern[pattern] == NONE && IsPatternTarget(w, pattern)) {
      fPattern[pattern] = static_cast<int32_t>(i);
      --unfound;
    }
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
      if ((v & 0xF00) != 0xF00) return std::nullopt;
      index.Update(map);
      return cellOf(index.MarkerTarget(v));
    case 4:
      if ((v & 0x20) == 0 || v == 0xFF) return std::nullopt;
      index.Update(map);
      return cellOf(index.PatternTarget(v));
    default:
      return std::nullopt;
  }
}

TLinkList BuildLinkList(const MapPtr& map, const TLinkRules& rules, TLinkTargetIndex& index,
                        int32_t levelNumber) {
  TLinkList links;
  if (rules.LinkType == 0 || !map || map->Planes.size() < 2 || map->Planes[1].empty()) return links;
  LogLine("Generating link list for level " + std::to_string(levelNumber) + "...");
  auto start = std::chrono::steady_clock::now();
  for (int32_t y = 0; y < map->Height; ++y) {
    for (int32_t x = 0; x < map->Width; ++x) {
      if (auto target = FindLinkTarget(map, rules, index, map->Cell(1, x, y), x, y)) {
        links.push_back(TLinkEntry{x, target->first, y, target->second});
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
