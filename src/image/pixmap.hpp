// A platform raster: 24-bit RGB or 32-bit RGBA pixels, read and written as 32-bit ARGB values
// (alpha in the top byte). The 2D layer turns pixmaps into display images.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace zentrova {

enum class PixmapFormat { RGB24, RGBA32 };

class TPixmap {
 public:
  TPixmap(int32_t width, int32_t height, PixmapFormat format)
      : fWidth(width), fHeight(height), fFormat(format), fPixels(PixelCountOf(width, height), Stored(0)) {}

  // Takes the words of the pixels, row by row (there must be width x height of them); RGB24 makes
  // them opaque.
  TPixmap(int32_t width, int32_t height, PixmapFormat format, std::vector<uint32_t> pixels)
      : fWidth(width), fHeight(height), fFormat(format), fPixels(std::move(pixels)) {
    if (fPixels.size() != PixelCountOf(width, height)) {
      fPixels.assign(PixelCountOf(width, height), Stored(0));
      return;
    }
    if (fFormat == PixmapFormat::RGB24) {
      for (uint32_t& pixel : fPixels) pixel = Stored(pixel);
    }
  }

  int32_t Width() const { return fWidth; }
  int32_t Height() const { return fHeight; }
  PixmapFormat Format() const { return fFormat; }

  // RGB24 pixmaps store every pixel opaque, from the start (black), so their words can be used as
  // ARGB as they are.
  void SetPixel(int32_t x, int32_t y, uint32_t argb) {
    if (x < 0 || y < 0 || x >= fWidth || y >= fHeight) return;
    fPixels[static_cast<size_t>(y) * fWidth + x] = Stored(argb);
  }
  uint32_t GetPixel(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= fWidth || y >= fHeight) return 0;
    return fPixels[static_cast<size_t>(y) * fWidth + x];
  }
  void Clear(uint32_t argb) { std::fill(fPixels.begin(), fPixels.end(), Stored(argb)); }
  const std::vector<uint32_t>& Pixels() const { return fPixels; }
  // The words of row y (0 <= y < height), for writers of whole rows; they keep an RGB24 pixmap's
  // pixels opaque.
  uint32_t* Row(int32_t y) { return fPixels.data() + static_cast<size_t>(y) * static_cast<size_t>(fWidth); }

 private:
  static size_t PixelCountOf(int32_t width, int32_t height) {
    return width > 0 && height > 0 ? static_cast<size_t>(width) * static_cast<size_t>(height) : 0;
  }
  uint32_t Stored(uint32_t argb) const {
    return fFormat == PixmapFormat::RGB24 ? (argb | 0xFF000000u) : argb;
  }

  int32_t fWidth;
  int32_t fHeight;
  PixmapFormat fFormat;
  std::vector<uint32_t> fPixels;
};

using PixmapPtr = std::shared_ptr<TPixmap>;

}  // namespace zentrova
