// zentrova-cli on a demo game made hostile: game files that are FIFOs end with the usual failure
// path (a hang would show as the test's timeout), and a window mode that cannot be set concerns only
// the commands that draw the view.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/image_fixtures.hpp"
#include "support/run_program.hpp"
#include "support/temp_dir.hpp"
#include "tools/demo_game.hpp"

namespace zentrova {
namespace {

namespace fs = std::filesystem;

class HostileGame : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteDemoGame(game);
    fs::create_directory(work.File("out"));
  }
  testing::ProgramResult Cli(const std::vector<std::string>& arguments) {
    return testing::RunProgram(ZENTROVA_CLI_PATH, arguments, game);
  }
  void MakeFifo(const std::string& name) {
    fs::remove(game + "/" + name);
    ASSERT_EQ(mkfifo((game + "/" + name).c_str(), 0600), 0) << name;
  }

  testing::TempDir work;
  const std::string game = work.File("game");
};

TEST_F(HostileGame, ALevelFileThatIsAFifoIsNotAFile) {
  MakeFifo("LEVEL02.CK1");
  const std::string level = game + "/LEVEL02.CK1";
  for (const std::vector<std::string>& command : {std::vector<std::string>{"info", level},
                                                  {"export-level", level, "--out", work.File("out")},
                                                  {"save-tileset", level, work.File("out/tiles.png")}}) {
    testing::ProgramResult result = Cli(command);
    EXPECT_EQ(result.status, 1) << command[0];
    EXPECT_EQ(result.err, "Error: Couldn't load that level!\n" + level + ": not a file\n") << command[0];
  }
  EXPECT_TRUE(fs::is_empty(work.File("out")));
}

// Each game file in turn is a FIFO: loading goes on without it, as when the file is missing.
TEST_F(HostileGame, GameFilesThatAreFifosAreNotWaitedFor) {
  for (const std::string name :
       {"LEVEL03.CK1", "TILEINFO.CK1", "EGAHEAD.CK1", "EGALATCH.CK1", "TILEHEAD.CK1"}) {
    MakeFifo(name);
    testing::ProgramResult result = Cli({"info", "LEVEL01.CK1"});
    EXPECT_EQ(result.status, 0) << name << ": " << result.err;
    EXPECT_NE(result.out.find("LEVEL01.CK1"), std::string::npos) << name;
    fs::remove(game + "/" + name);
  }
  // The level itself through the level road, as the next level of an all-levels export.
  MakeFifo("LEVEL02.CK1");
  testing::ProgramResult result =
      Cli({"export-level", "LEVEL01.CK1", "--all", "--combined", "--out", work.File("out")});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(fs::exists(work.File("out/LEVEL01.CK1.png")));
  EXPECT_FALSE(fs::exists(work.File("out/LEVEL02.CK1.png")));
}

TEST_F(HostileGame, AWindowSizeThatCannotBeSetConcernsOnlyTheView) {
  const std::vector<uint8_t> written = work.Read("game/Zentrova.ini");
  std::string config(written.begin(), written.end());
  config = config.substr(0, config.find("[VIEWER]"));
  std::ofstream(game + "/Zentrova.ini") << config << "[VIEWER]\nwidth = 100000\nheight = 0\nbpp = 7\n";
  testing::ProgramResult level =
      Cli({"export-level", "LEVEL01.CK1", "--combined", "--out", work.File("out")});
  EXPECT_EQ(level.status, 0) << level.err;
  EXPECT_EQ(testing::PngFileSize(work.File("out/LEVEL01.CK1.png")).first % 16, 0);
  testing::ProgramResult graphics = Cli({"export-graphics", "LEVEL01.CK1", "--out", work.File("graphics")});
  EXPECT_EQ(graphics.status, 0) << graphics.err;
  EXPECT_FALSE(fs::is_empty(work.File("graphics")));
  testing::ProgramResult tileset = Cli({"save-tileset", "LEVEL01.CK1", work.File("tiles.png")});
  EXPECT_EQ(tileset.status, 0) << tileset.err;
  EXPECT_GT(testing::PngFileSize(work.File("tiles.png")).first, 0);

  testing::ProgramResult info = Cli({"info", "LEVEL01.CK1"});
  EXPECT_EQ(info.status, 0) << info.err;

  testing::ProgramResult render = Cli({"render", "LEVEL01.CK1", work.File("view.png")});
  EXPECT_EQ(render.status, 1);
  EXPECT_NE(render.err.find("Couldn't start graphics mode!"), std::string::npos) << render.err;
}

}  // namespace
}  // namespace zentrova
