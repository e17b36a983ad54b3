// Message boxes and questions when SDL cannot show its own box: drawn in the window and answered
// there by the user, never answered for them.
#ifdef ZENTROVA_HAVE_HEADLESS

#include "platform/sdl/sdl_dialogs.hpp"

#include <gtest/gtest.h>

#include "platform/headless/manual_clock.hpp"
#include "platform/headless/offscreen_graphics.hpp"
#include "platform/headless/scripted_input.hpp"
#include "support/frames.hpp"
#include "support/scoped_env.hpp"

namespace zentrova {
namespace {

constexpr uint32_t BOX = 0xFF303030u, CHOSEN = 0xFFAAAAFFu;

// A window whose script types the keys, each in a pass of its own, and then closes the window, so a
// box still waiting ends. The box's first frame is kept in shown: once closed, the window shows what
// it showed before.
struct TBoxWindow {
  explicit TBoxWindow(const std::vector<int>& keys) {
    graphics.OpenWindow(320, 240, 0, 0);
    graphics.SetScale(3, 3);  // the view's zoom, which the box does not draw with
    input.Call([this] { shown = graphics.ReadFrame(); });
    for (int key : keys) {
      input.Tap(key);
      input.EndPass();
    }
    input.SetCloseWhenDone(true);
  }

  TManualClock clock;
  TOffscreenGraphics graphics{clock};
  TScriptedInput input;
  TSdlDialogs dialogs{&graphics, &input, &clock};
  PixmapPtr shown;
};

TEST(DrawnBox, QuestionsAreAnsweredByTheKeysTypedInTheWindow) {
  testing::ScopedNoDisplay noDisplay;  // SDL's own box cannot be shown without a display
  struct Case {
    std::vector<int> keys;
    Answer expected;
  };
  const Case cases[] = {
      {{vk::RETURN}, Answer::Yes},
      {{vk::RIGHT, vk::RETURN}, Answer::No},
      {{vk::TAB, vk::TAB, vk::RETURN}, Answer::Cancel},
      {{vk::RIGHT, vk::LEFT, vk::RETURN}, Answer::Yes},
      {{'N'}, Answer::No},
      {{vk::ESCAPE}, Answer::Cancel},
      {{vk::DOWN, vk::UP}, Answer::Cancel},  // the window closed with the question still open
  };
  for (const Case& c : cases) {
    TBoxWindow window(c.keys);
    EXPECT_EQ(window.dialogs.AskYesNoCancel("Is this level compressed?"), c.expected) << c.keys.size();
    EXPECT_TRUE(window.input.Finished()) << "the box waited for every key";
  }
  TBoxWindow yes({vk::RETURN}), no({vk::ESCAPE});
  EXPECT_TRUE(yes.dialogs.AskYesNo("Do you wish to remove the borders in the exported images?", false));
  EXPECT_FALSE(no.dialogs.AskYesNo("Do you wish to remove the borders in the exported images?", false));
}

TEST(DrawnBox, TheBoxIsDrawnUnscaledWithTheChosenButtonAndGivesTheWindowBack) {
  testing::ScopedNoDisplay noDisplay;
  TBoxWindow window({vk::RETURN});
  TDrawState before = window.graphics.State();
  window.dialogs.MessageBox("Level 1:\tLEVEL01.CK1\n\nMap Size:\t128 x 12", false);
  EXPECT_TRUE(window.input.Finished()) << "Enter closed the box";
  PixmapPtr frame = window.shown;
  ASSERT_NE(frame, nullptr);
  testing::TColourArea box = testing::FindColour(*frame, BOX);
  EXPECT_GT(box.count, 0);
  EXPECT_LT(box.right - box.left, 320) << "a box inside the window, not the window scaled up";
  EXPECT_GT(testing::FindColour(*frame, CHOSEN).count, 0) << "the OK button is chosen";
  EXPECT_GT(testing::FindColour(*frame, testing::WHITE).count, 0) << "the text";
  EXPECT_EQ(window.graphics.State().scaleX, before.scaleX);
}

// The box lies over what the window showed, and the window shows it again once the box is closed.
TEST(DrawnBox, TheViewStaysDrawnBehindTheBoxAndComesBackAfterIt) {
  testing::ScopedNoDisplay noDisplay;
  TBoxWindow window({vk::RETURN});
  window.graphics.SetClearColor(0, 0, 170);
  window.graphics.Clear();
  window.graphics.Present();
  window.dialogs.MessageBox("Level 1:\tLEVEL01.CK1", false);
  ASSERT_NE(window.shown, nullptr);
  EXPECT_EQ(window.shown->GetPixel(2, 2), 0xFF0000AAu) << "the view around the box";
  EXPECT_GT(testing::FindColour(*window.shown, BOX).count, 0) << "and the box";
  PixmapPtr after = window.graphics.ReadFrame();
  EXPECT_EQ(testing::FindColour(*after, BOX).count, 0) << "the box is gone";
  EXPECT_EQ(testing::FindColour(*after, 0xFF0000AAu).count, 320 * 240) << "the view is back";
}

TEST(DrawnBox, TabsAreDrawnAsStopsToAlignedColumns) {
  testing::ScopedNoDisplay noDisplay;
  auto drawn = [](const std::string& text) {
    TBoxWindow window({vk::RETURN});
    window.dialogs.MessageBox(text, false);
    return testing::Picture(*window.shown, 0, 0, 320, 240, 0xFFFFFFFFu);
  };
  EXPECT_EQ(drawn("Level 1:\tLEVEL01.CK1\nMap Size:\t120 x 21"),
            drawn("Level 1:        LEVEL01.CK1\nMap Size:       120 x 21"));
}

TEST(DrawnBox, ClickingAButtonPressesIt) {
  testing::ScopedNoDisplay noDisplay;
  // Find where the No button is drawn, then click there.
  TBoxWindow look({});
  look.dialogs.AskYesNo("Remove the borders?", false);
  PixmapPtr frame = look.shown;
  testing::TColourArea yes = testing::FindColour(*frame, CHOSEN);
  ASSERT_GT(yes.count, 0);
  TBoxWindow window({});
  window.input.SetCloseWhenDone(false);
  window.input.MoveMouse(yes.right + 40, (yes.top + yes.bottom) / 2);
  window.input.Click(1);
  window.input.EndPass();
  window.input.RequestClose();
  EXPECT_FALSE(window.dialogs.AskYesNo("Remove the borders?", false)) << "No was clicked";
  TBoxWindow clickYes({});
  clickYes.input.SetCloseWhenDone(false);
  clickYes.input.MoveMouse((yes.left + yes.right) / 2, (yes.top + yes.bottom) / 2);
  clickYes.input.Click(1);
  clickYes.input.EndPass();
  clickYes.input.RequestClose();
  EXPECT_TRUE(clickYes.dialogs.AskYesNo("Remove the borders?", false));
}

}  // namespace
}  // namespace zentrova

#endif  // ZENTROVA_HAVE_HEADLESS
