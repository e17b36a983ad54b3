// zentrova-cli render: one frame of the real view loop on the offscreen back end, into a PNG.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/file_system.hpp"
#include "graphics/palettes.hpp"
#include "support/image_fixtures.hpp"
#include "support/png_check.hpp"
#include "support/run_program.hpp"
#include "support/temp_dir.hpp"
#include "support/vorticons_game_builder.hpp"

namespace zentrova {
namespace {

namespace fs = std::filesystem;

// The given working directory is where the program resolves relative paths, so a bare "out.png" in
// the arguments ends up inside the test's temporary folder.
testing::ProgramResult Cli(const std::vector<std::string>& arguments, const std::string& workingDirectory) {
  return testing::RunProgram(ZENTROVA_CLI_PATH, arguments, workingDirectory);
}

class RenderOnTheGame : public ::testing::Test {
 protected:
  // GTEST_SKIP returns from SetUp at once, so level stays empty, and the test body does not run
  // either.
  void SetUp() override {
    game = testing::GameDataDir();
    if (game.empty()) GTEST_SKIP() << "the shareware game files are not present";
    level = game + "/LEVEL01.CK1";
  }
  std::string game, level;
  // GoogleTest builds a new fixture object for each test, so files counted in one test cannot come
  // from another.
  testing::TempDir work;
};

TEST_F(RenderOnTheGame, RenderWritesAFrameOfTheWindowSize) {
  testing::ProgramResult result = Cli({"render", level, work.File("view.png")}, work.Path());
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(testing::PngFileSize(work.File("view.png")), std::make_pair(int64_t{640}, int64_t{480}))
      << "the window size without a configuration";
  // Options are accepted both before and after the two paths, and a zoom of 2 must leave the
  // picture at the requested 320 x 200.
  ASSERT_EQ(
      Cli({"render", "--size", "320x200", level, work.File("small.png"), "--zoom", "2"}, work.Path()).status,
      0);
  EXPECT_EQ(testing::PngFileSize(work.File("small.png")), std::make_pair(int64_t{320}, int64_t{200}));

  // A size beyond what a window may have is named as such, not blamed on the configuration.
  result = Cli({"render", "--size", "100000x100000", level, work.File("huge.png")}, work.Path());
  // The size is well formed, so this is a failed run with status 1, not a usage error with status
  // 2.
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("The window size 100000 x 100000 is too large"), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find("Zentrova.ini"), std::string::npos) << result.err;
  EXPECT_FALSE(fs::exists(work.File("huge.png")));
}

// A file that cannot be opened reads as an empty string, so a missing log fails the search for its
// text instead of throwing.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A key that opens a requester ends the run there, as closing the window would: nobody can choose a
// place, so nothing but the picture and the log is written, the keys after it do nothing, and the
// picture is the view as it was. Control held with the key opens its Control command's requester.
TEST_F(RenderOnTheGame, ARequesterEndsTheRunAndNothingButThePictureIsWritten) {
  const std::string levelPictures = "Where do you want to save the level pictures?";
  struct Case {
    std::string keys;
    std::string requester;
  };
  const Case cases[] = {
      {"F2", levelPictures},
      {"F3", levelPictures},
      {"Ctrl+F2", levelPictures},
      {"Ctrl+F3", levelPictures},
      {"F4", "Where do you want to export the images?"},
      {"Ctrl+T", "Save Tileset Bitmap as ..."},
      {"T", "Open Tileset File..."},
      {"I", "Open TileInfo File..."},
      {"F2,Enter,F3", levelPictures},
  };
  ASSERT_EQ(Cli({"render", level, work.File("view.png")}, work.Path()).status, 0);
  const std::string view = ReadFile(work.File("view.png"));
  for (const Case& c : cases) {
    testing::TempDir folder;
    testing::ProgramResult result = Cli({"render", level, "out.png", "--keys", c.keys}, folder.Path());
    EXPECT_EQ(result.status, 0) << c.keys << ": " << result.err;
    EXPECT_EQ(ListDirectory(folder.Path()), (std::vector<std::string>{"log.txt", "out.png"})) << c.keys;
    EXPECT_NE(result.err.find("The requester \"" + c.requester + "\" has nobody to answer it here"),
              std::string::npos)
        << c.keys << ": " << result.err;
    EXPECT_EQ(ReadFile(folder.File("out.png")), view) << c.keys << ": the view before the requester";
  }
}

// Keys that run out inside the level menu end the run as closing the window would, with the menu's
// frame as the picture; keys that lead out of it again end in the view.
TEST_F(RenderOnTheGame, KeysRunningOutInsideTheMenuEndTheRunWithItsFrame) {
  auto render = [&](const std::string& keys, const std::string& out) {
    // The program runs under timeout with a limit of 20 seconds, so a view loop that waits forever
    // for more keys fails with status 124 instead of hanging the suite.
    std::vector<std::string> arguments{"20", ZENTROVA_CLI_PATH, "render", level, work.File(out)};
    if (!keys.empty()) arguments.insert(arguments.end(), {"--keys", keys});
    testing::ProgramResult result = testing::RunProgram("/usr/bin/timeout", arguments, work.Path());
    // These are EXPECT checks because ASSERT returns without a value, which a lambda returning a
    // string does not allow.
    EXPECT_EQ(result.status, 0) << keys << " (124: it did not end)\n" << result.err;
    EXPECT_EQ(testing::PngFileSize(work.File(out)), std::make_pair(int64_t{640}, int64_t{480})) << keys;
    return ReadFile(work.File(out));
  };
  // The plain view and the untouched menu are the references; the later runs are compared with
  // them byte for byte as PNG files.
  std::string view = render("", "view.png");
  std::string menu = render("Enter", "menu.png");
  EXPECT_NE(menu, view) << "the menu's frame";
  EXPECT_NE(render("Enter,Down", "moved.png"), menu) << "the selection moved";
  EXPECT_EQ(render("Enter,Escape", "back.png"), view) << "Escape leaves the menu for the view";
  render("Enter,Down,Enter", "chosen.png");
  // The command line names LEVEL01.CK1, so a log entry about LEVEL02.CK1 stands for the choice
  // made in the menu.
  EXPECT_NE(ReadFile(work.File("log.txt")).find("compression type of \"LEVEL02.CK1\""), std::string::npos)
      << "Down and Enter chose the second level";
}

// A Keen 2 or Keen 3 folder (built small) with the shipped configuration, in a working folder of its
// own: work/game/.
struct TShippedGame {
  explicit TShippedGame(const testing::TVorticonsGame& game) {
    fs::create_directory(work.File("game"));
    testing::WriteVorticonsGame(game, work.File("game/"));
    fs::copy_file(std::string(ZENTROVA_SOURCE_DIR) + "/Zentrova.ini", work.File("Zentrova.ini"));
  }
  testing::TempDir work;
};

// An RGB frame as the independent decoder reads it.
// Every object of the registered games in a level of their own, at zoom 1: each that stands has
// its feet on the floor tiles below it, each that floats keeps to the top of its cell.
TEST(RenderCommand, TheObjectsOfKeen2AndKeen3StandOnTheFloorBelowThem) {
  if (!testing::HavePython()) GTEST_SKIP() << "python3 is not available to read the frame";
  const uint32_t spriteColour = (*EGAPalette())[testing::SPRITE_COLOUR];
  const uint32_t floorColour = (*EGAPalette())[testing::FLOOR_COLOUR];
  for (const testing::TVorticonsGame& game : {testing::Keen2Game(), testing::Keen3Game()}) {
    TShippedGame shipped(game);
    const int width = 16 * testing::ObjectLevelWidth(game), height = 16 * testing::LEVEL_HEIGHT;
    testing::ProgramResult result =
        Cli({"render", shipped.work.File("game/LEVEL01" + game.ext), "frame.png", "--zoom", "1", "--size",
             std::to_string(width) + "x" + std::to_string(height)},
            shipped.work.Path());
    ASSERT_EQ(result.status, 0) << result.err;
    testing::TFrame frame(shipped.work.File("frame.png"));
    ASSERT_EQ(frame.rgb.size(), static_cast<size_t>(3 * width * height)) << game.ext;
    for (size_t k = 0; k < game.levelObjects.size(); ++k) {
      const testing::TGameObject& object = game.levelObjects[k];
      // The sprite's left column, as the object is drawn without a horizontal offset.
      const int x = 16 * (testing::OBJECT_SPACING * static_cast<int>(k) + 1);
      int top = -1, bottom = -1;
      for (int y = 0; y < height; ++y) {
        if (frame.Colour(x, y) != spriteColour) continue;
        if (top < 0) top = y;
        bottom = y;
      }
      std::string what = game.ext + " value " + std::to_string(object.value);
      ASSERT_GE(top, 0) << what << " is not drawn";
      EXPECT_EQ(bottom - top + 1, object.height) << what;
      if (object.floorCells == 0) {
        EXPECT_EQ(top, 16 * testing::OBJECT_ROW) << what << " floats at the top of its cell";
      } else {
        EXPECT_EQ(bottom + 1, 16 * (testing::OBJECT_ROW + object.floorCells))
            << what << " stands on the floor";
        EXPECT_EQ(frame.Colour(x, bottom + 1), floorColour) << what;
      }
    }
  }
}

// Keen 3's world map links each teleporter to the one it leads to; Keen 2's has none.
TEST(RenderCommand, TheKeen3WorldMapLinksItsTeleporters) {
  for (const testing::TVorticonsGame& game : {testing::Keen2Game(), testing::Keen3Game()}) {
    TShippedGame shipped(game);
    testing::ProgramResult result =
        Cli({"render", shipped.work.File("game/LEVEL80" + game.ext), "map.png", "--keys", "L"},
            shipped.work.Path());
    ASSERT_EQ(result.status, 0) << result.err;
    std::string log = ReadFile(shipped.work.File("log.txt"));
    bool linked = log.find("Done. Found 2 link(s).") != std::string::npos;
    EXPECT_EQ(linked, game.ext == ".CK3") << log;
  }
}

TEST(RenderCommand, UsageErrorsEndWithStatusTwo) {
  testing::TempDir work;
  // The file exists, so a missing input cannot be what ends these runs.
  work.Write("LEVEL01.CK1", std::string("never read"));
  const std::string level = work.File("LEVEL01.CK1");
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"render", level},
           {"render", level, "out.png", "--keys", "F2,NoSuchKey"},
           {"render", level, "out.png", "--size", "640"},
           {"render", level, "out.png", "--size", "0x480"},
           {"render", level, "out.png", "--zoom", "0.01"},
           {"render", level, "out.png", "--scroll", "3"},
           {"render", level, "out.png", "--all"},
       }) {
    EXPECT_EQ(Cli(arguments, work.Path()).status, 2) << arguments.back();
  }
  // The rows name the picture relative to the working directory, so it would appear here if a
  // refused command line had still rendered.
  EXPECT_FALSE(fs::exists(work.File("out.png")));
}

}  // namespace
}  // namespace zentrova
