/*
 * Fills each target pixel with one source index, picked by rounding its scaled position down.
 */
#include "image/scale_bitmap.hpp"

namespace zentrova {

BitmapPtr ScaleBitmap(const BitmapPtr& source, int32_t width, int32_t height) {
  if (!source || width < 1 || height < 1) return nullptr;
  BitmapPtr scaled = CreateBitmap(width, height, source->fColorTable, 0);
  if (source->PixelCount() == 0) return scaled;
  for (int32_t j = 0; j < height; ++j) {
    // 64 bits hold the product, and rounding down keeps the row below fHeight: 2 rows stretched to
    // 4 read 0, 0, 1, 1.
    int64_t sy = static_cast<int64_t>(j) * source->fHeight / height;
    for (int32_t i = 0; i < width; ++i) {
      int64_t sx = static_cast<int64_t>(i) * source->fWidth / width;
      scaled->fPixels[static_cast<size_t>(j) * width + i] = source->fPixels[sy * source->fWidth + sx];
    }
  }
  return scaled;
}

}  // namespace zentrova
