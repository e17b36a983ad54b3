/*
 * Checks the mapping between level numbers and file names in both directions, and the level list
 * built from the game directory. Both directions consult the aliases in state.Config, so the tests
 * change an alias between calls and ask again. The last test needs real game files and is skipped
 * without them.
 */
#include "level/level_names.hpp"

#include <gtest/gtest.h>

#include "app/level_road.hpp"
#include "support/temp_dir.hpp"

namespace zentrova {
namespace {

class LevelNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state.Config.Init();
    state.GameExt = ".CK2";
    state.GameDir = dir.Path() + "/";
  }
  testing::TempDir dir;
  TViewerState state;
};

TEST_F(LevelNamesTest, PrefixComesFromTheConfiguration) {
  EXPECT_EQ(LevelFileName(state.Config, state.GameExt, 3), "LEVEL03.CK2");
  // The alias key is the prefix setting joined to the extension. Its lower-case value still comes
  // out as MAP03.CK2.
  state.Config.SetString("ALIAS", "level_prefix.CK2", "map");
  EXPECT_EQ(LevelFileName(state.Config, state.GameExt, 3), "MAP03.CK2");
}

TEST_F(LevelNamesTest, ParseLevelNumberIgnoresCaseAndFollowsAliases) {
  EXPECT_EQ(ParseLevelNumber(state.Config, state.GameExt, "/games/keen/level12.ck2"), 12);
  EXPECT_EQ(ParseLevelNumber(state.Config, state.GameExt, "/games/keen/LEVEL99.CK2"), 99);
  EXPECT_EQ(ParseLevelNumber(state.Config, state.GameExt, "/games/keen/MYLEVEL.CK2"), std::nullopt);
  // One digit is not enough: the number has to be written with two, as in LEVEL01.
  EXPECT_EQ(ParseLevelNumber(state.Config, state.GameExt, "/games/keen/LEVEL1.CK2"), std::nullopt);
  // The alias leads from the level name to the custom file, so parsing has to follow it backwards,
  // again ignoring case.
  state.Config.SetString("ALIAS", "LEVEL05.CK2", "CUSTOM.LVL");
  EXPECT_EQ(ParseLevelNumber(state.Config, state.GameExt, "custom.lvl"), 5);
}

TEST_F(LevelNamesTest, LevelListHoldsOnlyLevelsThatOpen) {
  dir.Write("LEVEL01.CK2", std::string("x"));
  dir.Write("level80.ck2", std::string("x"));
  BuildLevelList(state);
  ASSERT_EQ(state.LevelList.size(), 100u);
  EXPECT_EQ(state.LevelList[1], "LEVEL01.CK2");
  // The list keeps the generated upper-case name, although the file on disk is written in lower
  // case.
  EXPECT_EQ(state.LevelList[80], "LEVEL80.CK2");
  // The index is the level number, so levels that do not open stay as empty strings: 100 slots
  // less the 2 files.
  EXPECT_EQ(std::count(state.LevelList.begin(), state.LevelList.end(), ""), 98);
}

}  // namespace
}  // namespace zentrova

namespace zentrova {
namespace {

TEST(LevelNames, TheSharewareGameHasNineteenLevels) {
  std::string game = testing::GameDataDir();
  if (game.empty()) GTEST_SKIP() << "the shareware game files are not present";
  TViewerState state;
  state.Config.Init();
  state.GameDir = game + "/";
  state.GameExt = ".CK1";
  BuildLevelList(state);
  std::vector<int> present;
  for (int n = 0; n < 100; ++n) {
    if (!state.LevelList[n].empty()) present.push_back(n);
  }
  EXPECT_EQ(present, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 80, 81, 90}));
}

}  // namespace
}  // namespace zentrova
