// zentrova-cli info, run as a user runs it: the real program in a working directory of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "support/run_program.hpp"
#include "support/temp_dir.hpp"
#include "support/vorticons_game_builder.hpp"
#include "tools/demo_game.hpp"

namespace zentrova {
namespace {

namespace fs = std::filesystem;

// Checks the info command by its exit status, its two output streams and the log.txt it leaves in
// the working directory. Tests on the shareware levels are skipped without the game data; the
// others build a demo game, small Keen 2 and Keen 3 folders or broken level files in a temporary
// folder. A later run in the same folder is expected to replace the log, so it has to be read
// before the next run whenever both are needed.
testing::ProgramResult Cli(const std::vector<std::string>& arguments, const std::string& workingDirectory) {
  return testing::RunProgram(ZENTROVA_CLI_PATH, arguments, workingDirectory);
}

// Binary mode leaves the log's \r\n line ends as they are. A missing file reads as empty text, so
// a search for a line in it fails.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The shared game folder is only read; runs happen in the work folder, where their logs go. A skip
// in SetUp keeps the test body from running.
class GameData : public ::testing::Test {
 protected:
  void SetUp() override {
    game = testing::GameDataDir();
    if (game.empty()) GTEST_SKIP() << "the shareware game files are not present";
  }
  std::string game;
  testing::TempDir work;
};

TEST_F(GameData, InfoPrintsTheLevelInformationOfLevelOne) {
  testing::ProgramResult result = Cli({"info", game + "/LEVEL01.CK1"}, work.Path());
  ASSERT_EQ(result.status, 0) << result.err;
  // The figures hang together: 120 x 21 cells of 2 bytes are 5040 bytes a plane, and 40 x 25 units
  // of 8 pixels are 320 x 200.
  EXPECT_EQ(result.out,
            "Level 1:\tLEVEL01.CK1\n\nMap Size:\t120 x 21\nPlane Size:\t5040 x 2\n\n--- TED variables ---\n"
            "View Origin:\t0, 0\nViewport Size:\t40 x 25 (320 x 200 pixels)\n");
  std::string log = ReadText(work.File("log.txt"));
  EXPECT_NE(log.find("\r\nGame dir = " + game + "/\r\n"), std::string::npos);
  EXPECT_NE(log.find("Attempting to detect compression type of \"LEVEL01.CK1\" ... RLEW compressed.\r\n"),
            std::string::npos);
  // The closing line shows that the log was finished and not cut off.
  EXPECT_NE(log.find("\r\n\r\nClosed: "), std::string::npos);
}

TEST_F(GameData, EveryLevelLoadsAlsoFromALowerCaseCopy) {
  fs::create_directory(work.File("game"));
  std::vector<std::string> levels;
  for (const fs::directory_entry& entry : fs::directory_iterator(game)) {
    std::string name = entry.path().filename().string();
    std::string lower = name;
    // Going through unsigned char matters, as tolower is undefined for negative values.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    fs::copy_file(entry.path(), work.File("game/" + lower));
    // The name is kept as the game spells it and later asked for in the lower-case folder too, so
    // the program must find a file whose case differs.
    if (name.rfind("LEVEL", 0) == 0) levels.push_back(name);
  }
  // Without this count the loop below would pass on a folder with no levels.
  ASSERT_EQ(levels.size(), 19u);
  for (const std::string& name : levels) {
    for (const std::string& dir : {game, work.File("game")}) {
      testing::ProgramResult result = Cli({"info", dir + "/" + name}, work.Path());
      EXPECT_EQ(result.status, 0) << dir << "/" << name << ": " << result.err;
      // Searching backwards from position 0 tests for a beginning. "LEVEL01.CK1" has "01" at
      // position 5, read as 1, so the output must start with "Level 1:" and the name as it was
      // asked for, also for the lower-case copy.
      EXPECT_EQ(result.out.rfind("Level " + std::to_string(std::stoi(name.substr(5, 2))) + ":\t" + name, 0),
                0u)
          << result.out;
    }
  }
}

// The log without its two time stamps.
std::string LogBody(const std::string& path) {
  std::string log = ReadText(path);
  // From the first blank line to the last "Closed: ", which leaves out the opening stamp and the
  // closing one. If either is not found the whole log is returned.
  size_t start = log.find("\r\n\r\n"), end = log.rfind("Closed: ");
  return start == std::string::npos || end == std::string::npos ? log : log.substr(start, end - start);
}

// Renders and then asks for the information of the same level in the same folder; the two logs
// must agree apart from the time stamps.
TEST(InfoCommand, LoadsTheGraphicsAsTheViewerDoes) {
  testing::TempDir work;
  WriteDemoGame(work.Path());
  std::string level = work.File("LEVEL01.CK1");
  ASSERT_EQ(Cli({"render", level, work.File("frame.png")}, work.Path()).status, 0);
  std::string viewer = LogBody(work.File("log.txt"));
  ASSERT_EQ(Cli({"info", level}, work.Path()).status, 0);
  EXPECT_EQ(LogBody(work.File("log.txt")), viewer);
  // Two logs that both lack the graphics steps would be equal as well, so the steps are looked for
  // by name.
  for (const char* line : {"Starting graphics mode ... OK\r\n", "Trying to load game palette from ",
                           "Trying to load tile attributes ... OK\r\n", "Tile graphics loaded. ",
                           "Info value 1 uses sprite number 0\r\n", "Sprite graphics loading done.\r\n"}) {
    EXPECT_NE(viewer.find(line), std::string::npos) << line;
  }
}

// Registered Keen 2 and Keen 3 folders (built small) with the shipped configuration: the executable
// is recognised, its tile table extracted, and every object of the levels and of the world map gets
// its sprite, the values that stay numbers none.
TEST(InfoCommand, Keen2AndKeen3WorkOutOfTheBox) {
  for (const testing::TVorticonsGame& game : {testing::Keen2Game(), testing::Keen3Game()}) {
    // The extension begins with a dot and two letters, so ".CK2" leaves "2".
    const std::string digit = game.ext.substr(3);
    testing::TempDir work;
    fs::create_directory(work.File("game"));
    testing::WriteVorticonsGame(game, work.File("game/"));
    fs::copy_file(std::string(ZENTROVA_SOURCE_DIR) + "/Zentrova.ini", work.File("Zentrova.ini"));

    ASSERT_EQ(Cli({"info", work.File("game/LEVEL01" + game.ext)}, work.Path()).status, 0) << game.ext;
    std::string log = ReadText(work.File("log.txt"));
    std::string sprites = "Sprite section for level 1 is SPRITES.CK" + digit + "\r\n";
    // The lines are joined into one block and searched for as a whole: a missing object, another
    // order or an extra line for a value without a sprite breaks the match.
    for (const testing::TGameObject& object : game.levelObjects) {
      sprites += "Info value " + std::to_string(object.value) + " uses sprite number " +
                 std::to_string(object.sprite) + "\r\n";
    }
    sprites += "Sprite graphics loading done.\r\n";
    for (const std::string& lines : {"Checking " + game.exeName + "\r\n Recognized as KEEN" + digit +
                                         "_131\r\n  Extracted TILEINFO.CK" + digit + "\r\n\r\n",
                                     std::string("Trying to load tile attributes ... OK\r\n"), sprites}) {
      EXPECT_NE(log.find(lines), std::string::npos) << game.ext << ":\n" << lines << "\nin\n" << log;
    }

    // Level 80 is the world map, which has a sprite section of its own ending in .MAP. The log of
    // the first level was read before this run replaces it.
    ASSERT_EQ(Cli({"info", work.File("game/LEVEL80" + game.ext)}, work.Path()).status, 0) << game.ext;
    log = ReadText(work.File("log.txt"));
    std::string map = "Sprite section for level 80 is SPRITES.CK" + digit +
                      ".MAP\r\nInfo value 255 uses sprite number " + std::to_string(game.mapStart.sprite) +
                      "\r\nSprite graphics loading done.\r\n";
    EXPECT_NE(log.find(map), std::string::npos) << game.ext << ":\n" << log;
  }
}

// A Keen 3 mod as mods ship: the game's own executable and a patch script that patches the mod's tile
// table in at the table's place.
TEST(InfoCommand, AKeen3ModsPatchScriptBringsItsOwnTileTable) {
  const testing::TVorticonsGame game = testing::Keen3Game();
  testing::TempDir work;
  fs::create_directory(work.File("mod"));
  testing::WriteVorticonsGame(game, work.File("mod/"));
  fs::copy_file(std::string(ZENTROVA_SOURCE_DIR) + "/Zentrova.ini", work.File("Zentrova.ini"));
  // The script says tiles.tli while the file is TILES.TLI, so the name has to be found regardless
  // of case.
  work.Write("mod/K3MOD.PAT",
             std::string("%ext ck3\r\n%version 1.31\r\n%patchfile 0x198C8 tiles.tli\r\n%end\r\n"));
  work.Write("mod/TILES.TLI", testing::FixtureTileInfo(game.tileInfoRecords));
  ASSERT_EQ(Cli({"info", work.File("mod/LEVEL01.CK3")}, work.Path()).status, 0);
  std::string log = ReadText(work.File("log.txt"));
  // The table is first extracted from the executable and then replaced; the block pins that order.
  EXPECT_NE(log.find("Checking KEEN3.EXE\r\n Recognized as KEEN3_131\r\n  Extracted TILEINFO.CK3\r\n"
                     "  Replaced TILEINFO.CK3 with TILES.TLI, patched in by K3MOD.PAT\r\n\r\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("Trying to load tile attributes ... OK\r\n"), std::string::npos) << log;
}

TEST(InfoCommand, AnUnsupportedExtensionIsToldOnStandardError) {
  testing::TempDir work;
  WriteDemoGame(work.Path());
  // The bytes are those of a good level, so what goes wrong comes from the extension alone.
  fs::copy_file(work.File("LEVEL01.CK1"), work.File("LEVEL01.XYZ"));
  testing::ProgramResult result = Cli({"info", work.File("LEVEL01.XYZ")}, work.Path());
  EXPECT_EQ(result.status, 0) << "the level itself is shown";
  EXPECT_NE(result.err.find("Unsupported game extension: \".XYZ\""), std::string::npos) << result.err;
  EXPECT_NE(ReadText(work.File("log.txt")).find("ERROR: No tile graphics loaded!\r\n"), std::string::npos);
}

TEST(InfoCommand, HostileLevelFilesFailWithExitStatusOne) {
  testing::TempDir work;
  // The fixed seed gives the same noise on each run, so a failure can be repeated.
  std::mt19937 random(1234);
  std::vector<std::vector<uint8_t>> files;
  // Sizes 0 to 40, filled with one byte value, take in the empty file and files that end within
  // the header.
  for (size_t size = 0; size <= 40; ++size) files.push_back(std::vector<uint8_t>(size, 0x41));
  std::vector<uint8_t> noise(5000);
  for (uint8_t& b : noise) b = static_cast<uint8_t>(random());
  files.push_back(noise);
  // A valid header promising two planes of 20000 bytes in a 100-byte file: the question whether to
  // read it anyway is declined, as nobody is there to answer it.
  std::vector<uint8_t> promising{100, 0, 100, 0, 2, 0, 0, 0, 0, 0, 40, 0, 25, 0, 0x20, 0x4E};
  // The 16 header bytes are padded to 100, far short of the 40000 bytes that the two planes would
  // need.
  promising.resize(100, 0);
  files.push_back(promising);
  for (size_t i = 0; i < files.size(); ++i) {
    work.Write("LEVEL01.CK1", files[i]);
    testing::ProgramResult result = Cli({"info", work.File("LEVEL01.CK1")}, work.Path());
    EXPECT_EQ(result.status, 1) << "file " << i << ": " << result.out;
    EXPECT_NE(result.err.find("Couldn't load that level!"), std::string::npos) << "file " << i;
    // The first and the last place found are the same just when the message occurs once.
    EXPECT_EQ(result.err.find("Couldn't load that level!"), result.err.rfind("Couldn't load that level!"))
        << "said once: " << result.err;
    // A failed load must still end the log properly.
    EXPECT_NE(ReadText(work.File("log.txt")).find("Closed: "), std::string::npos) << "file " << i;
  }
}

// Status 2 stands for a command line that is not understood, here a missing command, a missing
// level, an unknown command and a bad answer; status 1 for a level that cannot be loaded.
TEST(InfoCommand, UsageErrorsAndHelp) {
  testing::TempDir work;
  EXPECT_EQ(Cli({}, work.Path()).status, 2);
  EXPECT_EQ(Cli({"info"}, work.Path()).status, 2);
  EXPECT_EQ(Cli({"frobnicate", "x"}, work.Path()).status, 2);
  EXPECT_EQ(Cli({"info", "x", "--answer", "maybe"}, work.Path()).status, 2);
  testing::ProgramResult help = Cli({"--help"}, work.Path());
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("zentrova-cli info LEVEL"), std::string::npos);
  EXPECT_EQ(Cli({"--version"}, work.Path()).out, "zentrova-cli 1.6\n");
  testing::ProgramResult missing = Cli({"info", work.File("NOPE.CK1")}, work.Path());
  EXPECT_EQ(missing.status, 1);
  // The runs above share this folder, so the check covers them too: none of them may have left a
  // log.
  EXPECT_FALSE(fs::exists(work.File("log.txt"))) << "a run that never finds its level writes no log";
}

}  // namespace
}  // namespace zentrova
