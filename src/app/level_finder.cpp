/*
 * Runs a cell search over one level or all of them and hands each match to a callback, and
 * converts between text and the search's query and results. The search reads the state's current
 * map anew each time ForEachLevel calls it.
 */
#include "app/level_finder.hpp"

#include "base/text_helpers.hpp"

namespace zentrova {

void FindInLevels(TViewerState& state, int plane, const TValueRange& range, bool allLevels,
                  const std::function<void(const TFoundCell&)>& found, const TProgress& progress) {
  auto search = [&] {
    if (!state.CurrentMap) return true;
    // One TFoundCell serves the whole level and only its match changes, so a callback that keeps a
    // result must copy it.
    TFoundCell cell{
        .LevelNumber = state.LevelNumber, .LevelFile = CurrentLevelName(state), .Plane = plane, .Cell = {}};
    for (const TCellMatch& match : FindCells(*state.CurrentMap, plane, range)) {
      cell.Cell = match;
      found(cell);
    }
    return true;
  };
  ForEachLevel(state, allLevels, search, progress);
}

std::string FoundCellLine(const TFoundCell& found) {
  return found.LevelFile + " " + std::to_string(found.Cell.X) + " " + std::to_string(found.Cell.Y) + " " +
         std::to_string(found.Plane) + " 0x" + FormatHex(found.Cell.Value, 4) + " " +
         std::to_string(found.Cell.Value);
}

std::optional<TFindQuery> ParseFindQuery(std::string_view text) {
  auto trim = [](std::string_view t) {
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    return t;
  };
  text = trim(text);
  TFindQuery query;
  // The letter is optional and the space after it too: "v $2B" and "v$2B" both leave "$2B" for the
  // info plane, while "143" keeps the tile plane.
  if (!text.empty() &&
      (text.front() == 't' || text.front() == 'T' || text.front() == 'v' || text.front() == 'V')) {
    query.Plane = text.front() == 'v' || text.front() == 'V' ? INFO_PLANE : TILE_PLANE;
    text = trim(text.substr(1));
  }
  std::optional<TValueRange> range = ParseValueRange(text);
  if (!range) return std::nullopt;
  query.Range = *range;
  return query;
}

}  // namespace zentrova
