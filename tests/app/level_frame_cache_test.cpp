// The kept level picture of small zooms: after each change of what the level part shows, the frame
// is the one a fresh view draws in that state, not the picture kept from before.
#include "app/level_frame_cache.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "app/view_zoom.hpp"
#include "support/headless_view.hpp"

namespace zentrova {
namespace {

MapPtr PatternLevel() {
  // Tiles 0-2 have pictures, 3 shows as digits; some info values show as digits too.
  return testing::MakeLevel(
      300, 200, [](int32_t x, int32_t y) { return static_cast<uint16_t>((x + 2 * y) % 4); },
      [](int32_t x, int32_t y) { return static_cast<uint16_t>((x * y) % 7 == 0 ? 0x12 : 0); });
}

struct Step {
  const char* what;
  std::function<void(testing::HeadlessView&)> act;
};

void Prepare(testing::HeadlessView& view) {
  view.UseSolidTiles({0x0000AA, 0x00AA00, 0xAA0000});
  view.Show(PatternLevel());
  SetZoom(view.state, 0.25);
}

TEST(LevelPicture, EveryChangeOfTheLevelPartDrawsItAgain) {
  const Step steps[] = {
      {"tiles off", [](testing::HeadlessView& v) { v.Press('1'); }},
      {"tiles on", [](testing::HeadlessView& v) { v.Press('1'); }},
      {"info off", [](testing::HeadlessView& v) { v.Press('2'); }},
      {"scrolled", [](testing::HeadlessView& v) { v.Press(vk::RIGHT); }},
      {"zoomed out", [](testing::HeadlessView& v) { SetZoom(v.state, 0.125); }},
  };
  testing::HeadlessView kept(640, 480);
  Prepare(kept);
  ASSERT_TRUE(kept.Pass());
  PixmapPtr before = kept.Frame();
  for (size_t i = 0; i < std::size(steps); ++i) {
    steps[i].act(kept);
    kept.state.RedrawNeeded = true;
    ASSERT_TRUE(kept.Pass()) << steps[i].what;
    PixmapPtr frame = kept.Frame();
    EXPECT_FALSE(frame->Pixels() == before->Pixels()) << steps[i].what << " changes the frame";

    testing::HeadlessView fresh(640, 480);
    Prepare(fresh);
    for (size_t j = 0; j <= i; ++j) steps[j].act(fresh);
    fresh.state.RedrawNeeded = true;
    ASSERT_TRUE(fresh.Pass());
    EXPECT_TRUE(frame->Pixels() == fresh.Frame()->Pixels()) << steps[i].what;
    before = frame;
  }
}

}  // namespace
}  // namespace zentrova
