// Start-up of the viewer on the offscreen back end: the level file, the window from the
// configuration, the failures that end the program.
#include "app/viewer_main.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "base/application.hpp"
#include "support/headless_view.hpp"
#include "support/level_builder.hpp"
#include "support/temp_dir.hpp"

namespace zentrova {
namespace {

// An empty optional stands for a command line without a level; the other fields keep their
// defaults.
TViewerArguments Named(std::optional<std::string> levelFile) {
  TViewerArguments arguments;
  arguments.levelFile = std::move(levelFile);
  return arguments;
}

// Gives each test a working directory of its own, work, and a second folder, game, that holds the
// level. A Zentrova.ini written to work is therefore the one read when no other is named.
class ViewerStart : public ::testing::Test {
 protected:
  void SetUp() override {
    game.Write("LEVEL03.CK1", testing::TLevelFixture().PlainBytes());
    // No keys are queued, so a view that opens is closed at once and ViewerMain returns instead of
    // running on.
    input.SetCloseWhenDone(true);
  }
  testing::TempDir work, game;
  // Members are built in this order and destroyed in reverse: cd needs the path of work, graphics
  // needs clock, and platform needs the four objects before it.
  testing::ScopedWorkingDirectory cd{work.Path()};
  TManualClock clock;
  TScriptedInput input;
  TOffscreenGraphics graphics{clock};
  TScriptedDialogs dialogs;
  TViewerPlatform platform{graphics, input, dialogs, clock};
};

TEST_F(ViewerStart, WindowSizeFromTheConfigurationAndTheTitleNamingTheLevel) {
  // Section and key are matched without regard to case: [viewer] and Width work here, [VIEWER] and
  // width in a later test. Height is not given and stays at 480.
  work.Write("Zentrova.ini", std::string("[viewer]\nWidth = 800\n"));
  TViewerSession session(platform);
  ASSERT_TRUE(session.Start(game.File("LEVEL03.CK1")));
  EXPECT_EQ(graphics.Width(), 800);
  EXPECT_EQ(graphics.Height(), 480);
  EXPECT_EQ(session.State().LevelNumber, 3);
  EXPECT_EQ(ApplicationTitle(), "LEVEL03.CK1 \u2013 ZENTROVA Level Viewer v1.6");
}

TEST_F(ViewerStart, AModeThatCannotBeSetShowsTheErrorBoxAndEnds) {
  // The level file itself is good, so the null CurrentMap below shows that the mode is set before
  // the level is read.
  work.Write("Zentrova.ini", std::string("[VIEWER]\nbpp = 7\n"));
  TViewerSession session(platform);
  EXPECT_FALSE(session.Start(game.File("LEVEL03.CK1")));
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
  // The same bytes on every run: i = 0 gives 0, i = 1 gives 2654435761 >> 13 = 324027, cut to 187.
  // At 3000 bytes the file gets past the length check that stops BROKEN.CK1.
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 2654435761u >> 13);
  game.Write("BROKEN.CK1", std::vector<uint8_t>{1, 2, 3});
  game.Write("NOISE.CK1", noise);
  game.Write(
      "passwd",
      std::string("root:x:0:0:root:/root:/bin/bash\ndaemon:x:1:1:daemon:/usr/sbin:/usr/sbin/nologin\n"));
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
    // Fresh dialogs for each case keep the count at one; the local platform hides the fixture's
    // but shares its graphics, input and clock.
    TScriptedDialogs told;
    TViewerPlatform platform{graphics, input, told, clock};
    // A file that exists but cannot be loaded ends the program after its message, with no
    // requester following, unlike the missing files in the next test.
    EXPECT_EQ(ViewerMain(Named(game.File(c.name)), platform), 1) << c.name;
    ASSERT_EQ(told.Records().size(), 1u) << c.name;
    EXPECT_EQ(told.Records()[0].text, "Couldn't load that level!\n" + game.File(c.name) + ": " + c.reason);
    EXPECT_TRUE(told.Records()[0].error);
  }
}

// A missing level or a folder named on the command line is said so, and the requester opens where it
// was looked for; without one it opens in the working directory.
TEST_F(ViewerStart, WithoutALevelFileTheRequesterIsAskedAndCancellingEndsAtOnce) {
  struct Case {
    std::optional<std::string> argument;
    const char* reason;  // of the message before the requester; null for none
    std::string folder;  // where the requester opens
    int status;          // when it is cancelled
  };
  std::filesystem::create_directory(game.File("sub"));
  // A missing path opens the requester in its nearest existing folder: sub/gone/deeper/NOPE.CK1
  // leads to sub, a bare name to the working directory. Cancelling gives 0 when no argument was
  // given and 1 when the argument had failed.
  const Case cases[] = {
      {std::nullopt, nullptr, work.Path(), 0},
      {game.Path(), "a folder, not a file", game.Path(), 1},
      {game.File("NOPE.CK1"), "no such file", game.Path(), 1},
      {game.File("sub/gone/deeper/NOPE.CK1"), "no such file", game.File("sub"), 1},
      {"NOPE.CK1", "no such file", work.Path(), 1},
  };
  for (const Case& c : cases) {
    // No path is queued, so the requester is answered as cancelled.
    TScriptedDialogs asked;
    TViewerPlatform withRequester{graphics, input, asked, clock};
    std::string line = c.argument.value_or("no argument");
    EXPECT_EQ(ViewerMain(Named(c.argument), withRequester), c.status) << line;
    const std::vector<TDialogRecord>& records = asked.Records();
    ASSERT_EQ(records.size(), c.reason ? 2u : 1u) << line;
    if (c.reason) {
      EXPECT_EQ(records[0].kind, DialogKind::Message);
      EXPECT_EQ(records[0].text, "Couldn't load that level!\n" + *c.argument + ": " + c.reason);
      EXPECT_TRUE(records[0].error);
    }
    // The requester is the last record either way: index 0 without a message, index 1 after one.
    const TDialogRecord& requester = records.back();
    EXPECT_EQ(requester.kind, DialogKind::File);
    EXPECT_EQ(requester.text, "Open Level File");
    EXPECT_FALSE(requester.save);
    EXPECT_EQ(requester.initialPath, c.folder) << line;
    EXPECT_EQ(requester.filter, LEVEL_FILE_FILTER);
  }
  // All five cases share work and graphics, so one check after the loop covers every run.
  EXPECT_FALSE(std::filesystem::exists(work.File("log.txt"))) << "no log without a level";
  EXPECT_EQ(graphics.Width(), 0) << "and no window";
}

// A file chosen in the requester that is no level is said so, and the requester asks again in its
// folder, without a window behind it; Cancel there ends as at the start.
TEST_F(ViewerStart, AWrongFileChosenInTheRequesterGoesBackToTheRequester) {
  game.Write("EGAHEAD.CK1", std::string("Not a level at all, but text long enough to be one.\n"));
  // Both runs share graphics. The cancelled one comes first, while no earlier level can have left
  // its window size there.
  for (bool thenALevel : {false, true}) {
    TScriptedDialogs asked;
    TViewerPlatform withRequester{graphics, input, asked, clock};
    asked.QueuePath(game.File("EGAHEAD.CK1"));
    asked.QueuePath(thenALevel ? game.File("LEVEL03.CK1") : "");
    // Status 0 either way: a wrong choice in the requester is not a failed start, as a wrong file
    // on the command line is.
    EXPECT_EQ(ViewerMain({}, withRequester), 0) << thenALevel;
    const std::vector<TDialogRecord>& records = asked.Records();
    ASSERT_GE(records.size(), 3u) << thenALevel;
    EXPECT_EQ(records[0].kind, DialogKind::File);
    EXPECT_EQ(records[1].kind, DialogKind::Message);
    EXPECT_EQ(records[1].text,
              "Couldn't load that level!\n" + game.File("EGAHEAD.CK1") + ": not a level file");
    EXPECT_EQ(records[2].kind, DialogKind::File);
    EXPECT_EQ(records[2].text, "Open Level File");
    EXPECT_EQ(records[2].initialPath, game.Path());
    if (thenALevel) {
      EXPECT_EQ(graphics.Width(), 640) << "the view of the level chosen second";
    } else {
      EXPECT_EQ(records.size(), 3u);
      EXPECT_EQ(graphics.Width(), 0) << "the window of the wrong file was closed";
    }
  }
}

TEST_F(ViewerStart, ConfigurationNamedOnTheCommandLineIsTheOneRead) {
  work.Write("Zentrova.ini", std::string("[VIEWER]\nwidth = 700\n"));
  game.Write("mine.ini", std::string("[VIEWER]\nwidth = 800\nheight = 500\n"));
  TViewerArguments arguments = Named(game.File("LEVEL03.CK1"));
  arguments.configFile = game.File("mine.ini");
  EXPECT_EQ(ViewerMain(arguments, platform), 0);
  // Both files set a width, so 800 shows that the named file was read; 700 would come from the one
  // in the working directory.
  EXPECT_EQ(graphics.Width(), 800);
  EXPECT_EQ(graphics.Height(), 500);
}

TEST_F(ViewerStart, TheChosenFileRunsTheViewUntilTheWindowCloses) {
  dialogs.QueuePath(game.File("LEVEL03.CK1"));
  EXPECT_EQ(ViewerMain({}, platform), 0);
  // There is no Zentrova.ini in work here, so this is the default width.
  EXPECT_EQ(graphics.Width(), 640);
}

}  // namespace
}  // namespace zentrova
