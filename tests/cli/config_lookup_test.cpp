// Which Zentrova.ini files zentrova-cli reads when it is started outside the game's folder, and how
// they combine: the real program on the demo game, whose sprite section shows in the log only when
// its file was read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/image_fixtures.hpp"
#include "support/run_program.hpp"
#include "support/temp_dir.hpp"
#include "tools/demo_game.hpp"

namespace zentrova {
namespace {

namespace fs = std::filesystem;

// The log ends its lines in CR LF and the marker includes them, so it matches a whole line end and
// relies on ReadText leaving the bytes alone.
constexpr const char* SPRITES_READ = "Info value 1 uses sprite number 0\r\n";

// A missing file reads as an empty string, in which nothing is found. Checks that a text is absent
// from the log therefore mean something only after the run's status has been asserted.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The demo game in game/ without its Zentrova.ini, which waits in config.ini; an empty work/.
class ConfigLookup : public ::testing::Test {
 protected:
  // Moving the file away leaves the game folder without a configuration, and the name config.ini
  // isn't one the program looks for. A test thus starts with no configuration until it places one.
  void SetUp() override {
    WriteDemoGame(root.File("game"));
    fs::rename(root.File("game/Zentrova.ini"), root.File("config.ini"));
    fs::create_directory(root.File("work"));
  }
  // Puts the configuration at a path under the root, creating its folders.
  void Place(const std::string& name) const {
    fs::create_directories(fs::path(root.File(name)).parent_path());
    // copy_file fails if the target is already there, so a path can be filled once unless it is
    // removed in between.
    fs::copy_file(root.File("config.ini"), root.File(name));
  }
  // The level is given by its full path because the program runs in work/, outside the game's
  // folder. The last parameter lets a test run a copy of the program from another place.
  testing::ProgramResult Info(const std::vector<std::string>& extra,
                              const testing::Environment& environment = {},
                              const std::string& program = ZENTROVA_CLI_PATH) const {
    std::vector<std::string> arguments{"info", root.File("game/LEVEL01.CK1")};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return testing::RunProgram(program, arguments, root.File("work"), environment);
  }
  std::string Log() const { return ReadText(root.File("work/log.txt")); }
  // Tests put this line directly before the text they expect next, so a match also proves that
  // nothing was logged between the two.
  std::string GameDirLine() const { return "Game dir = " + root.File("game") + "/\r\n"; }

  testing::TempDir root;
};

TEST_F(ConfigLookup, WithoutAnyFileTheSpritesAreMissingAndTheLogSaysSo) {
  ASSERT_EQ(Info({}).status, 0);
  EXPECT_EQ(Log().find(SPRITES_READ), std::string::npos);
  EXPECT_EQ(Log().find("Config file = "), std::string::npos);
  EXPECT_NE(Log().find(GameDirLine() + "WARNING: No config file found (looked for "), std::string::npos)
      << Log();
  // The closing bracket right after this path shows that the working directory is the last place
  // looked in.
  EXPECT_NE(Log().find(root.File("work/Zentrova.ini") + "); every setting takes its default.\r\n"),
            std::string::npos)
      << Log();
}

TEST_F(ConfigLookup, TheUserFolderAndTheInstalledCopyAreReadAndNamedInTheLog) {
  struct Case {
    const char* place;
    testing::Environment environment;
  };
  // The second case sets XDG_CONFIG_HOME to empty, which must count as unset, so that .config
  // under HOME is used. The third relies on the program lying in prefix/bin, with its share folder
  // next to bin.
  const Case cases[] = {
      {"xdg/zentrova/Zentrova.ini", {{"XDG_CONFIG_HOME", root.File("xdg")}}},
      {"home/.config/zentrova/Zentrova.ini", {{"XDG_CONFIG_HOME", ""}, {"HOME", root.File("home")}}},
      {"prefix/share/zentrova/Zentrova.ini", {}},
  };
  // The installed copy is found beside the running program wherever that lies.
  fs::create_directories(root.File("prefix/bin"));
  fs::copy_file(ZENTROVA_CLI_PATH, root.File("prefix/bin/zentrova-cli"));
  for (const Case& c : cases) {
    // Clears what an earlier case placed, so that its file can't be read in place of the present
    // one. prefix/bin stays, as it holds the program; removing a folder that isn't there does no
    // harm.
    fs::remove_all(root.File("xdg"));
    fs::remove_all(root.File("home"));
    fs::remove_all(root.File("prefix/share"));
    Place(c.place);
    testing::ProgramResult result = Info({}, c.environment, root.File("prefix/bin/zentrova-cli"));
    ASSERT_EQ(result.status, 0) << c.place << ": " << result.err;
    std::string log = Log();
    EXPECT_NE(log.find(GameDirLine() + "Config file = " + root.File(c.place) + "\r\n"), std::string::npos)
        << c.place << "\n"
        << log;
    EXPECT_NE(log.find(SPRITES_READ), std::string::npos) << c.place;
  }
}

TEST_F(ConfigLookup, TheWorkingDirectorysFileIsLaidOverTheUsersAndNamedAfterIt) {
  Place("work/Zentrova.ini");
  fs::create_directories(root.File("xdg/zentrova"));
  // The user's file has the sprite section but leaves it empty, so the sprites in the log can only
  // come from the working directory's file laid over it.
  root.Write("xdg/zentrova/Zentrova.ini", std::string("[SPRITES.CK1]\n"));
  ASSERT_EQ(Info({}, {{"XDG_CONFIG_HOME", root.File("xdg")}}).status, 0);
  // The match runs on through the blank line to the next step of the log, which proves that these
  // two files were named in this order and no third one followed.
  EXPECT_NE(
      Log().find(GameDirLine() + "Config file = " + root.File("xdg/zentrova/Zentrova.ini") +
                 "\r\nConfig file = " + root.File("work/Zentrova.ini") + "\r\n\r\nLoading files embedded"),
      std::string::npos)
      << Log();
  EXPECT_NE(Log().find(SPRITES_READ), std::string::npos);
}

// A user's file that sets only the window width changes the width and keeps the installed copy's
// sprites, instead of replacing the whole configuration.
TEST_F(ConfigLookup, ASmallUserFileIsLaidOverTheInstalledCopy) {
  fs::create_directories(root.File("prefix/bin"));
  fs::copy_file(ZENTROVA_CLI_PATH, root.File("prefix/bin/zentrova-cli"));
  Place("prefix/share/zentrova/Zentrova.ini");
  fs::create_directories(root.File("xdg/zentrova"));
  root.Write("xdg/zentrova/Zentrova.ini", std::string("[VIEWER]\nwidth = 320\n"));
  // Calls RunProgram directly because Info runs the info command, while the window width shows in
  // the size of a rendered frame.
  testing::ProgramResult result = testing::RunProgram(
      root.File("prefix/bin/zentrova-cli"), {"render", root.File("game/LEVEL01.CK1"), root.File("frame.png")},
      root.File("work"), {{"XDG_CONFIG_HOME", root.File("xdg")}});
  ASSERT_EQ(result.status, 0) << result.err;
  // The width of 320 comes from the user's file; the height, which that file doesn't set, isn't
  // disturbed by it.
  EXPECT_EQ(testing::PngFileSize(root.File("frame.png")), std::make_pair(int64_t{320}, int64_t{480}));
  EXPECT_NE(Log().find(SPRITES_READ), std::string::npos) << Log();
  // The file named first is the base and the later one is laid over it, so the user's settings win
  // over those of the installed copy.
  EXPECT_NE(Log().find(GameDirLine() + "Config file = " + root.File("prefix/share/zentrova/Zentrova.ini") +
                       "\r\nConfig file = " + root.File("xdg/zentrova/Zentrova.ini") + "\r\n"),
            std::string::npos)
      << Log();
}

TEST_F(ConfigLookup, ConfigNamesTheFileOutright) {
  Place("work/Zentrova.ini");
  // A readable file without settings. As the working directory's file would bring in the sprites,
  // their absence shows that --config replaces the lookup instead of adding to it.
  root.Write("elsewhere.ini", std::string("; nothing\n"));
  ASSERT_EQ(Info({"--config", root.File("elsewhere.ini")}).status, 0);
  EXPECT_EQ(Log().find(SPRITES_READ), std::string::npos) << "the working directory's file was not read";

  // With no file left in the working directory, the sprites below can only come from the file
  // named by --config.
  fs::remove(root.File("work/Zentrova.ini"));
  ASSERT_EQ(Info({"--config", root.File("config.ini")}).status, 0);
  EXPECT_NE(Log().find(SPRITES_READ), std::string::npos);
}

TEST_F(ConfigLookup, AMissingNamedFileIsAnErrorBeforeAnythingIsWritten) {
  testing::ProgramResult result = Info({"--config", root.File("nope.ini")});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "Couldn't read the configuration file " + root.File("nope.ini") + "\n");
  // Checked before the further runs, so it speaks for the missing file alone.
  EXPECT_FALSE(fs::exists(root.File("work/log.txt")));
  // No value and an empty value are wrong usage and give 2, unlike the 1 for a file that was named
  // but couldn't be read.
  EXPECT_EQ(Info({"--config"}).status, 2);
  EXPECT_EQ(Info({"--config", ""}).status, 2);
}

}  // namespace
}  // namespace zentrova
