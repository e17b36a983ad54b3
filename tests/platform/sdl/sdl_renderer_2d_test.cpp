// Pixel rules of the SDL 2D layer, checked on offscreen frames.
#ifdef ZENTROVA_HAVE_HEADLESS

#include "platform/sdl/sdl_renderer_2d.hpp"

#include <gtest/gtest.h>

#include "platform/headless/manual_clock.hpp"
#include "platform/headless/offscreen_graphics.hpp"
#include "support/frames.hpp"

namespace zentrova {
namespace {

using testing::BLACK;
using testing::BLUE;
using testing::Filled;
using testing::FindColour;
using testing::GREEN;
using testing::Picture;
using testing::RED;
using testing::WHITE;

using Rows = std::vector<std::string>;

// Opens a fresh 64 x 48 window for each test, cleared to black with white as the drawing colour,
// so white pixels in a frame are what the test drew.
class Renderer2D : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(graphics.OpenWindow(64, 48, 0, 0));
    graphics.SetClearColor(0, 0, 0);
    graphics.Clear();
    graphics.SetColor(255, 255, 255);
  }
  std::shared_ptr<TPixmap> Frame() {
    auto frame = graphics.ReadFrame();
    EXPECT_NE(frame, nullptr);
    // A failed read is recorded as a test failure, and the empty pixmap lets callers dereference
    // the result without a null check.
    return frame ? frame : std::make_shared<TPixmap>(0, 0, PixmapFormat::RGB24);
  }

  TManualClock clock;
  TOffscreenGraphics graphics{clock};
};

// A pixmap of frames of one colour each, colours[i] for frame i, laid out `columns` frames wide.
TPixmap SolidFrames(int32_t size, int32_t columns, const std::vector<uint32_t>& colours) {
  // Rounds up so that a partly filled last row still gets its space: 5 colours in 2 columns need
  // (5 + 2 - 1) / 2 = 3 rows.
  int32_t rows = static_cast<int32_t>((colours.size() + columns - 1) / columns);
  TPixmap pixmap(size * columns, size * rows, PixmapFormat::RGBA32);
  for (size_t n = 0; n < colours.size(); ++n) {
    for (int32_t y = 0; y < size; ++y) {
      for (int32_t x = 0; x < size; ++x) {
        // Frames run left to right, then down: with 2 columns, frame 3 goes to column 1 of row 1.
        pixmap.SetPixel(static_cast<int32_t>(n % columns) * size + x,
                        static_cast<int32_t>(n / columns) * size + y, colours[n]);
      }
    }
  }
  return pixmap;
}

TEST_F(Renderer2D, ClearFillsTheWholeWindowEvenWithAViewport) {
  graphics.SetClearColor(128, 0, 128);
  graphics.SetViewport(10, 10, 4, 4);
  graphics.Clear();
  EXPECT_EQ(FindColour(*Frame(), 0xFF800080u).count, 64 * 48);
}

TEST_F(Renderer2D, RectangleEdgesRoundToTheNearestPixelEdge) {
  struct Case {
    const char* name;
    float x, y, w, h, sx, sy, ox, oy;
    int32_t left, top, right, bottom;  // inclusive; right < left: nothing drawn
  };
  // Both edges are rounded, not the size. In the fractional case x runs from 1.4 to 3.6, which
  // round to 1 and 4, so pixels 1 to 3 are filled. A width of 0.4 at x = 3 puts both edges on 3
  // and leaves nothing.
  const Case cases[] = {
      {"unscaled", 3, 4, 2, 3, 1, 1, 0, 0, 3, 4, 4, 6},
      {"size scaled, position not", 20, 20, 1, 1, 2, 2, 0, 0, 20, 20, 21, 21},
      {"fractional edges", 1.4f, 1.6f, 2.2f, 1, 1, 1, 0, 0, 1, 2, 3, 2},
      {"origin-relative", 0, 0, 1, 1, 1, 1, 5, 6, 5, 6, 5, 6},
      {"under half a pixel vanishes", 3, 3, 0.4f, 5, 1, 1, 0, 0, 0, 0, -1, -1},
      {"negative size covers the same area", 5, 5, -2, -2, 1, 1, 0, 0, 3, 3, 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    graphics.Clear();
    graphics.SetScale(c.sx, c.sy);
    graphics.SetOrigin(c.ox, c.oy);
    graphics.DrawRect(c.x, c.y, c.w, c.h);
    testing::TColourArea expected =
        c.right < c.left ? testing::TColourArea{} : Filled(c.left, c.top, c.right, c.bottom);
    EXPECT_EQ(FindColour(*Frame(), WHITE), expected);
  }
}

TEST_F(Renderer2D, RectanglesSideBySideLeaveNoGapAndDoNotOverlap) {
  // A scale like zoom 3 in a 640-pixel window: 640 / trunc(640 / 3).
  float scale = 640.f / 213.f;
  graphics.SetScale(scale, scale);
  graphics.SetColor(255, 0, 0);
  for (int i = 0; i < 4; ++i) graphics.DrawRect(static_cast<float>(i * 5) * scale, 0, 5, 1);
  graphics.SetColor(0, 255, 0);
  graphics.DrawRect(5 * scale, 0, 5, 1);  // exactly over the second one
  auto frame = Frame();
  EXPECT_EQ(FindColour(*frame, RED).count + FindColour(*frame, GREEN).count, 60 * 3);  // 0..59, 3 rows
  EXPECT_EQ(FindColour(*frame, RED).right, 59);
  // The green rectangle has to cover the second red one exactly, pixels 15 to 29, or red would
  // show at its sides.
  EXPECT_EQ(FindColour(*frame, GREEN).count, 15 * 3);
}

TEST_F(Renderer2D, ViewportClipsDrawing) {
  graphics.SetViewport(2, 2, 3, 3);
  graphics.DrawRect(0, 0, 10, 10);
  EXPECT_EQ(FindColour(*Frame(), WHITE), Filled(2, 2, 4, 4));

  graphics.Clear();
  // A clip area that becomes empty must stay empty; treating it as no clip at all would paint the
  // whole window.
  graphics.SetViewport(100, 100, 5, 5);  // entirely outside: nothing, not everything
  graphics.DrawRect(0, 0, 10, 10);
  EXPECT_EQ(FindColour(*Frame(), WHITE).count, 0);
}

TEST_F(Renderer2D, LinesAreOnePixelWideAndTheLastPixelIsOptional) {
  // Five steps across and two down: each of the three rows gets two pixels, and the last point (6,
  // 3) is included.
  graphics.DrawLine(1, 1, 6, 3, true);
  EXPECT_EQ(Picture(*Frame(), 0, 0, 8, 5, WHITE), (Rows{
                                                      "........",
                                                      ".##.....",
                                                      "...##...",
                                                      ".....##.",
                                                      "........",
                                                  }));
  graphics.Clear();
  // Without its last pixel the bottom row keeps x = 5 alone.
  graphics.DrawLine(1, 1, 6, 3, false);
  EXPECT_EQ(Picture(*Frame(), 0, 3, 8, 1, WHITE), (Rows{".....#.."}));
  graphics.Clear();
  // Start and end are the same point, so leaving out the last pixel leaves nothing to draw.
  graphics.DrawLine(2, 2, 2, 2, false);
  EXPECT_EQ(FindColour(*Frame(), WHITE).count, 0);
  graphics.DrawLine(2, 2, 2, 2, true);
  EXPECT_EQ(FindColour(*Frame(), WHITE).count, 1);
}

TEST_F(Renderer2D, ScaleStretchesALineFromItsFirstPoint) {
  graphics.SetScale(2, 2);
  // The distance of 3 is doubled from the first point, so the line ends at 10 + 3 * 2 = 16. Its
  // thickness stays one pixel despite the scale.
  graphics.DrawLine(10, 10, 13, 10, true);
  EXPECT_EQ(FindColour(*Frame(), WHITE), Filled(10, 10, 16, 10));
}

TEST_F(Renderer2D, LinesFarOutsideTheWindowAreClippedNotWalked) {
  // Twenty million pixels long, of which 64 are in the window. Clipping must not shift the line,
  // so the diagonal below still has to pass through each pixel (i, i).
  graphics.DrawLine(-1e7f, 10, 1e7f, 10, true);
  graphics.DrawLine(-5e6f, -5e6f, 5e6f, 5e6f, true);
  auto frame = Frame();
  EXPECT_EQ(Picture(*frame, 0, 10, 64, 1, WHITE), (Rows{std::string(64, '#')}));
  for (int i = 0; i < 48; ++i) EXPECT_EQ(frame->GetPixel(i, i), WHITE) << i;
}

TEST_F(Renderer2D, FilledEllipseCoversThePixelsWhoseCentresItContains) {
  // Centre (4, 4), radius 2. The centre of corner pixel (2, 2) is 1.5 away on both axes, and 2.25
  // + 2.25 is more than 4, so it stays empty. For pixel (3, 2) the sum is 0.25 + 2.25, so it is
  // filled.
  graphics.DrawOval(2, 2, 4, 4);
  EXPECT_EQ(Picture(*Frame(), 1, 1, 6, 6, WHITE), (Rows{
                                                      "......",
                                                      "..##..",
                                                      ".####.",
                                                      ".####.",
                                                      "..##..",
                                                      "......",
                                                  }));
  graphics.Clear();
  graphics.SetScale(2, 1);
  // The radii are 4 and 1. The first pixel of a row gives (3.5 / 4)² + 0.5², just over 1, and is
  // left out; the second gives about 0.64 and is filled.
  graphics.DrawOval(0, 0, 4, 2);  // 8 x 2 pixels
  EXPECT_EQ(Picture(*Frame(), 0, 0, 8, 3, WHITE), (Rows{".######.", ".######.", "........"}));
}

TEST_F(Renderer2D, ImageFramesAreCutInReadingOrderAndTintedByTheColour) {
  TPixmap pixmap = SolidFrames(2, 2, {RED, GREEN, BLUE, WHITE});
  // Asks for 100 frames although the pixmap has room for 4; the count is cut down rather than the
  // image refused.
  ImagePtr image = graphics.CreateImage(pixmap, 2, 2, 100);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->FrameCount(), 4);  // as many as the pixmap holds
  // Clears first, so a frame number that draws nothing reads back as the black background and not
  // as the frame before.
  auto frameAt = [&](int32_t frame) {
    graphics.Clear();
    graphics.DrawImage(*image, 0, 0, frame);
    return Frame()->GetPixel(1, 1);
  };
  EXPECT_EQ(frameAt(0), RED);
  EXPECT_EQ(frameAt(1), GREEN);
  EXPECT_EQ(frameAt(2), BLUE);
  EXPECT_EQ(frameAt(4), BLACK);  // no such frame: nothing drawn
  EXPECT_EQ(frameAt(-1), BLACK);
  // Frame 3 is white, and multiplying it by the drawing colour gives that colour itself.
  graphics.SetColor(255, 0, 255);
  EXPECT_EQ(frameAt(3), 0xFFFF00FFu);
}

// A one-frame image takes new pixels of its own size and format in place; anything else is refused
// and the image stays as it was.
TEST_F(Renderer2D, AOneFrameImageTakesNewPixelsOfItsSizeAndFormat) {
  TPixmap red(4, 4, PixmapFormat::RGB24), green(4, 4, PixmapFormat::RGB24);
  red.Clear(RED);
  green.Clear(GREEN);
  ImagePtr image = graphics.CreateImage(red, 4, 4, 1);
  ASSERT_NE(image, nullptr);
  auto drawn = [&] {
    graphics.Clear();
    graphics.DrawImage(*image, 0, 0, 0);
    return Frame()->GetPixel(2, 2);
  };
  EXPECT_EQ(drawn(), RED);
  EXPECT_TRUE(graphics.UpdateImage(*image, green));
  EXPECT_EQ(drawn(), GREEN);

  // One differs in size alone and the other in format alone, so each refusal has a single cause.
  TPixmap larger(5, 4, PixmapFormat::RGB24), blended(4, 4, PixmapFormat::RGBA32);
  larger.Clear(BLUE);
  blended.Clear(BLUE);
  EXPECT_FALSE(graphics.UpdateImage(*image, larger));
  EXPECT_FALSE(graphics.UpdateImage(*image, blended));
  ImagePtr frames = graphics.CreateImage(SolidFrames(2, 2, {RED, GREEN, BLUE, WHITE}), 2, 2, 4);
  ASSERT_NE(frames, nullptr);
  // Size and format fit here; the image is refused because it holds four frames.
  EXPECT_FALSE(graphics.UpdateImage(*frames, SolidFrames(2, 2, {BLUE, BLUE, BLUE, BLUE})));
  // None of the refused calls may have changed the first image, which still shows its last
  // accepted pixels.
  EXPECT_EQ(drawn(), GREEN);
}

TEST_F(Renderer2D, UnfilteredImagesKeepHardPixelEdgesWhenScaled) {
  // A 2 x 2 checkerboard drawn at scale 3 must give four solid 3 x 3 squares.
  TPixmap pixmap(2, 2, PixmapFormat::RGB24);
  pixmap.SetPixel(0, 0, RED);
  pixmap.SetPixel(1, 0, BLUE);
  pixmap.SetPixel(0, 1, BLUE);
  pixmap.SetPixel(1, 1, RED);
  graphics.SetFilteredImages(false);
  ImagePtr image = graphics.CreateImage(pixmap, 2, 2, 1);
  ASSERT_NE(image, nullptr);
  graphics.SetScale(3, 3);
  graphics.DrawImage(*image, 10, 10, 0);
  auto frame = Frame();
  EXPECT_EQ(Picture(*frame, 10, 10, 6, 6, RED),
            (Rows{"###...", "###...", "###...", "...###", "...###", "...###"}));
  // All 36 pixels are pure red or pure blue, so no blended colour appears along the inner edges.
  EXPECT_EQ(FindColour(*frame, RED).count + FindColour(*frame, BLUE).count, 36);
}

TEST_F(Renderer2D, FilteredImagesBlendWhenScaled) {
  TPixmap pixmap(2, 1, PixmapFormat::RGB24);
  pixmap.SetPixel(0, 0, RED);
  pixmap.SetPixel(1, 0, BLUE);
  ImagePtr image = graphics.CreateImage(pixmap, 2, 1, 1);  // filtered is the initial setting
  ASSERT_NE(image, nullptr);
  graphics.SetScale(8, 8);
  graphics.DrawImage(*image, 0, 0, 0);
  auto frame = Frame();
  // The image covers 16 x 8 pixels. Fewer pure red and blue ones than that means some were blended
  // between the two.
  EXPECT_LT(FindColour(*frame, RED).count + FindColour(*frame, BLUE).count, 16 * 8);
}

TEST_F(Renderer2D, TransparencyComesFromSourceAlphaOnly) {
  TPixmap pixmap(2, 1, PixmapFormat::RGBA32);
  // The colour part is red on purpose: if alpha were ignored, red would replace the green
  // background.
  pixmap.SetPixel(0, 0, 0x00FF0000u);  // transparent red
  pixmap.SetPixel(1, 0, BLACK);        // opaque black is no mask colour
  graphics.SetClearColor(0, 255, 0);
  graphics.Clear();
  ImagePtr image = graphics.CreateImage(pixmap, 2, 1, 1);
  ASSERT_NE(image, nullptr);
  graphics.DrawImage(*image, 0, 0, 0);
  auto frame = Frame();
  EXPECT_EQ(frame->GetPixel(0, 0), GREEN);
  EXPECT_EQ(frame->GetPixel(1, 0), BLACK);
}

TEST_F(Renderer2D, FramesBeyondTheTextureSizeLimitArePackedIntoSeveralTextures) {
  // One column of 1300 tiles of 16 x 16 is 20800 pixels tall, more than one texture may be.
  constexpr int32_t COUNT = 1300;
  TPixmap column(16, 16 * COUNT, PixmapFormat::RGB24);
  for (int32_t n = 0; n < COUNT; ++n) {
    for (int32_t y = 0; y < 16; ++y) {
      // Each tile's colour is its own number, so a frame taken from the wrong place in any texture
      // shows a different colour.
      for (int32_t x = 0; x < 16; ++x) column.SetPixel(x, n * 16 + y, 0xFF000000u | static_cast<uint32_t>(n));
    }
  }
  ImagePtr image = graphics.CreateImage(column, 16, 16, COUNT);
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(image->FrameCount(), COUNT);
  // Besides the first and last tiles, this takes the pair on both sides of row 16384: tile 1023
  // ends just above it and tile 1024 starts on it.
  for (int32_t n : {0, 1, 1023, 1024, COUNT - 1}) {
    graphics.Clear();
    graphics.DrawImage(*image, 0, 0, n);
    // Tile 0 is black like the cleared background, so the whole window matches; the other tiles
    // must fill exactly 16 x 16 = 256 pixels.
    EXPECT_EQ(FindColour(*Frame(), 0xFF000000u | static_cast<uint32_t>(n)).count, n == 0 ? 64 * 48 : 256)
        << n;
  }
}

TEST_F(Renderer2D, ABitmapGoesToItsImageBandByBandWithTheColoursOfItsPixmap) {
  // 200 tiles of 16 x 16 in one column: the bands of 1024 rows end inside no tile, then inside one.
  constexpr int32_t COUNT = 200;
  TBitmap column;
  column.Init(16, 16 * COUNT);
  // Gives each of the 256 values a colour of its own, such as 0xFF020406 for value 2, so a wrong
  // table entry cannot pass unnoticed.
  for (size_t value = 0; value < 256; ++value)
    (*column.fColorTable)[value] = 0xFF000000u | (value * 0x010203u);
  for (int32_t n = 0; n < COUNT; ++n) {
    // A tile is 256 pixels, all holding the tile's number. That number must fit in a byte, which
    // COUNT = 200 allows.
    std::fill_n(column.fPixels.begin() + n * 256, 256, static_cast<uint8_t>(n));
  }
  ImagePtr image = graphics.CreateImage(column, false, 16, 16, COUNT);
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(image->FrameCount(), COUNT);
  // Tiles 63 and 64 lie on either side of row 1024, and 127 and 128 on either side of row 2048,
  // where rows lost or repeated between bands would show. Tile 0 is left out because its black
  // equals the background.
  for (int32_t n : {1, 63, 64, 65, 127, 128, COUNT - 1}) {
    graphics.Clear();
    graphics.DrawImage(*image, 0, 0, n);
    EXPECT_EQ(FindColour(*Frame(), column.ToPixmap(false)->GetPixel(0, n * 16)).count, 256) << n;
  }
}

TEST_F(Renderer2D, AMaskedBitmapDrawsNothingWhereItsMaskIsClear) {
  TMaskedBitmap tile;
  tile.Init(4, 4);
  (*tile.fColorTable)[1] = WHITE;
  std::fill(tile.fPixels.begin(), tile.fPixels.end(), uint8_t{1});
  // Every pixel has the white value 1, but the mask is set at indexes 0, 4, 8 and 12 alone. Four
  // white pixels are therefore expected, with the blue background in the other twelve places.
  for (int32_t y = 0; y < 4; ++y) tile.fMaskPixels[static_cast<size_t>(y) * 4] = 1;  // the left column
  ImagePtr image = graphics.CreateImage(tile, false, 4, 4, 1);
  ASSERT_NE(image, nullptr);
  graphics.SetClearColor(0, 0, 255);
  graphics.Clear();
  graphics.DrawImage(*image, 0, 0, 0);
  EXPECT_EQ(FindColour(*Frame(), WHITE).count, 4);
}

TEST_F(Renderer2D, ImagesNeedAtLeastOneWholeFrame) {
  TPixmap pixmap(8, 8, PixmapFormat::RGB24);
  // The cases in turn: a frame larger than the pixmap, a frame without width, a request for no
  // frames, and an empty pixmap.
  EXPECT_EQ(graphics.CreateImage(pixmap, 16, 16, 1), nullptr);
  EXPECT_EQ(graphics.CreateImage(pixmap, 0, 8, 1), nullptr);
  EXPECT_EQ(graphics.CreateImage(pixmap, 8, 8, 0), nullptr);
  EXPECT_EQ(graphics.CreateImage(TPixmap(0, 0, PixmapFormat::RGB24), 1, 1, 1), nullptr);
}

TEST_F(Renderer2D, AnImageOutlivingItsWindowDrawsNothingAndFreesNothingTwice) {
  ImagePtr image = graphics.CreateImage(SolidFrames(2, 1, {RED}), 2, 2, 1);
  ASSERT_NE(image, nullptr);
  // The image belongs to the first window's renderer, which this call replaces while the image is
  // still held.
  ASSERT_TRUE(graphics.OpenWindow(32, 32, 0, 0));  // a new window, a new renderer
  graphics.Clear();
  graphics.DrawImage(*image, 0, 0, 0);
  EXPECT_EQ(FindColour(*Frame(), RED).count, 0);
  // Releases the image while the new renderer is in use; what went away with the old one must not
  // be freed again.
  image.reset();
}

TEST_F(Renderer2D, TextHasASizeAndIsDrawnInTheColour) {
  int32_t width = graphics.TextWidth("X=10 Y=5");
  int32_t height = graphics.TextHeight("X=10 Y=5");
  EXPECT_GT(width, 0);
  EXPECT_GT(height, 0);
  EXPECT_LE(height, 16);  // the level menu puts one name per 16-pixel row
  // Ten narrow and ten wide letters may differ by one pixel at most.
  EXPECT_NEAR(graphics.TextWidth("iiiiiiiiii"), graphics.TextWidth("MMMMMMMMMM"), 1);  // monospaced
  EXPECT_EQ(graphics.TextWidth(""), 0);

  graphics.SetColor(255, 0, 0);
  graphics.DrawText("X=10 Y=5", 2, 2);
  auto frame = Frame();
  testing::TColourArea red = FindColour(*frame, RED);
  EXPECT_GT(red.count, 10);
  EXPECT_GE(red.left, 2);
  EXPECT_LE(red.right, 2 + width);
  EXPECT_LE(red.bottom, 2 + height);
  // White was the colour before, so no pixel may keep it: the text takes the current colour
  // completely.
  EXPECT_EQ(FindColour(*frame, WHITE).count, 0);
}

TEST_F(Renderer2D, TextFromGameFilesNeedNotBeUtf8) {
  // The byte 0xE9 followed by a dot is not valid UTF-8. It still has to take up width, neither
  // being dropped nor making the whole text fail.
  EXPECT_GT(graphics.TextWidth("LEVEL\xE9.CK1"), graphics.TextWidth("LEVEL.CK1"));
  graphics.DrawText("\xE9\xFF", 0, 0);
  EXPECT_LT(FindColour(*Frame(), BLACK).count, 64 * 48);
}

// What a dialog puts back behind itself: the frame presented last, whatever was drawn over it since.
TEST_F(Renderer2D, TheKeptFrameIsTheOnePresentedLast) {
  graphics.SetColor(255, 0, 0);
  graphics.DrawRect(4, 4, 10, 6);
  graphics.Present();
  const std::shared_ptr<TPixmap> presented = Frame();
  ImagePtr kept = graphics.KeptFrame();
  ASSERT_NE(kept, nullptr);
  graphics.SetClearColor(0, 0, 255);
  // This blue is drawn but not presented, so it must not get into the kept frame.
  graphics.Clear();
  // A small viewport and a shifted origin would clip or move the picture if the canvas were drawn
  // like an ordinary image.
  graphics.SetViewport(10, 10, 5, 5);
  graphics.SetOrigin(7, 3);
  graphics.DrawCanvas(*kept);
  EXPECT_EQ(Frame()->Pixels(), presented->Pixels()) << "the whole window, whatever the origin and viewport";
}

TEST_F(Renderer2D, StateCanBeTakenAndGivenBack) {
  graphics.SetColor(1, 2, 3);
  graphics.SetScale(2, 3);
  graphics.SetOrigin(4, 5);
  graphics.SetViewport(1, 1, 10, 10);
  TDrawState saved = graphics.State();
  graphics.SetColor(255, 255, 255);
  graphics.SetScale(1, 1);
  graphics.SetViewport(0, 0, 64, 48);
  graphics.SetState(saved);
  graphics.DrawRect(0, 0, 100, 100);  // origin (4, 5), clipped to the saved viewport
  // The rectangle starts at the origin (4, 5) and reaches far beyond the viewport, which spans
  // pixels 1 to 10 on both axes. That leaves 4 to 10 across and 5 to 10 down, in the saved colour.
  EXPECT_EQ(FindColour(*Frame(), 0xFF010203u), Filled(4, 5, 10, 10));
}

TEST(Renderer2DPacing, PresentWaitsForTheNextFrameOfTheRate) {
  TManualClock clock(1000);
  TOffscreenGraphics graphics(clock);
  // A rate of 50 makes each frame 20 ms long.
  ASSERT_TRUE(graphics.OpenWindow(8, 8, 0, 50));
  clock.Advance(7);  // the first frame shows at once, however soon after opening
  graphics.Present();
  EXPECT_EQ(clock.Milliseconds(), 1007u);
  graphics.Present();
  EXPECT_EQ(clock.Milliseconds(), 1027u);
  // The last frame was at 1027 and the next is due at 1047, so Present waits 15 ms after these 5.
  clock.Advance(5);  // drawing took 5 ms: only the rest is waited for
  graphics.Present();
  EXPECT_EQ(clock.Milliseconds(), 1047u);
  // The clock is now at 1547, long past the due time of 1067. The next frame shows at once and the
  // pace restarts from there, so the one after it comes at 1567 instead of catching up.
  clock.Advance(500);  // far behind: no burst of unpaced frames afterwards
  graphics.Present();
  graphics.Present();
  EXPECT_EQ(clock.Milliseconds(), 1567u);

  TManualClock freeClock;
  TOffscreenGraphics unpaced(freeClock);
  // A rate of 0 turns pacing off, and Present leaves the clock alone.
  ASSERT_TRUE(unpaced.OpenWindow(8, 8, 0, 0));
  unpaced.Present();
  EXPECT_EQ(freeClock.Milliseconds(), 0u);
}

TEST(Renderer2DPacing, SixtyHertzAveragesOutOverASecond) {
  TManualClock clock;
  TOffscreenGraphics graphics(clock);
  ASSERT_TRUE(graphics.OpenWindow(8, 8, 0, 60));
  // A frame lasts 16.67 ms, which whole milliseconds cannot express. Rounding every wait to 16 or
  // 17 would end at 960 or 1020, so the fraction has to be carried from frame to frame to arrive
  // at 1000.
  for (int i = 0; i < 61; ++i) graphics.Present();  // the first, then sixty paced ones
  EXPECT_GE(clock.Milliseconds(), 999u);
  EXPECT_LE(clock.Milliseconds(), 1000u);
}

}  // namespace
}  // namespace zentrova

#endif  // ZENTROVA_HAVE_HEADLESS
