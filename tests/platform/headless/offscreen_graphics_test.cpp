/*
 * Checks the offscreen graphics used for tests without a display: which window modes open, what
 * calls do before a window exists, and whether a presented frame can still be read. Each test
 * makes its own graphics object, so no window carries over from another.
 */
#ifdef ZENTROVA_HAVE_HEADLESS

#include "platform/headless/offscreen_graphics.hpp"

#include <gtest/gtest.h>

#include "platform/headless/manual_clock.hpp"
#include "support/frames.hpp"

namespace zentrova {
namespace {

TEST(OffscreenGraphics, ModesThatCannotBeSetReportWidthZero) {
  struct Case {
    const char* name;
    int32_t width, height, depth, rate;
    bool opens;
  };
  // Each refused row breaks one rule. 100000 x 10 is only a million pixels but too wide, while
  // 16384 x 16384 comes to 268,435,456 pixels. A rate of 0 is accepted, a negative one is not.
  const Case cases[] = {
      {"window", 640, 480, 0, 60, true},
      {"32-bit full screen", 800, 600, 32, 60, true},
      {"16-bit full screen", 320, 200, 16, 0, true},
      {"unsupported depth", 640, 480, 7, 60, false},
      {"zero width", 0, 480, 0, 60, false},
      {"negative height", 640, -1, 0, 60, false},
      {"wider than any display", 100000, 10, 0, 60, false},
      {"too many pixels", 16384, 16384, 0, 60, false},
      {"negative rate", 640, 480, 0, -5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TManualClock clock;
    TOffscreenGraphics graphics(clock);
    EXPECT_EQ(graphics.OpenWindow(c.width, c.height, c.depth, c.rate), c.opens);
    // After a failed open both sizes read 0 and there is no frame, so callers can test the width
    // alone.
    EXPECT_EQ(graphics.Width(), c.opens ? c.width : 0);
    EXPECT_EQ(graphics.Height(), c.opens ? c.height : 0);
    EXPECT_EQ(graphics.ReadFrame() != nullptr, c.opens);
  }
}

TEST(OffscreenGraphics, WithoutAWindowEverythingIsANoOp) {
  TManualClock clock;
  TOffscreenGraphics graphics(clock);
  // None of these calls may crash without a window; the calls that return something give null or
  // an empty name.
  graphics.Clear();
  graphics.DrawRect(0, 0, 10, 10);
  graphics.DrawLine(0, 0, 10, 10, true);
  graphics.DrawOval(0, 0, 10, 10);
  graphics.DrawText("text", 0, 0);
  graphics.Present();
  EXPECT_EQ(graphics.CreateImage(TPixmap(8, 8, PixmapFormat::RGB24), 8, 8, 1), nullptr);
  EXPECT_EQ(graphics.ReadFrame(), nullptr);
  EXPECT_EQ(graphics.RendererName(), "");
}

TEST(OffscreenGraphics, TheFrameStaysReadableAfterPresent) {
  TManualClock clock;
  TOffscreenGraphics graphics(clock);
  ASSERT_TRUE(graphics.OpenWindow(16, 16, 0, 0));
  EXPECT_EQ(graphics.RendererName(), "software");
  graphics.SetClearColor(128, 0, 128);
  graphics.Clear();
  graphics.Present();
  // A 16 x 16 window has 256 pixels, and 128, 0, 128 is 0xFF800080 as opaque ARGB, so the whole
  // frame must still hold the clear colour.
  EXPECT_EQ(testing::FindColour(*graphics.ReadFrame(), 0xFF800080u).count, 256);
}

}  // namespace
}  // namespace zentrova

#endif  // ZENTROVA_HAVE_HEADLESS
