#include "level/cell_search.hpp"

#include "base/text_helpers.hpp"

namespace zentrova {

std::optional<TValueRange> ParseValueRange(std::string_view text) {
  // A "-" after the first character divides: values carry no sign.
  const size_t dash = text.find('-', 1);
  std::optional<uint16_t> low = ParseWordValue(text.substr(0, dash));
  std::optional<uint16_t> high = dash == std::string_view::npos ? low : ParseWordValue(text.substr(dash + 1));
  if (!low || !high || *high < *low) return std::nullopt;
  return TValueRange{*low, *high};
}

std::string RangeText(const TValueRange& range, bool hex) {
  auto text = [hex](uint16_t value) { return hex ? "0x" + FormatHex(value, 4) : std::to_string(value); };
  return range.Low == range.High ? text(range.Low) : text(range.Low) + "-" + text(range.High);
}

std::vector<TCellMatch> FindCells(const TVorticonMap& map, int plane, const TValueRange& range) {
  std::vector<TCellMatch> found;
  if (plane < 0 || plane >= map.PlaneCount || static_cast<size_t>(plane) >= map.Planes.size()) return found;
  const std::vector<uint16_t>& words = map.Planes[static_cast<size_t>(plane)];
  const size_t width = map.Width;
  const size_t cells = std::min(words.size(), width * map.Height);
  for (size_t i = 0; i < cells; ++i) {
    if (range.Contains(words[i]))
      found.push_back({static_cast<int32_t>(i % width), static_cast<int32_t>(i / width), words[i]});
  }
  // A plane cut short by a damaged file reads as 0 for its missing cells, as the view shows them.
  if (range.Contains(0)) {
    for (size_t i = cells; i < width * map.Height; ++i)
      found.push_back({static_cast<int32_t>(i % width), static_cast<int32_t>(i / width), 0});
  }
  return found;
}

}  // namespace zentrova
