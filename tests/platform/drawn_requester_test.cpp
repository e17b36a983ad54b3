/*
 * Drives the requester that is drawn in the window with scripted keys and checks the path it
 * returns, where an empty string means cancelled. The fixture builds a real temporary folder, and
 * each test queues its input before the call, because the requester reads that script while it
 * runs and returns when a choice, a cancel or the end of the script stops it. Graphics and clock
 * are shared by the runs within one test, while the script is replaced after each run made through
 * the helper.
 */
#ifdef ZENTROVA_HAVE_HEADLESS

#include "platform/drawn_requester.hpp"

#include <gtest/gtest.h>

#include "platform/headless/manual_clock.hpp"
#include "platform/headless/offscreen_graphics.hpp"
#include "platform/headless/scripted_input.hpp"
#include "support/frames.hpp"
#include "support/temp_dir.hpp"

namespace zentrova {
namespace {

class DrawnRequester : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(graphics.OpenWindow(320, 240, 0, 0));
    input.SetCloseWhenDone(true);  // a script that runs out cancels instead of hanging
    // Written before a.PNG, so a list in creation order would fail the tests that expect a.PNG
    // first. The capitals in a.PNG check that the filter png ignores case.
    dir.Write("b.png", std::string("b"));
    dir.Write("a.PNG", std::string("a"));
    dir.Write("level01.ck1", std::string("l"));
    dir.Write(".hidden.png", std::string("h"));
    std::filesystem::create_directory(dir.File("sub"));
    dir.Write("sub/inner.png", std::string("i"));
  }
  // Each key in its own pass.
  void Keys(std::initializer_list<int> keys) {
    for (int key : keys) {
      input.Tap(key);
      input.EndPass();
    }
  }
  // Runs with the keys queued so far; the next run starts with a fresh script.
  std::string Run(RequesterKind kind, const std::string& filter, const std::string& initial) {
    std::string result = RunDrawnRequester(graphics, input, clock, {kind, "Title", filter, initial});
    // Drops leftover keys, which would otherwise steer the next run in the same test. The new
    // script starts without the close-when-done setting made in SetUp, so it is set again.
    input = TScriptedInput();
    input.SetCloseWhenDone(true);
    return result;
  }

  testing::TempDir dir;
  TManualClock clock;
  // Built from clock, so clock has to stay declared above it: members are initialised in
  // declaration order.
  TOffscreenGraphics graphics{clock};
  TScriptedInput input;
};

TEST_F(DrawnRequester, ListsParentThenFoldersThenMatchingFiles) {
  // ../, sub/, a.PNG, b.png: the level file and the hidden file are not offered.
  Keys({vk::DOWN, vk::DOWN, vk::RETURN});
  // The first row, ../, is selected at the start, so two Downs pass sub/ and stop on a.PNG.
  EXPECT_EQ(Run(RequesterKind::Open, "PNG Images:png", dir.Path()), dir.File("a.PNG"));
  Keys({vk::END, vk::RETURN});
  EXPECT_EQ(Run(RequesterKind::Open, "PNG Images:png", dir.Path() + "/"), dir.File("b.png"));
  Keys({vk::END, vk::RETURN});
  // With an empty filter the level file is listed too and sorts after b.png, so End lands on it.
  EXPECT_EQ(Run(RequesterKind::Open, "", dir.Path()), dir.File("level01.ck1"));
}

TEST_F(DrawnRequester, TabShowsTheNextGroupOfTheFilter) {
  const std::string filter = "Pictures:png,bmp;Game files:ck1;All files:*";
  Keys({vk::END, vk::RETURN});
  EXPECT_EQ(Run(RequesterKind::Open, filter, dir.Path()), dir.File("b.png")) << "the first group alone";
  Keys({vk::TAB, vk::END, vk::RETURN});
  EXPECT_EQ(Run(RequesterKind::Open, filter, dir.Path()), dir.File("level01.ck1"));
  Keys({vk::TAB, vk::TAB, vk::DOWN, vk::DOWN, vk::RETURN});  // ../, sub/, a.PNG, b.png, level01.ck1
  EXPECT_EQ(Run(RequesterKind::Open, filter, dir.Path()), dir.File("a.PNG"));
  // Three groups, so the third Tab wraps to the first, where End means b.png again rather than
  // level01.ck1.
  Keys({vk::TAB, vk::TAB, vk::TAB, vk::END, vk::RETURN});
  EXPECT_EQ(Run(RequesterKind::Open, filter, dir.Path()), dir.File("b.png")) << "and round again";
}

TEST_F(DrawnRequester, EnteringAndLeavingFolders) {
  // Inside sub/ the selection is back on ../, so one Down reaches inner.png.
  Keys({vk::DOWN, vk::RETURN, vk::DOWN, vk::RETURN});  // into sub/, then its only file
  EXPECT_EQ(Run(RequesterKind::Open, "", dir.Path()), dir.File("sub/inner.png"));
  Keys({vk::BACK, vk::END, vk::RETURN});  // Backspace with no name typed goes up
  EXPECT_EQ(Run(RequesterKind::Open, "", dir.File("sub")), dir.File("level01.ck1"));
}

TEST_F(DrawnRequester, AnInitialFileIsPreselected) {
  Keys({vk::RETURN});
  EXPECT_EQ(Run(RequesterKind::Open, "", dir.File("b.png")), dir.File("b.png"));
}

TEST_F(DrawnRequester, SavingTakesATypedName) {
  input.Type("tiles.pngx");
  input.EndPass();
  // Once a name is typed, Backspace removes its last character instead of going up a folder:
  // tiles.pngx becomes tiles.png, which need not exist when saving.
  Keys({vk::BACK, vk::RETURN});
  EXPECT_EQ(Run(RequesterKind::Save, "PNG Images:png", dir.Path() + "/"), dir.File("tiles.png"));
  Keys({vk::RETURN});  // the initial file name is the name to save under
  EXPECT_EQ(Run(RequesterKind::Save, "", dir.File("new.png")), dir.File("new.png"));
}

TEST_F(DrawnRequester, OpeningATypedNameNeedsAnExistingFile) {
  input.Type("missing.png");
  input.EndPass();
  // Enter on the missing name must not return it; the requester stays open until Escape cancels
  // it.
  Keys({vk::RETURN, vk::ESCAPE});
  EXPECT_EQ(Run(RequesterKind::Open, "", dir.Path()), "");
  input.Type("sub");
  input.EndPass();
  Keys({vk::RETURN, vk::DOWN, vk::RETURN});  // a typed folder name opens it
  EXPECT_EQ(Run(RequesterKind::Open, "", dir.Path()), dir.File("sub/inner.png"));
}

TEST_F(DrawnRequester, FolderModeChoosesTheShownFolder) {
  // Enter on sub/ goes into it without choosing it. Home then selects the [choose] row, which
  // returns the folder now shown.
  Keys({vk::DOWN, vk::DOWN, vk::RETURN, vk::HOME, vk::RETURN});  // [choose], ../, sub/
  EXPECT_EQ(Run(RequesterKind::Folder, "", dir.Path()), dir.File("sub"));
}

TEST_F(DrawnRequester, EscapeClosingAndARunOutScriptCancel) {
  Keys({vk::DOWN, vk::ESCAPE, vk::RETURN});
  EXPECT_EQ(Run(RequesterKind::Open, "", dir.Path()), "");
  TScriptedInput closing;
  closing.RequestClose();
  EXPECT_EQ(RunDrawnRequester(graphics, closing, clock, {RequesterKind::Open, "Title", "", dir.Path()}), "");
  TScriptedInput empty;
  empty.SetCloseWhenDone(true);
  EXPECT_EQ(RunDrawnRequester(graphics, empty, clock, {RequesterKind::Open, "Title", "", dir.Path()}), "");
}

TEST_F(DrawnRequester, DrawsItsTextAndGivesTheDrawingStateBack) {
  // Unusual values, so that a requester leaving its own scale or colours behind shows up in the
  // comparison below.
  graphics.SetScale(4, 4);
  graphics.SetColor(1, 2, 3);
  graphics.SetClearColor(128, 0, 128);
  TDrawState before = graphics.State();
  PixmapPtr frame;
  input.Call([&] { frame = graphics.ReadFrame(); });  // drawn with the title showing
  input.EndPass();
  Keys({vk::ESCAPE});
  EXPECT_EQ(Run(RequesterKind::Open, "", dir.Path()), "");
  ASSERT_NE(frame, nullptr);
  EXPECT_GT(testing::FindColour(*frame, testing::WHITE).count, 20);  // white text on black
  // 0xFF800080 is the clear colour (128, 0, 128) set above; finding none of it means the requester
  // covered the whole window with its own background.
  EXPECT_EQ(testing::FindColour(*frame, 0xFF800080u).count, 0);
  TDrawState after = graphics.State();
  EXPECT_EQ(after.scaleX, before.scaleX);
  EXPECT_EQ(after.red, before.red);
  EXPECT_EQ(after.clearRed, before.clearRed);
}

TEST_F(DrawnRequester, NeedsAnOpenWindow) {
  // OpenWindow is not called on this one, so the request has to end as cancelled.
  TManualClock otherClock;
  TOffscreenGraphics closed(otherClock);
  EXPECT_EQ(RunDrawnRequester(closed, input, clock, {RequesterKind::Open, "Title", "", dir.Path()}), "");
}

}  // namespace
}  // namespace zentrova

#endif  // ZENTROVA_HAVE_HEADLESS
