// Start-up of the viewer on the offscreen back end: the level file, the window from the
// configuration, the failures that end the program.
#include "app/viewer_main.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "base/application.hpp"
#include "support/headless_view.hpp"
#include "support/level_builder.hpp"
#include "support/temp_dir.hpp"

namespace zentrova {
namespace {

// Member order matters here: cd needs the path of work, graphics needs the clock, and platform
// ties together the four objects declared above it. The tests run inside the work folder, so a
// Zentrova.ini written there is the one the viewer reads, while the levels lie apart in game.
class ViewerStart : public ::testing::Test {
 protected:
  void SetUp() override {
    game.Write("LEVEL03.CK1", testing::TLevelFixture().PlainBytes());
    // No events are scripted, so the request to close is what lets a test that runs the whole view
    // come to an end.
    input.SetCloseWhenDone(true);
  }
  testing::TempDir work, game;
  testing::ScopedWorkingDirectory cd{work.Path()};
  TManualClock clock;
  TScriptedInput input;
  TOffscreenGraphics graphics{clock};
  TScriptedDialogs dialogs;
  TViewerPlatform platform{graphics, input, dialogs, clock};
};

TEST_F(ViewerStart, WindowSizeFromTheConfigurationAndTheTitleWithTheExtension) {
  // The section is in lower case here and in capitals in the next test, and both must take effect.
  // Height is left out, so the 480 expected below is the default.
  work.Write("Zentrova.ini", std::string("[viewer]\nWidth = 800\n"));
  TViewerSession session(platform);
  ASSERT_TRUE(session.Start(game.File("LEVEL03.CK1")));
  EXPECT_EQ(graphics.Width(), 800);
  EXPECT_EQ(graphics.Height(), 480);
  EXPECT_EQ(session.State().LevelNumber, 3);
  // The title carries the extension alone, not the name LEVEL03; the number of the level is kept
  // in the state instead.
  EXPECT_EQ(ApplicationTitle(), std::string(VIEWER_TITLE) + " - .CK1");
}

TEST_F(ViewerStart, AModeThatCannotBeSetShowsTheErrorBoxAndEnds) {
  work.Write("Zentrova.ini", std::string("[VIEWER]\nbpp = 7\n"));
  TViewerSession session(platform);
  EXPECT_FALSE(session.Start(game.File("LEVEL03.CK1")));
  // An assertion rather than an expectation, because the lines below index the first record.
  ASSERT_EQ(dialogs.Records().size(), 1u);
  EXPECT_EQ(
      dialogs.Records()[0].text,
      "Couldn't start graphics mode!\n\nPlease edit Zentrova.ini and enter\nsupported values in the [VIEWER] "
      "section.");
  EXPECT_TRUE(dialogs.Records()[0].error);
  EXPECT_EQ(session.State().CurrentMap, nullptr) << "no level is loaded after a failed mode";
}

TEST_F(ViewerStart, ALevelThatCannotBeLoadedShowsItsBoxWithTheReasonAndEndsWithStatusOne) {
  std::vector<uint8_t> noise(3000);
  // Repeatable noise: the product is shifted down by 13 bits and its low byte kept. For i = 1 that
  // is 2654435761 >> 13 = 324027, whose low byte is 187. At 3000 bytes the file gets past the
  // length check that stops BROKEN.CK1 and is refused for its content.
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 2654435761u >> 13);
  game.Write("BROKEN.CK1", std::vector<uint8_t>{1, 2, 3});
  game.Write("NOISE.CK1", noise);
  game.Write(
      "passwd",
      std::string("root:x:0:0:root:/root:/bin/bash\ndaemon:x:1:1:daemon:/usr/sbin:/usr/sbin/nologin\n"));
  // A valid level, so the missing read permission is the one thing that can stop it.
  game.Write("LOCKED.CK1", testing::TLevelFixture().PlainBytes());
  chmod(game.File("LOCKED.CK1").c_str(), 0);
  struct Case {
    std::string name;
    const char* reason;
  };
  std::vector<Case> cases{{"BROKEN.CK1", "too short to be a level"},
                          {"NOISE.CK1", "not a level file"},
                          {"passwd", "not a level file"}};
  // Root reads every file, so the last case is only seen by other users.
  if (access(game.File("LOCKED.CK1").c_str(), R_OK) != 0)
    cases.push_back({"LOCKED.CK1", "the file cannot be read"});
  for (const Case& c : cases) {
    // Fresh dialogs for each case, so the count of one box below holds per case. The local
    // platform hides the fixture's but shares its graphics, input and clock.
    TScriptedDialogs told;
    TViewerPlatform platform{graphics, input, told, clock};
    EXPECT_EQ(ViewerMain({game.File(c.name)}, platform), 1) << c.name;
    ASSERT_EQ(told.Records().size(), 1u) << c.name;
    EXPECT_EQ(told.Records()[0].text, "Couldn't load that level!\n" + game.File(c.name) + ": " + c.reason);
    EXPECT_TRUE(told.Records()[0].error);
  }
}

// A missing level or a folder named on the command line: the requester opens where it was looked for.
TEST_F(ViewerStart, WithoutALevelFileTheRequesterIsAskedAndCancellingEndsAtOnce) {
  struct Case {
    std::vector<std::string> arguments;
    std::string folder;  // where the requester opens
    int status;          // when it is cancelled
  };
  std::filesystem::create_directory(game.File("sub"));
  // A single argument that cannot be opened gives status 1 on cancelling; no argument, or two,
  // counts as nothing asked for and gives 0. The folder is the nearest existing one above the
  // missing file: of sub/gone/deeper only sub exists, so the requester opens there. A bare name
  // resolves to the working directory.
  const Case cases[] = {
      {{}, "", 0},
      {{game.Path()}, game.Path(), 1},
      {{game.File("NOPE.CK1")}, game.Path(), 1},
      {{game.File("sub/gone/deeper/NOPE.CK1")}, game.File("sub"), 1},
      {{"NOPE.CK1"}, work.Path(), 1},
      {{"a", "b"}, "", 0},
  };
  for (const Case& c : cases) {
    TScriptedDialogs asked;
    TViewerPlatform withRequester{graphics, input, asked, clock};
    std::string line = c.arguments.empty() ? "no argument" : c.arguments[0];
    EXPECT_EQ(ViewerMain(c.arguments, withRequester), c.status) << line;
    ASSERT_EQ(asked.Records().size(), 1u) << line;
    EXPECT_EQ(asked.Records()[0].kind, DialogKind::File);
    EXPECT_EQ(asked.Records()[0].text, "Open Level File");
    EXPECT_FALSE(asked.Records()[0].save);
    EXPECT_EQ(asked.Records()[0].initialPath, c.folder) << line;
  }
  EXPECT_FALSE(std::filesystem::exists(work.File("log.txt"))) << "no log without a level";
  // The graphics object is shared by all the cases, so a width still at 0 means that none of them
  // set a mode.
  EXPECT_EQ(graphics.Width(), 0) << "and no window";
}

TEST_F(ViewerStart, TheChosenFileRunsTheViewUntilTheWindowCloses) {
  // Queued before the start, this path answers the requester that ViewerMain opens for an empty
  // argument list.
  dialogs.QueuePath(game.File("LEVEL03.CK1"));
  EXPECT_EQ(ViewerMain({}, platform), 0);
  // This test writes no Zentrova.ini, so 640 is the default width.
  EXPECT_EQ(graphics.Width(), 640);
}

}  // namespace
}  // namespace zentrova
