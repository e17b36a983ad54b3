// Start-up of the viewer on the offscreen back end: the level file, the window from the
// configuration, the failures that end the program.
#include "app/viewer_main.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/application.hpp"
#include "support/headless_view.hpp"
#include "support/level_builder.hpp"
#include "support/temp_dir.hpp"

namespace zentrova {
namespace {

class ViewerStart : public ::testing::Test {
 protected:
  void SetUp() override {
    game.Write("LEVEL03.CK1", testing::TLevelFixture().PlainBytes());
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
  work.Write("Zentrova.ini", std::string("[viewer]\nWidth = 800\n"));
  TViewerSession session(platform);
  ASSERT_TRUE(session.Start(game.File("LEVEL03.CK1")));
  EXPECT_EQ(graphics.Width(), 800);
  EXPECT_EQ(graphics.Height(), 480);
  EXPECT_EQ(session.State().LevelNumber, 3);
  EXPECT_EQ(ApplicationTitle(), std::string(VIEWER_TITLE) + " - .CK1");
}

TEST_F(ViewerStart, AModeThatCannotBeSetShowsTheErrorBoxAndEnds) {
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

TEST_F(ViewerStart, ALevelThatCannotBeLoadedShowsItsBox) {
  game.Write("BROKEN.CK1", std::vector<uint8_t>{1, 2, 3});
  TViewerSession session(platform);
  EXPECT_FALSE(session.Start(game.File("BROKEN.CK1")));
  ASSERT_EQ(dialogs.Records().size(), 1u);
  EXPECT_EQ(dialogs.Records()[0].text, "Couldn't load that level!");
}

TEST_F(ViewerStart, WithoutALevelFileTheRequesterIsAskedAndCancellingEndsAtOnce) {
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{}, {game.Path()}, {game.File("NOPE.CK1")}, {"a", "b"}}) {
    TScriptedDialogs asked;
    TViewerPlatform withRequester{graphics, input, asked, clock};
    EXPECT_EQ(ViewerMain(arguments, withRequester), 0);
    ASSERT_EQ(asked.Records().size(), 1u);
    EXPECT_EQ(asked.Records()[0].kind, DialogKind::File);
    EXPECT_EQ(asked.Records()[0].text, "Open Level File");
    EXPECT_FALSE(asked.Records()[0].save);
  }
  EXPECT_FALSE(std::filesystem::exists(work.File("log.txt"))) << "no log without a level";
  EXPECT_EQ(graphics.Width(), 0) << "and no window";
}

TEST_F(ViewerStart, TheChosenFileRunsTheViewUntilTheWindowCloses) {
  dialogs.QueuePath(game.File("LEVEL03.CK1"));
  EXPECT_EQ(ViewerMain({}, platform), 0);
  EXPECT_EQ(graphics.Width(), 640);
}

}  // namespace
}  // namespace zentrova
