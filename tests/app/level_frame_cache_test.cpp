// The kept level picture of small zooms: after each change of what the level part shows, the frame
// is the one a fresh view draws in that state, not the picture kept from before.
#include "app/level_frame_cache.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "app/view_zoom.hpp"
#include "platform/headless/manual_clock.hpp"
#include "platform/headless/offscreen_graphics.hpp"
#include "support/headless_view.hpp"

namespace zentrova {
namespace {

// The tiles repeat every four columns, so a scroll by a multiple of four cells would show the same
// tiles again.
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

// One view lives through all steps. After each, a new view replays the steps so far and then calls
// Pass once: at i = 2 it turns tiles off, tiles on and info off before that pass.
TEST(LevelPicture, EveryChangeOfTheLevelPartDrawsItAgain) {
  // Steps add up, and each must alter the frame left by the one before, so order matters: "tiles
  // on" is a change only after "tiles off".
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
    // Set by hand in both views, so the comparison does not depend on each act asking for a
    // redraw.
    kept.state.RedrawNeeded = true;
    ASSERT_TRUE(kept.Pass()) << steps[i].what;
    PixmapPtr frame = kept.Frame();
    // If a step changed nothing visible, a stale picture would match the fresh view too and the
    // check below would prove nothing.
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

// A level of 40 x 30 cells with sprites whose offsets carry them far beyond their cells, drawn by
// the level picture and straight onto the window.
class LevelPictureAgainstTheWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(graphics.OpenWindow(640, 480, 0, 0));
    graphics.SetFilteredImages(false);
    graphics.SetClearColor(128, 0, 128);
    auto table = std::make_shared<std::vector<uint32_t>>(256);
    // The multiplier is odd, so all 256 entries keep different colours within 24 bits, and a wrong
    // palette index shows as a wrong pixel. Entry 1 is 0xFF03B5C9.
    for (uint32_t i = 0; i < 256; ++i) (*table)[i] = 0xFF000000u | (i * 0x3B5C9u & 0xFFFFFFu);
    tiles = CreateBitmap(16, 16 * 3, table, 0);
    for (size_t i = 0; i < tiles->fPixels.size(); ++i) tiles->fPixels[i] = static_cast<uint8_t>(i * 7);
    sprite = std::make_shared<TMaskedBitmap>();
    sprite->Init(40, 24);
    sprite->fColorTable = table;
    for (size_t i = 0; i < sprite->fPixels.size(); ++i) {
      sprite->fPixels[i] = static_cast<uint8_t>(i * 3 + 1);
      // Every third mask entry is 0. As 40 is not a multiple of 3, the zeros shift by one from row
      // to row and form diagonals.
      sprite->fMaskPixels[i] = i % 3 != 0 ? 1 : 0;
    }
    key.Map = testing::MakeLevel(
        40, 30, [](int32_t x, int32_t y) { return static_cast<uint16_t>((x * y + x) % 3); },
        [](int32_t x, int32_t y) { return static_cast<uint16_t>((x + y) % 11 == 0 ? 1 : 0); });
    key.TileBitmap = tiles;
    key.TileImage = graphics.CreateImage(*tiles, false, 16, 16, 3);
    key.SpriteBitmaps = {nullptr, sprite};
    key.SpriteImages = {nullptr, graphics.CreateImage(*sprite->ToPixmap(true), 40, 24, 1)};
    // Indexed by sprite value, like the lists above. Entry 1 must agree with the 200 and -150
    // written out in DrawLevel.
    key.SpriteXOffs = {0, 200};
    key.SpriteYOffs = {0, -150};
    key.MaxSpriteValue = 1;
    key.TileSize = 16;
    key.TileCount = 3;
    key.WindowWidth = 640;
    key.WindowHeight = 480;
  }

  // The cells from the scroll position on and every sprite, as the view draws them.
  void DrawLevel(TLogicalScreen& screen, const TLevelImages& images) const {
    screen.Clear();
    const TVorticonMap& map = *key.Map;
    for (int32_t y = key.ScrollY; y < map.Height; ++y) {
      for (int32_t x = key.ScrollX; x < map.Width; ++x) {
        screen.VirtualDrawImage(images.Tiles, static_cast<float>((x - key.ScrollX) * 16),
                                static_cast<float>((y - key.ScrollY) * 16), map.Cell(0, x, y));
      }
    }
    // Starts at cell 0, not at the scroll position, because offsets bring sprites in from cells
    // scrolled away. With ScrollX 7, the sprite of column 0 lands at -112 + 200 = 88.
    for (int32_t y = 0; y < map.Height; ++y) {
      for (int32_t x = 0; x < map.Width; ++x) {
        if (map.Cell(1, x, y) != 1) continue;
        screen.VirtualDrawImage(images.Sprites[1].get(), static_cast<float>((x - key.ScrollX) * 16 + 200),
                                static_cast<float>((y - key.ScrollY) * 16 - 150), 0);
      }
    }
  }

  // Draws the level straight onto the window as the reference, then through the picture, and
  // compares the frames. The resolution must be set first, since the scales and the drawing state
  // in the key are read from it.
  void ExpectTheWindowsPixels(int32_t virtualWidth, int32_t virtualHeight) {
    window.SetVirtualResolution(virtualWidth, virtualHeight);
    key.ScaleX = window.ScaleX();
    key.ScaleY = window.ScaleY();
    key.Layer = graphics.State();
    DrawLevel(window, TLevelImages{key.TileImage.get(), nullptr, key.SpriteImages});
    PixmapPtr expected = graphics.ReadFrame();
    bool drawn = picture.Draw(
        graphics, window, key,
        [this](TLogicalScreen& screen, const TLevelImages& images) { DrawLevel(screen, images); });
    // A failure here leaves only this helper; a caller's loop still goes on to its next zoom.
    ASSERT_TRUE(drawn) << virtualWidth;
    EXPECT_TRUE(graphics.ReadFrame()->Pixels() == expected->Pixels()) << virtualWidth;
    EXPECT_EQ(graphics.State(), key.Layer) << "the window's drawing state is given back";
  }

  TManualClock clock;
  TOffscreenGraphics graphics{clock};
  TVirtualScreen window{graphics};
  BitmapPtr tiles;
  MaskedBitmapPtr sprite;
  TLevelPictureKey key;
  // Shared by all zooms of one test, so a picture kept from one zoom must not be shown at the
  // next.
  TLevelPicture picture;
};

TEST_F(LevelPictureAgainstTheWindow, ShowsWhatTheWindowDrawsAtEachZoomOfThePicture) {
  // A 16 unit cell comes out 4, 2, 1 and 3.2 pixels wide, the last not a whole number.
  for (int32_t zoomOut : {4, 8, 16, 5}) ExpectTheWindowsPixels(640 * zoomOut, 480 * zoomOut);
}

TEST_F(LevelPictureAgainstTheWindow, ShowsWhatTheWindowDrawsScrolled) {
  key.ScrollX = 7;
  key.ScrollY = 3;
  ExpectTheWindowsPixels(2560, 1920);
}

TEST_F(LevelPictureAgainstTheWindow, LeavesLargerCellsAndViewportsToTheWindow) {
  window.SetVirtualResolution(1280, 960);  // cells of 8 pixels
  key.ScaleX = window.ScaleX();
  key.ScaleY = window.ScaleY();
  key.Layer = graphics.State();
  int drawings = 0;
  auto count = [&drawings](TLogicalScreen&, const TLevelImages&) { ++drawings; };
  EXPECT_FALSE(picture.Draw(graphics, window, key, count));
  // Back to a resolution the picture accepts in the tests above, so only the viewport can be the
  // reason for refusing.
  window.SetVirtualResolution(2560, 1920);
  graphics.SetViewport(10, 10, 300, 200);
  key.ScaleX = window.ScaleX();
  key.ScaleY = window.ScaleY();
  key.Layer = graphics.State();
  EXPECT_FALSE(picture.Draw(graphics, window, key, count));
  // A refusal must come before the drawing callback is ever called.
  EXPECT_EQ(drawings, 0);
}

}  // namespace
}  // namespace zentrova
