/*
 * Feeds progress texts to a TViewerChannel on a headless view whose clock moves only when the test
 * advances it. Each step is judged by counting lit pixels in the frame, so a frame cleared and
 * presented beforehand gives the zero to compare with.
 */
#include "app/viewer_channel.hpp"

#include <gtest/gtest.h>

#include "support/headless_view.hpp"

namespace zentrova {
namespace {

// Lit pixels of the rows where the notice writes its two lines.
int64_t LitPixels(testing::HeadlessView& view) {
  PixmapPtr frame = view.Frame();
  int64_t lit = 0;
  for (int32_t y = 0; y < 60; ++y) {
    for (int32_t x = 0; x < frame->Width(); ++x) lit += testing::Rgb(frame, x, y) != 0;
  }
  return lit;
}

TEST(ViewerChannel, ProgressShowsInANoticeOnlyOnceTheWorkHasRunHalfASecond) {
  testing::HeadlessView view;
  view.graphics.Clear();
  view.graphics.Present();
  TViewerChannel channel(view.state);
  channel.Progress("Looking for tile chunks: 0 of 4000");
  // Counted from the first Progress call, this is one millisecond short of the limit; the
  // Advance(1) below reaches it exactly, which is already enough for the notice.
  view.clock.Advance(TViewerChannel::NOTICE_AFTER_MS - 1);
  channel.Progress("Looking for tile chunks: 64 of 4000");
  EXPECT_EQ(LitPixels(view), 0) << "quick work shows nothing";
  view.clock.Advance(1);
  channel.Progress("Looking for tile chunks: 128 of 4000");
  EXPECT_GT(LitPixels(view), 0) << "the notice with its progress line";

  // An empty text ends this work. The 1000 ms that pass afterwards belong to no work, so the next
  // first call must stay dark although it comes long after the limit.
  channel.Progress("");
  view.graphics.Clear();
  view.graphics.Present();
  view.clock.Advance(1000);
  channel.Progress("Looking for tile chunks: 0 of 10");
  EXPECT_EQ(LitPixels(view), 0) << "the next work starts its half second afresh";
}

}  // namespace
}  // namespace zentrova
