/*
 * Finds the game, copies the ini file into the work folder and collects the level names.
 */
#include "support/shareware_levels.hpp"

#include <algorithm>
#include <filesystem>
#include <regex>

namespace zentrova::testing {

void SharewareLevelsTest::SetUp() {
  game = GameDataDir();
  if (game.empty()) GTEST_SKIP() << "the shareware game files are not present";
  std::filesystem::copy_file(std::string(ZENTROVA_SOURCE_DIR) + "/Zentrova.ini", work.File("Zentrova.ini"));
  const std::regex numbered("LEVEL\\d\\d\\.CK1");
  for (const auto& entry : std::filesystem::directory_iterator(game)) {
    const std::string name = entry.path().filename().string();
    // The whole name must match: LEVEL01.CK1 is taken, LEVEL1.CK1 is not.
    if (std::regex_match(name, numbered)) levels.push_back(name);
  }
  // directory_iterator promises no order.
  std::sort(levels.begin(), levels.end());
}

}  // namespace zentrova::testing
