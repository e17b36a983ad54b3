#include "app/pixel_screen.hpp"

#include <algorithm>

namespace zentrova {

using pixel_rules::TPixelRect;

namespace {

constexpr uint32_t OPAQUE = 0xFF000000u;

uint32_t Channel(uint32_t argb, int shift) {
  return (argb >> shift) & 255;
}

uint32_t Argb(uint32_t red, uint32_t green, uint32_t blue) {
  return OPAQUE | red << 16 | green << 8 | blue;
}

// The source pixel of each destination pixel along one side, in SDL's 16.16 steps.
struct TSteps {
  uint64_t step, first;  // first: the position of the first drawn pixel

  TSteps(int32_t source, int32_t drawn, int32_t skipped)
      : step((uint64_t{static_cast<uint32_t>(source)} << 16) / static_cast<uint32_t>(drawn)),
        first(step / 2 + step * static_cast<uint64_t>(skipped)) {}
};

}  // namespace

ImagePtr TPixelScreen::CreateImage(const TBitmap& bitmap, bool alpha, int32_t frameWidth, int32_t frameHeight,
                                   int32_t frameCount) const {
  if (frameWidth < 1 || frameHeight < 1 || frameCount < 1) return nullptr;
  const int32_t columns = bitmap.fWidth / frameWidth, rows = bitmap.fHeight / frameHeight;
  const int64_t count = std::min<int64_t>(frameCount, int64_t{columns} * rows);
  if (count < 1) return nullptr;
  std::vector<TPixelImage::TFrame> frames(static_cast<size_t>(count));
  for (int64_t n = 0; n < count; ++n) {
    frames[static_cast<size_t>(n)] = {static_cast<int32_t>(n % columns) * frameWidth,
                                      static_cast<int32_t>(n / columns) * frameHeight};
  }
  return std::make_shared<TPixelImage>(this, bitmap.ToPixmap(alpha), frameWidth, frameHeight,
                                       std::move(frames));
}

void TPixelScreen::Start(const TLogicalScreen& like, const TDrawState& layer, const TPixelRect& area) {
  fWidth = like.VirtualWidth();
  fHeight = like.VirtualHeight();
  fScaleX = like.ScaleX();
  fScaleY = like.ScaleY();
  fLayer = layer;
  fArea = area;
  fClip = {
      std::max(area.left, layer.viewportX), std::max(area.top, layer.viewportY),
      std::min<int32_t>(area.right, static_cast<int32_t>(int64_t{layer.viewportX} + layer.viewportWidth)),
      std::min<int32_t>(area.bottom, static_cast<int32_t>(int64_t{layer.viewportY} + layer.viewportHeight))};
  if (fPixels.Width() != area.Width() || fPixels.Height() != area.Height())
    fPixels = TPixmap(area.Width(), area.Height(), PixmapFormat::RGB24);
}

void TPixelScreen::Clear() {
  fPixels.Clear(Argb(fLayer.clearRed, fLayer.clearGreen, fLayer.clearBlue));
}

void TPixelScreen::Release() {
  fArea = fClip = {0, 0, 0, 0};
  fPixels = TPixmap(0, 0, PixmapFormat::RGB24);
}

void TPixelScreen::SetColor(uint8_t red, uint8_t green, uint8_t blue) {
  fLayer.red = red;
  fLayer.green = green;
  fLayer.blue = blue;
}

TPixelRect TPixelScreen::Clipped(const TPixelRect& r) const {
  return {std::max(r.left, fClip.left), std::max(r.top, fClip.top), std::min(r.right, fClip.right),
          std::min(r.bottom, fClip.bottom)};
}

void TPixelScreen::DrawRect(float x, float y, float width, float height) {
  const TPixelRect drawn = Clipped(pixel_rules::ScaledRect(fLayer, x, y, width, height));
  if (drawn.Empty()) return;
  const uint32_t colour = Argb(fLayer.red, fLayer.green, fLayer.blue);
  for (int32_t row = drawn.top; row < drawn.bottom; ++row)
    std::fill_n(PixelAt(drawn.left, row), drawn.Width(), colour);
}

void TPixelScreen::DrawImage(const IImage& image, float x, float y, int32_t frame) {
  // Only images of this screen are its own kind.
  if (image.Owner() != this || frame < 0 || frame >= image.FrameCount()) return;
  const auto& source = static_cast<const TPixelImage&>(image);
  const TPixelRect to = pixel_rules::ScaledRect(fLayer, x, y, static_cast<float>(source.FrameWidth()),
                                                static_cast<float>(source.FrameHeight()));
  const TPixelRect drawn = Clipped(to);
  if (to.Empty() || drawn.Empty()) return;
  const bool tint = fLayer.red != 255 || fLayer.green != 255 || fLayer.blue != 255;
  const TPixelImage::TFrame& at = source.Frame(frame);
  if (source.Opaque()) {
    tint ? CopyFrame<false, true>(source, at, to, drawn) : CopyFrame<false, false>(source, at, to, drawn);
  } else {
    tint ? CopyFrame<true, true>(source, at, to, drawn) : CopyFrame<true, false>(source, at, to, drawn);
  }
}

// The frame scaled onto `to`, of which `drawn` is kept. Colours as SDL's blitters make them: the
// tint multiplies each channel (c * tint / 255), then a blended pixel of alpha a gives
// c * a / 255 + (255 - a) * below / 255 per channel.
template <bool Blend, bool Tint>
void TPixelScreen::CopyFrame(const TPixelImage& image, const TPixelImage::TFrame& frame, const TPixelRect& to,
                             const TPixelRect& drawn) {
  const TSteps across(image.FrameWidth(), to.Width(), drawn.left - to.left);
  TSteps down(image.FrameHeight(), to.Height(), drawn.top - to.top);
  const uint32_t tintRed = fLayer.red, tintGreen = fLayer.green, tintBlue = fLayer.blue;
  for (int32_t row = drawn.top; row < drawn.bottom; ++row, down.first += down.step) {
    const uint32_t* in = image.Row(frame.y + static_cast<int32_t>(down.first >> 16)) + frame.x;
    uint32_t* out = PixelAt(drawn.left, row);
    uint64_t position = across.first;
    for (int32_t column = drawn.left; column < drawn.right; ++column, ++out, position += across.step) {
      const uint32_t pixel = in[position >> 16];
      uint32_t red = Channel(pixel, 16), green = Channel(pixel, 8), blue = Channel(pixel, 0);
      if constexpr (Tint) {
        red = red * tintRed / 255;
        green = green * tintGreen / 255;
        blue = blue * tintBlue / 255;
      }
      if constexpr (Blend) {
        const uint32_t alpha = pixel >> 24;
        if (alpha == 0) continue;
        if (alpha < 255) {
          const uint32_t below = *out, rest = 255 - alpha;
          red = red * alpha / 255 + rest * Channel(below, 16) / 255;
          green = green * alpha / 255 + rest * Channel(below, 8) / 255;
          blue = blue * alpha / 255 + rest * Channel(below, 0) / 255;
        }
      }
      *out = Argb(red, green, blue);
    }
  }
}

}  // namespace zentrova
