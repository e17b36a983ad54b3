// The view's own pixels against the window: the same drawing calls, at the zooms of the view and at
// scales no key reaches, give the same pixels as the software renderer draws on the window.
#include "app/pixel_screen.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#ifdef ZENTROVA_HAVE_HEADLESS
#include "platform/headless/manual_clock.hpp"
#include "platform/headless/offscreen_graphics.hpp"
#endif

namespace zentrova {
namespace {

#ifdef ZENTROVA_HAVE_HEADLESS

// A colour table whose entries all differ, so that every source pixel is told apart on the window.
ColorTable DistinctColours(uint32_t alpha) {
  auto table = std::make_shared<std::vector<uint32_t>>(256);
  for (uint32_t i = 0; i < 256; ++i) (*table)[i] = alpha << 24 | (i * 0x3B5C9u & 0xFFFFFFu);
  return table;
}

BitmapPtr Pattern(int32_t width, int32_t height, uint32_t alpha, uint32_t seed) {
  BitmapPtr bitmap = CreateBitmap(width, height, DistinctColours(alpha), 0);
  for (size_t i = 0; i < bitmap->fPixels.size(); ++i)
    bitmap->fPixels[i] = static_cast<uint8_t>(i * 7 + seed + i / static_cast<size_t>(width) * 13);
  return bitmap;
}

// A sprite with a mask of holes, so that what lies below shows through.
BitmapPtr MaskedSprite(int32_t width, int32_t height) {
  auto sprite = std::make_shared<TMaskedBitmap>();
  sprite->Init(width, height);
  sprite->fColorTable = DistinctColours(255);
  for (size_t i = 0; i < sprite->fPixels.size(); ++i) {
    sprite->fPixels[i] = static_cast<uint8_t>(i * 5 + 3);
    sprite->fMaskPixels[i] = (i * 3 + i / static_cast<size_t>(width)) % 4 != 0 ? 1 : 0;
  }
  return sprite;
}

// The pictures of a case, as the window's images or as the pixel screen's.
struct Images {
  ImagePtr tiles, digits, sprite, glass;
};

// Makes an image of a bitmap, cut into frames.
using MakeImage =
    std::function<ImagePtr(const TBitmap&, bool alpha, int32_t width, int32_t height, int32_t count)>;

Images MakeImages(const MakeImage& make) {
  static const BitmapPtr tiles = Pattern(16, 16 * 5, 255, 1), digits = Pattern(8, 8 * 16, 255, 2),
                         sprite = MaskedSprite(23, 17), glass = Pattern(12, 10, 128, 3);
  return {make(*tiles, false, 16, 16, 5), make(*digits, true, 8, 8, 16),
          make(*sprite, true, sprite->fWidth, sprite->fHeight, 1), make(*glass, true, 12, 10, 1)};
}

// Every kind of shape the level part draws, at cells of 16 logical pixels, some of them partly
// outside the window and some at fractions of a logical pixel.
void DrawShapes(TLogicalScreen& screen, const Images& images) {
  screen.Clear();
  for (int32_t row = -1; row < 8; ++row) {
    for (int32_t column = -1; column < 12; ++column) {
      const auto x = static_cast<float>(column * 16), y = static_cast<float>(row * 16);
      screen.VirtualDrawImage(images.tiles.get(), x, y, (row + column + 5) % 5);
      if ((row + column) % 3 == 0) {
        screen.SetColorRGB(0xFFFF55);
        screen.DrawHexNumber(images.digits.get(), x, y, row * 0x1234 + column);
        screen.SetColorRGB(-1);
      }
      if ((row * column) % 4 == 1) screen.VirtualDrawFrame(x, y, 16, 16, 1);
      if (column % 5 == 2) screen.VirtualDrawRect(x + 15, y, 1, 16);
    }
  }
  screen.VirtualDrawImage(images.sprite.get(), 37, 21, 0);
  screen.VirtualDrawImage(images.sprite.get(), -9, -5, 0);
  // Partial alpha blends as SDL's scaled blitters blend; its unscaled ones round otherwise.
  if (screen.ScaleX() != 1 && screen.ScaleY() != 1)
    screen.VirtualDrawImage(images.glass.get(), 50.5f, 70.25f, 0);
  screen.SetColorRGB(0x55AAFF);
  screen.VirtualDrawImage(images.sprite.get(), 100.75f, 40.5f, 0);
  screen.VirtualDrawImage(images.tiles.get(), 33.3f, 90.6f, 2);
  screen.VirtualDrawRect(7.5f, 3.25f, 20.7f, 9.1f);
  screen.VirtualDrawImage(images.tiles.get(), 0, 0, 7);  // a frame the image does not have
  screen.SetColorRGB(-1);
}

// Rows of cells through DrawCellRow, so that the repeated tile parts are drawn or written again:
// each key's part is a tile with its digits, some parts blend what lies below.
void DrawRows(TLogicalScreen& screen, const Images& images) {
  screen.Clear();
  const std::vector<uint32_t> keys = {0, 1, 1, 2, 0, 3, 3, 3, 4, 1, 2, 0, 4, 4};
  const std::vector<uint16_t> rests = {0, 5, 0, 0, 9, 0, 0, 1, 0, 0, 0, 7, 0, 0};
  for (int32_t row = 0; row < 9; ++row) {
    const float y = static_cast<float>(row * 16 - 5);
    auto part = [&](size_t cell, bool repeated) {
      const float x = static_cast<float>(static_cast<int32_t>(cell) * 16 - 16);
      if (!repeated) {
        screen.DrawHexNumber(images.digits.get(), x, y, rests[cell]);
        return;
      }
      screen.VirtualDrawImage(images.tiles.get(), x, y, static_cast<int32_t>(keys[cell]));
      if (keys[cell] == 3 && screen.ScaleX() != 1 && screen.ScaleY() != 1)
        screen.VirtualDrawImage(images.glass.get(), x + 2, y + 3, 0);
      if (keys[cell] % 2 == 1) {
        screen.SetColorRGB(0xFF5555);
        screen.DrawHexNumber(images.digits.get(), x, y, static_cast<int32_t>(keys[cell] * 0x111));
        screen.SetColorRGB(-1);
      }
      if (keys[cell] == 4) screen.VirtualDrawFrame(x, y, 16, 16, 1);
    };
    screen.DrawCellRow(keys, rests, -16, y, 16, TCellCall(part));
  }
}

struct Case {
  int32_t windowWidth, windowHeight, virtualWidth, virtualHeight;
};

// The zooms of the view (powers of two) and others, in windows that divide evenly and that do not.
const Case CASES[] = {
    {640, 480, 10240, 7680}, {640, 480, 5120, 3840},  {640, 480, 2560, 1920}, {640, 480, 1280, 960},
    {640, 480, 640, 480},    {641, 479, 10256, 7664}, {640, 480, 3000, 2000}, {643, 477, 7001, 5003},
    {640, 480, 213, 160},    {500, 400, 1603, 1111},
};

class PixelScreenAgainstTheWindow : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    const Case& c = GetParam();
    ASSERT_TRUE(graphics.OpenWindow(c.windowWidth, c.windowHeight, 0, 0));
    graphics.SetFilteredImages(false);
    graphics.SetClearColor(128, 0, 128);
    window.SetVirtualResolution(c.virtualWidth, c.virtualHeight);
  }

  // The drawing on the window, and the pixel screen's pixels of the whole window, after the same calls.
  void ExpectTheSamePixels(void (*draw)(TLogicalScreen&, const Images&)) {
    const Images windowImages =
        MakeImages([this](const TBitmap& b, bool alpha, int32_t w, int32_t h, int32_t n) {
          return graphics.CreateImage(b, alpha, w, h, n);
        });
    const Images pixelImages =
        MakeImages([this](const TBitmap& b, bool alpha, int32_t w, int32_t h, int32_t n) {
          return pixels.CreateImage(b, alpha, w, h, n);
        });
    pixels.Start(window, graphics.State(), {0, 0, graphics.Width(), graphics.Height()});
    draw(window, windowImages);
    draw(pixels, pixelImages);
    PixmapPtr frame = graphics.ReadFrame();
    ASSERT_NE(frame, nullptr);
    const std::vector<uint32_t>& expected = frame->Pixels();
    const std::vector<uint32_t>& drawn = pixels.Pixels().Pixels();
    ASSERT_EQ(drawn.size(), expected.size());
    size_t differing = 0, first = 0;
    for (size_t i = drawn.size(); i-- > 0;) {
      if (drawn[i] != expected[i]) {
        ++differing;
        first = i;
      }
    }
    EXPECT_EQ(differing, 0u) << "first at (" << first % static_cast<size_t>(graphics.Width()) << ", "
                             << first / static_cast<size_t>(graphics.Width()) << ")";
  }

  TManualClock clock;
  TOffscreenGraphics graphics{clock};
  TVirtualScreen window{graphics};
  TPixelScreen pixels;
};

TEST_P(PixelScreenAgainstTheWindow, ShapesImagesAndTints) {
  ExpectTheSamePixels(DrawShapes);
}

TEST_P(PixelScreenAgainstTheWindow, RowsOfCellsWithRepeatedParts) {
  ExpectTheSamePixels(DrawRows);
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  const Case& c = info.param;
  return std::to_string(c.windowWidth) + "x" + std::to_string(c.windowHeight) + "_as_" +
         std::to_string(c.virtualWidth) + "x" + std::to_string(c.virtualHeight);
}

INSTANTIATE_TEST_SUITE_P(Zooms, PixelScreenAgainstTheWindow, ::testing::ValuesIn(CASES), CaseName);

// Where positions are exact, a key's repeated part is drawn once and its pixels written again for
// the other cells; parts that blend are drawn every time.
TEST(PixelScreen, RepeatedPartsAreDrawnOncePerKeyWhereTheScaleIsExact) {
  TManualClock clock;
  TOffscreenGraphics graphics{clock};
  ASSERT_TRUE(graphics.OpenWindow(640, 480, 0, 0));
  TVirtualScreen window{graphics};
  TPixelScreen pixels;
  const BitmapPtr tiles = Pattern(16, 32, 255, 4), glass = Pattern(16, 16, 100, 5);
  const ImagePtr solid = pixels.CreateImage(*tiles, false, 16, 16, 2),
                 seeThrough = pixels.CreateImage(*glass, true, 16, 16, 1);
  const std::vector<uint32_t> keys = {0, 1, 0, 1, 2, 2, 0};
  const std::vector<uint16_t> rests(keys.size(), 0);
  struct Result {
    int virtualWidth;
    std::vector<int> calls;  // per key
  };
  for (const Result& expected :
       {Result{10240, {1, 1, 3}}, Result{2560, {1, 1, 3}}, Result{3000, {3, 2, 2}}}) {
    window.SetVirtualResolution(expected.virtualWidth, expected.virtualWidth * 3 / 4);
    pixels.Start(window, graphics.State(), {0, 0, 640, 480});
    std::vector<int> calls(3, 0);
    auto part = [&](size_t cell, bool) {
      ++calls[keys[cell]];
      const IImage* image = keys[cell] == 2 ? seeThrough.get() : solid.get();
      pixels.VirtualDrawImage(image, static_cast<float>(cell * 16), 0,
                              keys[cell] == 2 ? 0 : static_cast<int32_t>(keys[cell]));
    };
    pixels.DrawCellRow(keys, rests, 0, 0, 16, TCellCall(part));
    EXPECT_EQ(calls, expected.calls) << expected.virtualWidth;
  }
}

#endif

}  // namespace
}  // namespace zentrova
