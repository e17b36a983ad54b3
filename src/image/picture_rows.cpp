/*
 * Serves a rectangle of a palette bitmap one output row at a time, each pixel enlarged to a
 * square, so the enlarged picture never exists as a whole. FillRow maps an output row to a source
 * row, which Expand finds through SourceRow and widens; whatever lies outside the bitmap reads as
 * index 0. The last widened row is kept between calls, so asking for rows in order saves work.
 */
#include "image/picture_rows.hpp"

#include <algorithm>

namespace zentrova {

namespace {

// In blocks of a fixed size, which the compiler turns into a few wide comparisons each: a level
// picture has millions of pixels.
uint8_t HighestOf(const uint8_t* pixels, size_t count) {
  constexpr size_t BLOCK = 64;
  uint8_t highest = 0;
  size_t i = 0;
  for (; i + BLOCK <= count; i += BLOCK) {
    for (size_t j = 0; j < BLOCK; ++j) highest = std::max(highest, pixels[i + j]);
  }
  for (; i < count; ++i) highest = std::max(highest, pixels[i]);
  return highest;
}

}  // namespace

// Negative sizes become 0, and a scale of at least 1 keeps the division in FillRow defined.
TBitmapRows::TBitmapRows(const TBitmap& bitmap, int32_t x, int32_t y, int32_t width, int32_t height,
                         int32_t scale)
    : fBitmap(bitmap),
      fX(x),
      fY(y),
      fWidth(std::max(width, 0)),
      fHeight(std::max(height, 0)),
      fScale(std::max(scale, 1)) {}

TBitmapRows::TBitmapRows(const TBitmap& bitmap, int32_t scale)
    : TBitmapRows(bitmap, 0, 0, bitmap.fWidth, bitmap.fHeight, scale) {}

const uint8_t* TBitmapRows::SourceRow(int32_t partRow) const {
  const int64_t y = int64_t{fY} + partRow;
  // A pixel array shorter than width x height counts as having no rows, so no read runs past its
  // end.
  if (y < 0 || y >= fBitmap.fHeight || fBitmap.fPixels.size() < fBitmap.PixelCount()) return nullptr;
  return fBitmap.fPixels.data() + static_cast<size_t>(y) * static_cast<size_t>(fBitmap.fWidth);
}

bool TBitmapRows::FillRow(int64_t y, std::span<uint8_t> row) {
  // At scale 3, output rows 6 to 8 all give part row 2.
  const int32_t partRow = static_cast<int32_t>(y / fScale);
  if (fScale == 1) {
    Expand(partRow, row);
    return true;
  }
  // The rows of one source row are alike: it is enlarged once and then copied.
  if (partRow != fExpandedRow) {
    fExpanded.resize(static_cast<size_t>(Width()));
    Expand(partRow, fExpanded);
    fExpandedRow = partRow;
  }
  std::copy(fExpanded.begin(), fExpanded.begin() + static_cast<std::ptrdiff_t>(row.size()), row.begin());
  return true;
}

void TBitmapRows::Expand(int32_t partRow, std::span<uint8_t> out) {
  const uint8_t* source = SourceRow(partRow);
  if (!source) {
    std::fill(out.begin(), out.begin() + Width(), 0);
    return;
  }
  // Only the columns inside the bitmap have pixels; the rest is 0.
  const int64_t first = std::clamp<int64_t>(-int64_t{fX}, 0, fWidth);
  // With fX -2, fWidth 15 and a bitmap 10 wide, first is 2 and last 12. The lower bound first
  // leaves an empty range when nothing overlaps.
  const int64_t last = std::clamp<int64_t>(int64_t{fBitmap.fWidth} - fX, first, fWidth);
  std::fill(out.begin(), out.begin() + first * fScale, 0);
  std::fill(out.begin() + last * fScale, out.begin() + int64_t{fWidth} * fScale, 0);
  uint8_t* to = out.data() + first * fScale;
  if (fScale == 1) {
    std::copy(source + fX + first, source + fX + last, to);
    return;
  }
  for (int64_t x = first; x < last; ++x) {
    const uint8_t pixel = source[fX + x];
    for (int32_t i = 0; i < fScale; ++i) *to++ = pixel;
  }
}

// Columns and rows outside the bitmap can be skipped, as their 0 never raises the maximum.
uint8_t TBitmapRows::HighestIndex() const {
  uint8_t highest = 0;
  const int64_t first = std::clamp<int64_t>(-int64_t{fX}, 0, fWidth);
  const int64_t last = std::clamp<int64_t>(int64_t{fBitmap.fWidth} - fX, first, fWidth);
  for (int32_t y = 0; y < fHeight; ++y) {
    if (const uint8_t* source = SourceRow(y)) {
      highest = std::max(highest, HighestOf(source + fX + first, static_cast<size_t>(last - first)));
    }
  }
  return highest;
}

void ArgbToRgb(std::span<const uint32_t> argb, std::span<uint8_t> rgb) {
  // Stops at the shorter span, writing whole pixels only: 8 bytes take two. Alpha is dropped.
  for (size_t x = 0; x < argb.size() && 3 * x + 2 < rgb.size(); ++x) {
    rgb[3 * x] = uint8_t(argb[x] >> 16);
    rgb[3 * x + 1] = uint8_t(argb[x] >> 8);
    rgb[3 * x + 2] = uint8_t(argb[x]);
  }
}

}  // namespace zentrova
