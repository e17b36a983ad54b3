// The README's example of an extension alias, run as a person would copy it: a mod of the demo game
// whose files end in .MOD loads with the game's rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/run_program.hpp"
#include "support/temp_dir.hpp"
#include "tools/demo_game.hpp"

namespace zentrova {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The first block of indented lines after the heading that names the section, without the indent.
std::string FirstExampleUnder(const std::string& text, const std::string& heading) {
  std::istringstream in(text.substr(std::min(text.find(heading), text.size())));
  std::string example;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("    ", 0) == 0) {
      example += line.substr(4) + "\n";
    } else if (!example.empty()) {
      break;
    }
  }
  return example;
}

TEST(AliasExample, TheReadmesExampleShowsAModWithTheRulesOfItsGame) {
  const std::string example =
      FirstExampleUnder(ReadText(std::string(ZENTROVA_SOURCE_DIR) + "/README.md"), "### [ALIAS]");
  ASSERT_NE(example.find("[ALIAS]"), std::string::npos) << example;
  testing::TempDir root;
  WriteDemoGame(root.File("mod"));
  for (const fs::directory_entry& entry : fs::directory_iterator(root.File("mod"))) {
    if (entry.path().extension() == ".CK1")
      fs::rename(entry.path(), fs::path(entry.path()).replace_extension(".MOD"));
  }
  fs::create_directory(root.File("work"));
  fs::rename(root.File("mod/Zentrova.ini"), root.File("work/Zentrova.ini"));
  std::ofstream(root.File("work/Zentrova.ini"), std::ios::app) << "\n" << example;

  testing::ProgramResult result =
      testing::RunProgram(ZENTROVA_CLI_PATH, {"info", root.File("mod/LEVEL01.MOD")}, root.File("work"));
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err.find("Unsupported game extension"), std::string::npos) << result.err;
  const std::string log = ReadText(root.File("work/log.txt"));
  EXPECT_NE(log.find("Tile graphics loaded. "), std::string::npos) << log;
  EXPECT_NE(log.find("Info value 1 uses sprite number "), std::string::npos) << "the game's sprite section\n"
                                                                             << log;
}

}  // namespace
}  // namespace zentrova
