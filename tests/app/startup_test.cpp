/*
 * Checks how startup splits a level path into folder and extension, takes the window size from the
 * configuration and numbers the first level it loads. The tests work in temporary folders, and
 * each case gets a fresh TViewerState, so nothing carries over from the one before.
 */
#include "app/startup.hpp"

#include <gtest/gtest.h>

#include "base/application.hpp"
#include "streams/file_redirect.hpp"
#include "support/level_builder.hpp"
#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"

namespace zentrova {
namespace {

TEST(Startup, GamePathsAndWindowSizeFromTheConfiguration) {
  testing::TempDir work;
  work.Write("Zentrova.ini", std::string("[viewer]\nWidth = 800\n"));
  testing::ScopedWorkingDirectory cd(work.Path());
  struct Case {
    std::string file, dir, ext;
  };
  // A path without a dot gives the extension ".", and a dot in a folder name does not count:
  // /keen/a.b/level.Ck2 gives .CK2.
  for (const Case& c : std::vector<Case>{{"c:/games/level03.ck1", "c:/games/", ".CK1"},
                                         {"/keen/LEVEL01", "/keen/", "."},
                                         {"LEVEL01.CK1", "./", ".CK1"},
                                         {"/LEVEL01.CK1", "/", ".CK1"},
                                         {"/keen/a.b/level.Ck2", "/keen/a.b/", ".CK2"}}) {
    TViewerState state;
    PrepareViewerState(state, c.file);
    EXPECT_EQ(state.GameDir, c.dir);
    EXPECT_EQ(state.GameExt, c.ext);
    EXPECT_EQ(state.ScreenWidth, 800);
    EXPECT_EQ(state.ScreenHeight, 480);
    // Cleared inside the loop, because state dies at the end of each iteration and the hook would
    // outlive it.
    FileRedirectHook() = nullptr;  // it refers to this state
  }
}

TEST(Startup, FirstLevelIsNumberedOnlyWhenItsNameIsALevelName) {
  testing::LogCapture log;
  testing::TempDir game;
  std::vector<uint8_t> level = testing::TLevelFixture{.planeCount = 1}.PlainBytes();
  game.Write("LEVEL03.CK1", level);
  game.Write("MYLEVEL.CK1", level);
  for (auto [name, number] :
       std::vector<std::pair<std::string, int>>{{"LEVEL03.CK1", 3}, {"MYLEVEL.CK1", -1}}) {
    TViewerState state;
    state.Config.Init();
    state.LevelFile = game.File(name);
    state.GameDir = game.Path() + "/";
    state.GameExt = ".CK1";
    EXPECT_TRUE(LoadFirstLevel(state));
    EXPECT_EQ(state.LevelNumber, number);
  }
}

}  // namespace
}  // namespace zentrova
