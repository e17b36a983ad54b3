// zentrova-cli find on the shareware game, every line checked against the level files read here on
// their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/level_words.hpp"
#include "support/run_program.hpp"
#include "support/shareware_levels.hpp"
#include "support/temp_dir.hpp"

namespace zentrova {
namespace {

namespace fs = std::filesystem;

// Runs the find subcommand as a child process and compares its complete output with lines built
// here from the level files' words. The fixture's Expected method scans one plane of the given
// levels for a range of values, and the tests use it both for searches with hits and to prove that
// a search has none. Hits end with status 0, no hits with status 1 and a message on standard
// error, and wrong arguments with status 2. Only the usage test does without the game files.
testing::ProgramResult Cli(const std::vector<std::string>& arguments, const std::string& workingDirectory) {
  return testing::RunProgram(ZENTROVA_CLI_PATH, arguments, workingDirectory);
}

// Pads to four upper-case digits, so 143 becomes 008F. A 16-bit value never needs more than four,
// which fits the buffer with its final zero.
std::string Hex4(uint16_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", value);
  return text;
}

class FindOnTheGame : public testing::SharewareLevelsTest {
 protected:
  // The lines find must print for these level files, made from their words.
  std::string Expected(const std::vector<std::string>& files, size_t plane, uint16_t low, uint16_t high) {
    // Files come in the given order, then rows from the top, then cells from the left; the program
    // must print in the same order because the texts are compared whole. Value 143 at x 5, y 3 of
    // plane 0 in level 1 would read "LEVEL01.CK1 5 3 0 0x008F 143".
    std::string lines;
    for (const std::string& name : files) {
      const testing::TLevelWords level = testing::ReadLevelWords(game + "/" + name);
      // EXPECT and not ASSERT, since a fatal assertion can only stand in a function that returns
      // void.
      EXPECT_GT(level.width, 0) << name;
      for (int32_t y = 0; y < level.height; ++y) {
        for (int32_t x = 0; x < level.width; ++x) {
          const uint16_t v = level.Cell(plane, x, y);
          // Both ends belong to the range, so a single value is searched with low equal to high.
          if (v < low || v > high) continue;
          lines += name + " " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(plane) +
                   " 0x" + Hex4(v) + " " + std::to_string(v) + "\n";
        }
      }
    }
    return lines;
  }
};

TEST_F(FindOnTheGame, EveryCellWhereTheTileOrValueIsUsed) {
  ASSERT_EQ(levels.size(), 19u);
  struct Case {
    std::string level;
    std::vector<std::string> options;
    size_t plane;
    uint16_t low, high;
  };
  // The options cover decimal, $ and 0x notation, single values and ranges, and --all on either
  // side of the search. $8F is 143, so the first two cases look for the same tile, once in one
  // level and once in all.
  const Case cases[] = {
      {"LEVEL01.CK1", {"--tile", "143"}, 0, 143, 143},
      {"LEVEL01.CK1", {"--tile", "$8F", "--all"}, 0, 143, 143},
      {"LEVEL13.CK1", {"--value", "1-4"}, 1, 1, 4},
      {"LEVEL02.CK1", {"--value", "23"}, 1, 23, 23},
      {"LEVEL90.CK1", {"--all", "--value", "0x20-0x30"}, 1, 0x20, 0x30},
      {"LEVEL16.CK1", {"--tile", "600-610", "--all"}, 0, 600, 610},
      {"LEVEL13.CK1", {"--value", "255", "--all"}, 1, 255, 255},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments{"find", game + "/" + c.level};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const bool all = std::find(c.options.begin(), c.options.end(), "--all") != c.options.end();
    const std::string expected =
        Expected(all ? levels : std::vector<std::string>{c.level}, c.plane, c.low, c.high);
    // An empty expectation would belong to the other outcome, status 1 with a message, which the
    // next test covers.
    ASSERT_FALSE(expected.empty()) << c.options[0] << " " << c.options[1] << ": a case that finds something";
    testing::ProgramResult result = Cli(arguments, work.Path());
    EXPECT_EQ(result.status, 0) << c.level << " " << c.options[1] << ": " << result.err;
    EXPECT_EQ(result.out, expected) << c.level << " " << c.options[1];
  }
}

TEST_F(FindOnTheGame, NothingFoundEndsWithStatusOneAndSaysWhere) {
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  // The messages repeat the range in hexadecimal and decimal, and name either the one level or the
  // whole game.
  const Case cases[] = {
      {{"find", game + "/LEVEL01.CK1", "--value", "0x20-0x30"},
       "Info value 0x0020-0x0030 (32-48) is used nowhere in LEVEL01.CK1.\n"},
      {{"find", game + "/LEVEL01.CK1", "--tile", "611-65535", "--all"},
       "Tile 0x0263-0xFFFF (611-65535) is used nowhere in the levels of this game.\n"},
  };
  // Five arguments mean that --all is present, so the count runs over all levels instead of level
  // 1 alone.
  for (const Case& c : cases) {
    // An independent count first: the case must really find nothing.
    ASSERT_EQ(Expected(c.arguments.size() > 4 ? levels : std::vector<std::string>{"LEVEL01.CK1"},
                       c.arguments[2] == "--tile" ? 0 : 1, c.arguments[2] == "--tile" ? 611 : 0x20,
                       c.arguments[2] == "--tile" ? 65535 : 0x30),
              "");
    testing::ProgramResult result = Cli(c.arguments, work.Path());
    EXPECT_EQ(result.status, 1) << c.message;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.message);
  }
}

TEST(FindCommand, UsageErrorsEndWithStatusTwo) {
  testing::TempDir work;
  work.Write("LEVEL01.CK1", std::string("never read"));
  const std::string level = work.File("LEVEL01.CK1");
  // Each call breaks one rule: 70000 does not fit into 16 bits, 9-3 runs backwards and 1x has a
  // character left over after the number.
  const std::vector<std::vector<std::string>> wrong{
      {"find", level},                                 // neither --tile nor --value
      {"find", level, "--tile", "1", "--value", "2"},  // both
      {"find", level, "--tile"},
      {"find", level, "--tile", "1x"},
      {"find", level, "--tile", "9-3"},
      {"find", level, "--value", "70000"},
      {"find", "--tile", "1"},                       // no level
      {"find", level, "--tile", "1", "--combined"},  // an option of export-level
      {"info", level, "--tile", "1"},
  };
  for (const std::vector<std::string>& arguments : wrong) {
    testing::ProgramResult result = Cli(arguments, work.Path());
    std::string line;
    for (const std::string& a : arguments) line += a + " ";
    EXPECT_EQ(result.status, 2) << line;
    EXPECT_NE(result.err.find("Usage:"), std::string::npos) << line;
  }
  EXPECT_FALSE(fs::exists(work.File("log.txt")));
}

}  // namespace
}  // namespace zentrova
