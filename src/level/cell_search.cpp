/*
 * Turns a written value or range into numeric bounds and back, and scans one plane of a map either
 * for the cells within such bounds or for a tally of its values. Both scans take the plane as
 * Width x Height cells in row order and count absent words as 0, so on a plane the level has, the
 * matches for a range number the same as the sum of its counts.
 */
#include "level/cell_search.hpp"

#include <algorithm>

#include "base/text_helpers.hpp"

namespace zentrova {

std::optional<TValueRange> ParseValueRange(std::string_view text) {
  // A "-" after the first character divides: values carry no sign.
  const size_t dash = text.find('-', 1);
  std::optional<uint16_t> low = ParseWordValue(text.substr(0, dash));
  // A lone value becomes both ends, so "143" gives 143 to 143.
  std::optional<uint16_t> high = dash == std::string_view::npos ? low : ParseWordValue(text.substr(dash + 1));
  if (!low || !high || *high < *low) return std::nullopt;
  return TValueRange{*low, *high};
}

std::string RangeText(const TValueRange& range, bool hex) {
  auto text = [hex](uint16_t value) { return hex ? "0x" + FormatHex(value, 4) : std::to_string(value); };
  return range.Low == range.High ? text(range.Low) : text(range.Low) + "-" + text(range.High);
}

namespace {

// The index must lie below both PlaneCount and the number of planes held, as the two can differ;
// callers index Planes relying on this.
bool HasPlane(const TVorticonMap& map, int plane) {
  return plane >= 0 && plane < map.PlaneCount && static_cast<size_t>(plane) < map.Planes.size();
}

}  // namespace

std::vector<TCellMatch> FindCells(const TVorticonMap& map, int plane, const TValueRange& range) {
  std::vector<TCellMatch> found;
  if (!HasPlane(map, plane)) return found;
  const std::vector<uint16_t>& words = map.Planes[static_cast<size_t>(plane)];
  const size_t width = map.Width;
  const size_t cells = std::min(words.size(), width * map.Height);
  // With a width of 40, index 85 is column 5 of row 2. A width of 0 gives no cells, so neither
  // loop reaches the division.
  for (size_t i = 0; i < cells; ++i) {
    if (range.Contains(words[i]))
      found.push_back({static_cast<int32_t>(i % width), static_cast<int32_t>(i / width), words[i]});
  }
  // A plane cut short by a damaged file reads as 0 for its missing cells, as the view shows them.
  if (range.Contains(0)) {
    // Starting where the stored words end keeps the matches in row order.
    for (size_t i = cells; i < width * map.Height; ++i)
      found.push_back({static_cast<int32_t>(i % width), static_cast<int32_t>(i / width), 0});
  }
  return found;
}

std::vector<uint32_t> CountValues(const TVorticonMap& map, int plane) {
  std::vector<uint32_t> counts;
  if (!HasPlane(map, plane)) return counts;
  // One slot per uint16_t value lets a word index the counts directly.
  counts.assign(size_t{65536}, 0);
  const std::vector<uint16_t>& words = map.Planes[static_cast<size_t>(plane)];
  const size_t cells = size_t{map.Width} * map.Height;
  const size_t stored = std::min(words.size(), cells);
  for (size_t i = 0; i < stored; ++i) ++counts[words[i]];
  counts[0] += static_cast<uint32_t>(cells - stored);  // missing cells read 0, as in FindCells
  return counts;
}

}  // namespace zentrova
