// Where a tile or an info value is used in a level and how often: the cells of plane 0 or plane 1
// whose value lies in a range, the count of cells per value, and the ranges as a person writes them
// ("143", "$20-$2F").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "level/vorticon_map.hpp"

namespace zentrova {

// The planes a search looks at: the tiles and the info values.
inline constexpr int TILE_PLANE = 0, INFO_PLANE = 1;

struct TValueRange {
  uint16_t Low = 0, High = 0;

  bool Contains(uint16_t value) const { return value >= Low && value <= High; }
  bool operator==(const TValueRange&) const = default;
};

// "N" or "N-M", each a decimal, "$" or "0x" hexadecimal 16-bit value, M not below N; none for
// anything else.
std::optional<TValueRange> ParseValueRange(std::string_view text);
// "143" or "143-150", "0x008F" or "0x008F-0x0096", as messages name a range.
std::string RangeText(const TValueRange& range, bool hex = false);

struct TCellMatch {
  int32_t X = 0, Y = 0;
  uint16_t Value = 0;

  bool operator==(const TCellMatch&) const = default;
};

// The cells of the map (inside Width x Height; words a plane holds beyond them are no cells) whose
// value on the plane is in range, row by row from the top. A plane the level does not have holds no
// values: nothing is found there, not even 0.
std::vector<TCellMatch> FindCells(const TVorticonMap& map, int plane, const TValueRange& range);

// How many of those cells hold each value: 65536 counts, by value; empty for a plane the level does
// not have.
std::vector<uint32_t> CountValues(const TVorticonMap& map, int plane);

}  // namespace zentrova
