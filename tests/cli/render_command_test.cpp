// zentrova-cli render: one frame of the real view loop on the offscreen back end, into a PNG.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "base/file_system.hpp"
#include "support/image_fixtures.hpp"
#include "support/run_program.hpp"
#include "support/temp_dir.hpp"

namespace zentrova {
namespace {

namespace fs = std::filesystem;

// The given working directory is where the program resolves relative paths, so a bare "out.png" in
// the arguments ends up inside the test's temporary folder.
testing::ProgramResult Cli(const std::vector<std::string>& arguments, const std::string& workingDirectory) {
  return testing::RunProgram(ZENTROVA_CLI_PATH, arguments, workingDirectory);
}

size_t CountFiles(const std::string& folder, const std::string& ending) {
  std::vector<std::string> names = ListDirectory(folder);
  return std::count_if(names.begin(), names.end(),
                       [&ending](const std::string& n) { return n.ends_with(ending); });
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

TEST_F(RenderOnTheGame, ControlHeldWithAKeyStartsItsControlCommand) {
  // F2 exports the shown level; Control+F2 every level.
  ASSERT_EQ(Cli({"render", level, work.File("one.png"), "--keys", "F2"}, work.Path()).status, 0);
  EXPECT_EQ(CountFiles(work.Path(), " Plane 0.png"), 1u);
  // A second folder keeps the file exported by the first run out of the count below.
  testing::TempDir all;
  ASSERT_EQ(Cli({"render", level, all.File("all.png"), "--keys", "Ctrl+F2,Right"}, all.Path()).status, 0);
  // The leading space in the ending keeps all.png itself out of the count.
  EXPECT_EQ(CountFiles(all.Path(), " Plane 0.png"), 19u);
}

// A file that cannot be opened reads as an empty string, so a missing log fails the search for its
// text instead of throwing.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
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
