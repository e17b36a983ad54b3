#include "app/level_finder.hpp"

#include "base/text_helpers.hpp"

namespace zentrova {

std::vector<TFoundCell> FindInLevels(TViewerState& state, int plane, const TValueRange& range, bool allLevels,
                                     const TProgress& progress) {
  std::vector<TFoundCell> found;
  auto search = [&] {
    if (!state.CurrentMap) return;
    const std::string name = CurrentLevelFileName(state);
    for (const TCellMatch& cell : FindCells(*state.CurrentMap, plane, range))
      found.push_back({state.LevelNumber, name, plane, cell});
  };
  if (allLevels) {
    ForEveryLevel(state, search, progress);
  } else {
    search();
    if (progress) progress(1, 1);
  }
  return found;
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
