// Where a tile or an info value is used in the level on display or in every level of the game, as
// zentrova-cli find and the view's find key ask it: each level through the level road.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/level_road.hpp"
#include "app/viewer_state.hpp"
#include "level/cell_search.hpp"

namespace zentrova {

struct TFoundCell {
  int32_t LevelNumber = -1;  // -1 for the level opened by a name that is no numbered level
  std::string LevelFile;     // its name, as F1 shows it
  int Plane = TILE_PLANE;
  TCellMatch Cell;
};

// Tells found of every cell, in level order and each level's row by row, as it is found: a search
// of a hundred levels of every value holds none of them. With allLevels the levels are loaded in turn
// and the one shown before is loaded again afterwards; progress hears of every level tried.
void FindInLevels(TViewerState& state, int plane, const TValueRange& range, bool allLevels,
                  const std::function<void(const TFoundCell&)>& found, const TProgress& progress = nullptr);

// "LEVEL01.CK1 12 5 0 0x008F 143": the level file, x, y, plane, the value in hexadecimal and decimal.
std::string FoundCellLine(const TFoundCell& found);

// What the view's find key asks for: "143" or "t 143" a tile, "v $2B" an info value, either with a
// range ("t 600-610", "v 0x20-0x2F").
struct TFindQuery {
  int Plane = TILE_PLANE;
  TValueRange Range;
};
// None for a text that is no such query.
std::optional<TFindQuery> ParseFindQuery(std::string_view text);

}  // namespace zentrova
