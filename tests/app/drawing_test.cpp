/*
 * Checks drawing in logical coordinates and the repeat of held keys without a real window; without
 * the headless platform no test is compiled in. Drawing tests set a virtual resolution, which
 * fixes the scale, then draw, read the offscreen frame back and look at its pixels. Key tests
 * script presses in batches and run passes that poll the input, ask the keyboard and then move a
 * manual clock on by 16 ms.
 */
#include "app/drawing.hpp"

#include <gtest/gtest.h>

#include "platform/input_state.hpp"
#include "support/frames.hpp"

#ifdef ZENTROVA_HAVE_HEADLESS
#include "platform/headless/manual_clock.hpp"
#include "platform/headless/offscreen_graphics.hpp"
#include "platform/headless/scripted_input.hpp"
#endif

namespace zentrova {
namespace {

using testing::BLACK;
using testing::FindColour;
using testing::Picture;
using testing::WHITE;
using Rows = std::vector<std::string>;

#ifdef ZENTROVA_HAVE_HEADLESS

// Each member is built from the one before it, so clock, graphics and screen have to stay in this
// order.
class VirtualScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(graphics.OpenWindow(640, 480, 0, 0));
    graphics.SetFilteredImages(false);
    graphics.Clear();
    // Tests that set no colour of their own look for white, and as a tint white leaves the grey
    // digits unchanged.
    graphics.SetColor(255, 255, 255);
  }
  PixmapPtr Frame() {
    PixmapPtr frame = graphics.ReadFrame();
    EXPECT_NE(frame, nullptr);
    return frame;
  }

  TManualClock clock;
  TOffscreenGraphics graphics{clock};
  TVirtualScreen screen{graphics};
};

TEST_F(VirtualScreen, HalfResolutionMakesOneLogicalPixelTwoByTwo) {
  screen.SetVirtualResolution(320, 240);
  EXPECT_DOUBLE_EQ(screen.ScaleX(), 2.0);
  screen.VirtualDrawRect(10, 10, 1, 1);
  EXPECT_EQ(FindColour(*Frame(), WHITE), testing::Filled(20, 20, 21, 21));
}

TEST_F(VirtualScreen, TruncatedResolutionsScaleByTheRecomputedFactor) {
  screen.SetVirtualResolution(213, 160);  // zoom 3: 640 / 3 and 480 / 3, truncated
  EXPECT_DOUBLE_EQ(screen.ScaleX(), 640.0 / 213);
  EXPECT_DOUBLE_EQ(screen.ScaleY(), 3.0);
  screen.VirtualDrawRect(0, 0, 213, 160);  // the whole logical area is the whole window
  // A factor of 3 would reach only 213 * 3 = 639 columns and leave the last one black; 640 / 213
  // closes that gap.
  EXPECT_EQ(FindColour(*Frame(), WHITE).count, 640 * 480);
}

TEST_F(VirtualScreen, AResolutionBelowOnePixelCountsAsOne) {
  // Without the lower limit of 1 the horizontal scale would divide 640 by zero.
  screen.SetVirtualResolution(0, -5);  // zoom beyond the window size
  EXPECT_EQ(screen.VirtualWidth(), 1);
  EXPECT_DOUBLE_EQ(screen.ScaleX(), 640.0);
  EXPECT_DOUBLE_EQ(screen.ScaleY(), 480.0);
  screen.VirtualDrawRect(0, 0, 1, 1);
  EXPECT_EQ(FindColour(*Frame(), WHITE).count, 640 * 480);
}

TEST_F(VirtualScreen, SettingTheResolutionResetsOriginAndViewport) {
  // Either leftover would spoil the check: the origin would move the pixel away from (5, 5), and a
  // viewport of one pixel would clip it.
  graphics.SetOrigin(100, 100);
  graphics.SetViewport(0, 0, 1, 1);
  screen.SetVirtualResolution(640, 480);
  screen.VirtualDrawRect(5, 5, 1, 1);
  EXPECT_EQ(Frame()->GetPixel(5, 5), WHITE);
}

TEST_F(VirtualScreen, FramePaintsOnlyTheOuterRing) {
  screen.SetVirtualResolution(640, 480);
  screen.VirtualDrawFrame(0, 0, 16, 16, 1);
  auto frame = Frame();
  EXPECT_EQ(FindColour(*frame, WHITE).count, 16 * 4 - 4);
  Rows expected(16, "#..............#");
  expected.front() = expected.back() = std::string(16, '#');
  EXPECT_EQ(Picture(*frame, 0, 0, 16, 16, WHITE), expected);
  EXPECT_EQ(FindColour(*frame, WHITE).right, 15);

  graphics.Clear();
  screen.SetVirtualResolution(320, 240);
  screen.VirtualDrawFrame(1, 1, 4, 4, 1);  // each logical pixel is 2 x 2
  EXPECT_EQ(Picture(*Frame(), 0, 0, 10, 10, WHITE), (Rows{
                                                        "..........",
                                                        "..........",
                                                        "..########",
                                                        "..########",
                                                        "..##....##",
                                                        "..##....##",
                                                        "..##....##",
                                                        "..##....##",
                                                        "..########",
                                                        "..########",
                                                    }));
}

TEST_F(VirtualScreen, LinesStayOneWindowPixelWideAtAnyZoom) {
  screen.SetVirtualResolution(320, 240);
  screen.VirtualDrawLine(8, 8, 24, 8, true);  // window x 16 to 48 on row 16
  // Both ends are painted, 33 pixels in all. A scaled shape would also fill column 49 and row 17.
  EXPECT_EQ(FindColour(*Frame(), WHITE), testing::Filled(16, 16, 48, 16));
  // The layer's scale is back, so sizes are scaled again.
  graphics.Clear();
  screen.VirtualDrawRect(0, 0, 1, 1);
  EXPECT_EQ(FindColour(*Frame(), WHITE).count, 4);
}

TEST_F(VirtualScreen, ColoursComeFromThe24BitValue) {
  const std::pair<int32_t, uint32_t> cases[] = {
      {-1, 0xFFFFFFFFu},        // every bit set: white
      {0xAAAAFF, 0xFFAAAAFFu},  // the level menu's selection
      {0x123456, 0xFF123456u},
      {0x7F000000, 0xFF000000u},  // bits above the 24 are ignored
  };
  screen.SetVirtualResolution(640, 480);
  for (const auto& [rgb, argb] : cases) {
    // No Clear runs between the rows, so the black of the last row has to paint over the 0x123456
    // before it and can't be mistaken for background.
    screen.SetColorRGB(rgb);
    screen.VirtualDrawRect(0, 0, 1, 1);
    EXPECT_EQ(Frame()->GetPixel(0, 0), argb) << std::hex << rgb;
  }
}

// Frame n of the test digits is filled with the grey level 16 * n + 15, so each 8 x 8 block of a
// drawn number tells which frame was drawn there.
ImagePtr GreyDigits(IGraphics& graphics) {
  TPixmap digits(8, 128, PixmapFormat::RGB24);
  for (int32_t y = 0; y < 128; ++y) {
    uint32_t level = static_cast<uint32_t>(y / 8) * 16 + 15;
    // The multiplication copies the level into all three channels: frame 11 gets 11 * 16 + 15 =
    // 191, or 0xBF, so the pixel is 0xFFBFBFBF.
    for (int32_t x = 0; x < 8; ++x) digits.SetPixel(x, y, 0xFF000000u | level * 0x010101u);
  }
  return graphics.CreateImage(digits, 8, 8, 16);
}

// Undoes the grey coding from the blue byte, 191 / 16 = 11 with the rest dropped. It needs a white
// tint; a red one would clear that byte and read as 0.
int32_t DigitAt(const TPixmap& frame, int32_t x, int32_t y) {
  return static_cast<int32_t>((frame.GetPixel(x, y) & 0xFF) / 16);
}

TEST_F(VirtualScreen, HexNumbersAreTwoByTwoDigitsMostSignificantFirst) {
  ImagePtr digits = GreyDigits(graphics);
  ASSERT_NE(digits, nullptr);
  screen.SetVirtualResolution(640, 480);
  struct Case {
    int32_t value;
    int32_t digits[4];
  };
  const Case cases[] = {
      {700, {0x0, 0x2, 0xB, 0xC}},
      {0x1ABCD, {0xA, 0xB, 0xC, 0xD}},  // only the low 16 bits
      {-1, {0xF, 0xF, 0xF, 0xF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // The number fills a 16 x 16 block: 700 is 0x02BC, so 0 and 2 go on the upper row and B and C
    // on the lower, starting at y 40.
    screen.DrawHexNumber(digits.get(), 16, 32, c.value);
    auto frame = Frame();
    EXPECT_EQ(DigitAt(*frame, 16, 32), c.digits[0]);
    EXPECT_EQ(DigitAt(*frame, 24, 32), c.digits[1]);
    EXPECT_EQ(DigitAt(*frame, 16, 40), c.digits[2]);
    EXPECT_EQ(DigitAt(*frame, 31, 47), c.digits[3]);
  }
}

TEST_F(VirtualScreen, HexNumbersScaleWithTheResolutionAndTakeTheTint) {
  ImagePtr digits = GreyDigits(graphics);
  screen.SetVirtualResolution(320, 240);
  screen.SetColorRGB(0xFF0000);
  screen.DrawHexNumber(digits.get(), 0, 0, 0xFFFF);
  auto frame = Frame();
  testing::TColourArea red = FindColour(*frame, 0xFFFF0000u);  // white digit F tinted red
  EXPECT_EQ(red.count, 32 * 32);
  EXPECT_EQ(red.right, 31);
}

TEST_F(VirtualScreen, WithoutAnImageNothingIsDrawn) {
  screen.SetVirtualResolution(640, 480);
  screen.DrawHexNumber(nullptr, 0, 0, 0x1234);
  screen.VirtualDrawImage(nullptr, 0, 0, 0);
  EXPECT_EQ(FindColour(*Frame(), BLACK).count, 640 * 480);
}

class KeyRepeat : public ::testing::Test {
 protected:
  // One loop pass: events in, then the key checked, as the view does.
  bool Pass(int key = vk::DOWN) {
    input.Poll();
    bool acted = keyboard.KeyHitRepeat(key, 400);
    // The clock moves after the check, so the first pass sees the start time and pass n sees it
    // plus 16 * n ms.
    clock.Advance(16);
    return acted;
  }

  TManualClock clock{5000};
  TScriptedInput input;
  TKeyboard keyboard{input, clock};
};

TEST_F(KeyRepeat, AHeldKeyActsAtOnceThenEveryPassFrom400Ms) {
  input.Press(vk::DOWN);
  input.EndPass();
  std::vector<uint32_t> actedAt;
  while (clock.Milliseconds() < 6000) {
    uint32_t now = clock.Milliseconds();
    if (Pass()) actedAt.push_back(now - 5000);
  }
  ASSERT_GE(actedAt.size(), 2u);
  EXPECT_EQ(actedAt[0], 0u);
  EXPECT_EQ(actedAt[1], 400u);  // passes are 16 ms apart: 400 is the first pass at or after 400
  // The passes run at 0 to 992 ms. The first press counts once, and 400 to 992 in steps of 16
  // gives 38 more, which is 615 / 16 rounded down.
  EXPECT_EQ(actedAt.size(), 1 + (1000 - 400 + 15) / 16);
  for (size_t i = 2; i < actedAt.size(); ++i) EXPECT_EQ(actedAt[i] - actedAt[i - 1], 16u);
}

TEST_F(KeyRepeat, ATapActsOnce) {
  input.Tap(vk::DOWN);
  int acted = 0;
  for (int pass = 0; pass < 100; ++pass) acted += Pass();
  EXPECT_EQ(acted, 1);
}

TEST_F(KeyRepeat, ANewPressRestartsTheDelay) {
  input.Press(vk::DOWN);
  input.EndPass();
  for (int pass = 0; pass < 30; ++pass) Pass();  // 480 ms held: repeating
  // Each EndPass closes a batch and each Poll delivers one, so the next pass sees the key up and
  // the one after it sees it down again.
  input.Release(vk::DOWN);
  input.EndPass();
  input.Press(vk::DOWN);
  input.EndPass();
  EXPECT_FALSE(Pass());  // released
  EXPECT_TRUE(Pass());   // pressed again: acts at once
  EXPECT_FALSE(Pass());  // and waits the delay again
}

TEST_F(KeyRepeat, FlushDiscardsPendingPressesAndOtherKeysAreIndependent) {
  input.Tap(vk::PRIOR);
  input.Tap(vk::DOWN);
  input.Poll();
  keyboard.FlushAllKeys();
  EXPECT_FALSE(Pass(vk::PRIOR));
  EXPECT_FALSE(Pass(vk::DOWN));
  // Codes outside the byte range of virtual keys get false even with a delay of 0.
  EXPECT_FALSE(keyboard.KeyHitRepeat(300, 0));
  EXPECT_FALSE(keyboard.KeyHitRepeat(-1, 0));
}

// A key still held when a new screen opens (and flushes) does nothing there until it is pressed again,
// whether the screen before repeated it or only took its press.
TEST_F(KeyRepeat, AKeyHeldIntoANewScreenWaitsForItsNextPress) {
  for (bool repeatedBefore : {true, false}) {
    SCOPED_TRACE(repeatedBefore ? "repeated on the screen before" : "only its press taken");
    input.Press(vk::RETURN);
    input.EndPass();
    input.Poll();
    if (repeatedBefore) {
      EXPECT_TRUE(keyboard.KeyHitRepeat(vk::RETURN, 400));
    } else {
      // The press is taken from the input directly, so the flush has to silence a key the keyboard
      // was not asked about since it went down.
      EXPECT_TRUE(input.KeyHit(vk::RETURN));
    }
    keyboard.FlushAllKeys();
    for (int pass = 0; pass < 100; ++pass) EXPECT_FALSE(Pass(vk::RETURN)) << pass;
    input.Release(vk::RETURN);
    input.EndPass();
    EXPECT_FALSE(Pass(vk::RETURN));
    input.Tap(vk::RETURN);
    input.EndPass();
    EXPECT_TRUE(Pass(vk::RETURN)) << "pressed again";
  }
}

TEST_F(KeyRepeat, TheClockWrappingAroundDoesNotStopTheRepeat) {
  clock.Set(0xFFFFFF00u);
  input.Press(vk::DOWN);
  input.EndPass();
  EXPECT_TRUE(Pass());
  // The counter wraps after 256 ms, or 16 passes. These 24 end at 384 ms; at 400 the clock reads
  // 0x90, and only an unsigned difference gives the elapsed time.
  for (int pass = 0; pass < 24; ++pass) EXPECT_FALSE(Pass());
  EXPECT_TRUE(Pass());  // 400 ms later, past the wrap
}

#endif  // ZENTROVA_HAVE_HEADLESS

}  // namespace
}  // namespace zentrova
