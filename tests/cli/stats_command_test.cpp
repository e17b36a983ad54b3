// zentrova-cli stats on the shareware game, every count checked against the level files read here
// on their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>

#include "support/level_words.hpp"
#include "support/run_program.hpp"
#include "support/shareware_levels.hpp"
#include "support/temp_dir.hpp"

namespace zentrova {
namespace {

namespace fs = std::filesystem;

// Runs the stats subcommand as a program of its own and compares what it prints with counts made a
// second way from the level words. ParseCsv turns printed rows into a map keyed by kind and value,
// and Expected builds a map of the same shape, so a row can be checked as one string. The text and
// quoting tests take their numbers from Expected too. The usage test needs no game files.
constexpr int GAME_TILES = 611;  // the tiles of Commander Keen 1

testing::ProgramResult Cli(const std::vector<std::string>& arguments, const std::string& workingDirectory) {
  return testing::RunProgram(ZENTROVA_CLI_PATH, arguments, workingDirectory);
}

// kind and value -> "cells,level_count,levels", as the rows of --csv give them.
using Rows = std::map<std::pair<std::string, int>, std::string>;

// The first line goes out through header. The line "tile,143,0x008F,612,1,LEVEL01.CK1" becomes the
// key {tile, 143} with the text "612,1,LEVEL01.CK1", after 0x008F has been checked to be 143 as
// well.
Rows ParseCsv(const std::string& text, std::string& header) {
  Rows rows;
  std::istringstream in(text);
  std::getline(in, header);
  for (std::string line; std::getline(in, line);) {
    std::smatch match;
    EXPECT_TRUE(std::regex_match(line, match, std::regex("(tile|info),(\\d+),0x([0-9A-F]{4}),(.*)"))) << line;
    const int value = std::stoi(match[2]);
    EXPECT_EQ(std::stoi(match[3], nullptr, 16), value) << line;
    // emplace leaves an existing entry alone and returns false, which is how a value listed twice
    // shows up.
    EXPECT_TRUE(rows.emplace(std::make_pair(match[1].str(), value), match[4].str()).second)
        << "twice: " << line;
  }
  return rows;
}

// The members game, levels and work, which the tests below use, come from the base class.
class StatsOnTheGame : public testing::SharewareLevelsTest {
 protected:
  // The rows stats --csv must give for these level files, counted from their words.
  Rows Expected(const std::vector<std::string>& files) {
    // For each value, the cells summed over the files and the names of the files that hold it, in
    // the order given.
    std::map<std::pair<std::string, int>, std::pair<int64_t, std::vector<std::string>>> counts;
    for (const std::string& name : files) {
      const testing::TLevelWords level = testing::ReadLevelWords(game + "/" + name);
      EXPECT_GT(level.width, 0) << name;
      // Counted per level first, so that a level's name is added once for a value, however many
      // cells hold it.
      std::map<std::pair<std::string, int>, int64_t> here;
      for (int32_t y = 0; y < level.height; ++y) {
        for (int32_t x = 0; x < level.width; ++x) {
          ++here[{"tile", level.Cell(0, x, y)}];
          // An info value of 0 gets no row, while tile 0 is counted like the others.
          if (level.Cell(1, x, y) != 0) ++here[{"info", level.Cell(1, x, y)}];
        }
      }
      for (const auto& [key, cells] : here) {
        counts[key].first += cells;
        counts[key].second.push_back(name);
      }
    }
    // The subscript creates a missing entry with zero cells and no names, and leaves counted ones
    // as they are. Such a tile's row reads "0,0,".
    for (int t = 0; t < GAME_TILES; ++t) counts[{"tile", t}];  // a tile used nowhere: 0 cells
    Rows rows;
    for (const auto& [key, use] : counts) {
      std::string names;
      for (const std::string& name : use.second) names += (names.empty() ? "" : " ") + name;
      rows[key] = std::to_string(use.first) + "," + std::to_string(use.second.size()) + "," + names;
    }
    return rows;
  }
};

TEST_F(StatsOnTheGame, CsvRowsCountEveryTileAndInfoValueAndTheTilesUsedNowhere) {
  ASSERT_EQ(levels.size(), 19u);
  struct Case {
    std::string level;
    bool all;
  };
  for (const Case& c : {Case{"LEVEL01.CK1", false}, Case{"LEVEL12.CK1", false}, Case{"LEVEL90.CK1", false},
                        Case{"LEVEL05.CK1", true}}) {
    std::vector<std::string> arguments{"stats", game + "/" + c.level, "--csv"};
    if (c.all) arguments.push_back("--all");
    testing::ProgramResult result = Cli(arguments, work.Path());
    ASSERT_EQ(result.status, 0) << c.level << ": " << result.err;
    std::string header;
    const Rows rows = ParseCsv(result.out, header);
    EXPECT_EQ(header, "kind,value,hex,cells,level_count,levels");
    const Rows expected = Expected(c.all ? levels : std::vector<std::string>{c.level});
    // The loop below looks up only expected rows, so the sizes must agree to rule out extra ones.
    EXPECT_EQ(rows.size(), expected.size()) << c.level;
    for (const auto& [key, row] : expected) {
      auto found = rows.find(key);
      ASSERT_NE(found, rows.end()) << c.level << ": no row for " << key.first << " " << key.second;
      EXPECT_EQ(found->second, row) << c.level << ": " << key.first << " " << key.second;
    }
  }
}

TEST_F(StatsOnTheGame, TheTextNamesTheLevelsTheCountsAndTheTilesUsedNowhere) {
  testing::ProgramResult result = Cli({"stats", game + "/LEVEL01.CK1", "--all"}, work.Path());
  ASSERT_EQ(result.status, 0) << result.err;
  const Rows expected = Expected(levels);
  int64_t unused = 0;
  // The match is anchored at the start: "0,0," counts as unused, "10,1,..." does not.
  for (const auto& [key, row] : expected) unused += key.first == "tile" && row.rfind("0,", 0) == 0;
  std::istringstream in(result.out);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0], "19 levels: 1-16, 80, 81, 90");
  EXPECT_EQ(lines[1], "611 tiles in the game");
  EXPECT_EQ(lines[3], "tile              cells  levels");
  // Each value line against the count: "0x008F    143       612  1-16, 80".
  size_t checked = 0;
  // Tile and info lines look alike and may share a number, so the heading passed last decides
  // which count applies.
  std::string kind = "tile";
  for (const std::string& line : lines) {
    if (line.rfind("info value", 0) == 0) kind = "info";
    std::smatch match;
    if (!std::regex_match(line, match, std::regex("0x[0-9A-F]{4} +(\\d+) +(\\d+)  (.+)"))) continue;
    // The first group is the decimal value. A printed value that was not counted makes at() throw.
    const std::string& row = expected.at({kind, std::stoi(match[1])});
    EXPECT_EQ(row.substr(0, row.find(',')), match[2].str()) << line;
    ++checked;
  }
  // Headings and other lines are skipped above, so this total is what catches value lines that are
  // missing or no longer match the pattern.
  EXPECT_EQ(checked, expected.size() - unused) << "a line per value used";
  auto nowhere = std::find(lines.begin(), lines.end(),
                           "Tiles of the game used nowhere: " + std::to_string(unused) + " of 611");
  EXPECT_NE(nowhere, lines.end()) << result.out.substr(result.out.size() - 300);
}

// A level opened by a name of its own is named by it, and a comma or quote in it stays one field.
TEST_F(StatsOnTheGame, ANameWithACommaOrQuoteIsOneCsvField) {
  testing::TempDir copy;
  for (const auto& entry : fs::directory_iterator(game))
    fs::copy_file(entry.path(), copy.File(entry.path().filename()));
  // Same content as LEVEL05.CK1, so the counts of that level apply to the odd name.
  fs::copy_file(game + "/LEVEL05.CK1", copy.File("my \"odd\", level.CK1"));
  testing::ProgramResult result = Cli({"stats", copy.File("my \"odd\", level.CK1"), "--csv"}, work.Path());
  ASSERT_EQ(result.status, 0) << result.err;
  const Rows expected = Expected({"LEVEL05.CK1"});
  std::istringstream in(result.out);
  std::string line;
  std::getline(in, line);
  size_t used = 0;
  while (std::getline(in, line)) {
    // Zero cells in zero levels. Tile 0 in use is not caught, as its value is followed by
    // ",0x0000".
    if (line.find(",0,0,") != std::string::npos) continue;  // used nowhere
    const std::string field = ",1,\"my \"\"odd\"\", level.CK1\"";
    // The minimum keeps the unsigned subtraction from wrapping on a line shorter than the field.
    EXPECT_EQ(line.substr(line.size() - std::min(line.size(), field.size())), field) << line;
    ++used;
  }
  size_t counted = 0;
  for (const auto& [key, row] : expected) counted += row.rfind("0,", 0) != 0;
  EXPECT_EQ(used, counted);
}

TEST(StatsCommand, UsageErrorsEndWithStatusTwo) {
  testing::TempDir work;
  work.Write("LEVEL01.CK1", std::string("never read"));
  const std::string level = work.File("LEVEL01.CK1");
  // The first element spells out its type because the loop cannot deduce one from nested braces.
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{"stats"},
                                                    {"stats", level, "x"},
                                                    {"stats", level, "--tile", "3"},
                                                    {"stats", level, "--csv", "yes"},
                                                    {"find", level, "--tile", "1", "--csv"}}) {
    testing::ProgramResult result = Cli(arguments, work.Path());
    EXPECT_EQ(result.status, 2) << arguments.back();
    EXPECT_NE(result.err.find("Usage:"), std::string::npos) << arguments.back();
  }
}

}  // namespace
}  // namespace zentrova
