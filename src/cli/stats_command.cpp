#include <cstdio>
#include <iostream>

#include "app/commands.hpp"
#include "app/level_stats.hpp"
#include "base/text_helpers.hpp"
#include "cli/commands.hpp"
#include "cli/headless_run.hpp"
#include "cli/progress_line.hpp"

namespace zentrova::cli {

namespace {

// "1-16, 80, 81, 90": runs of three or more numbered levels as ranges; a level opened by a name
// that is no numbered level by its name.
std::string LevelsText(const std::vector<TLevelName>& levels) {
  std::string text;
  for (size_t i = 0; i < levels.size();) {
    size_t last = i;
    while (levels[i].Number >= 0 && last + 1 < levels.size() &&
           levels[last + 1].Number == levels[last].Number + 1)
      ++last;
    if (!text.empty()) text += ", ";
    if (levels[i].Number < 0) {
      text += levels[i].File;
      last = i;
    } else if (last - i >= 2) {
      text += std::to_string(levels[i].Number) + "-" + std::to_string(levels[last].Number);
    } else {
      text += std::to_string(levels[i].Number);
      last = i;
    }
    i = last + 1;
  }
  return text;
}

// "5-7, 12": runs of values as ranges.
std::string ValuesText(const std::vector<uint16_t>& values) {
  std::string text;
  for (size_t i = 0; i < values.size();) {
    size_t last = i;
    while (last + 1 < values.size() && values[last + 1] == values[last] + 1) ++last;
    text += (text.empty() ? "" : ", ") + std::to_string(values[i]) +
            (last > i ? "-" + std::to_string(values[last]) : std::string());
    i = last + 1;
  }
  return text;
}

// The value in hexadecimal and decimal, its cells, its levels: "0x008F    143       612  1-16, 80".
constexpr const char* COLUMNS = "%-13s %9s  %s\n";

std::string UseLine(uint16_t value, const TValueUse& use) {
  char columns[64];
  std::snprintf(columns, sizeof columns, "0x%04X %6u %9lld  ", value, unsigned{value},
                static_cast<long long>(use.Cells));
  return columns + LevelsText(use.Levels) + "\n";
}

std::string StatsText(const TLevelStats& stats) {
  std::string text = std::to_string(stats.Levels.size()) +
                     (stats.Levels.size() == 1 ? " level: " : " levels: ") + LevelsText(stats.Levels) + "\n" +
                     std::to_string(stats.TileCount) + " tiles in the game\n";
  char heading[64];
  std::snprintf(heading, sizeof heading, COLUMNS, "tile", "cells", "levels");
  text += std::string("\n") + heading;
  for (const auto& [tile, use] : stats.Tiles) text += UseLine(tile, use);
  std::snprintf(heading, sizeof heading, COLUMNS, "info value", "cells", "levels");
  text += std::string("\n") + heading;
  for (const auto& [value, use] : stats.InfoValues) text += UseLine(value, use);
  const std::vector<uint16_t> unused = stats.UnusedTiles();
  text += "\nTiles of the game used nowhere: " + std::to_string(unused.size()) + " of " +
          std::to_string(stats.TileCount) + (unused.empty() ? "" : "\n" + ValuesText(unused)) + "\n";
  return text;
}

// A field as CSV readers take it: quoted, its quotes doubled, when it holds a comma, quote or line
// break (a level opened by a name of the user's choosing may).
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

std::string CsvRow(const char* kind, uint16_t value, const TValueUse& use) {
  std::string files;
  for (const TLevelName& level : use.Levels) files += (files.empty() ? "" : " ") + level.File;
  return std::string(kind) + "," + std::to_string(value) + ",0x" + FormatHex(value, 4) + "," +
         std::to_string(use.Cells) + "," + std::to_string(use.Levels.size()) + "," + CsvField(files) + "\n";
}

// One row per value used and per tile of the game used nowhere (0 cells), tiles first.
std::string StatsCsv(const TLevelStats& stats) {
  std::map<uint16_t, TValueUse> tiles = stats.Tiles;
  for (uint16_t tile : stats.UnusedTiles()) tiles[tile];
  std::string text = "kind,value,hex,cells,level_count,levels\n";
  for (const auto& [tile, use] : tiles) text += CsvRow("tile", tile, use);
  for (const auto& [value, use] : stats.InfoValues) text += CsvRow("info", value, use);
  return text;
}

}  // namespace

int RunStats(const TCliOptions& options) {
  THeadlessRun run(options);
  if (std::optional<int> status = run.StartWithoutView(options.positional[0])) return *status;
  TProgressLine progress;
  TLevelStats stats = CountInLevels(run.State(), options.all, [&](int32_t done, int32_t total) {
    if (options.all) progress.Show(CountText(done, total, "level") + " counted");
  });
  progress.End();
  std::cout << (options.csv ? StatsCsv(stats) : StatsText(stats));
  return EXIT_DONE;
}

}  // namespace zentrova::cli
