// Pictures handed to the PNG writer one row at a time, top to bottom: an enlarged part of a bitmap,
// or rows drawn as they are asked for, never need a whole copy of the picture that is written.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "image/bitmap.hpp"

namespace zentrova {

// A picture larger than this many pixels a side cannot be written (PNG's own limit).
inline constexpr int64_t MAX_PICTURE_SIDE = 0x7FFFFFFF;

class TPictureRows {
 public:
  virtual ~TPictureRows() = default;
  virtual int64_t Width() const = 0;
  virtual int64_t Height() const = 0;
  // Bytes per pixel: 1 for colour indices, 3 for red, green and blue.
  virtual int BytesPerPixel() const = 0;
  // Fills row y, Width() x BytesPerPixel() bytes. Asked for y = 0, 1, ... in that order; false when
  // the row could not be made (the picture is then not written).
  virtual bool FillRow(int64_t y, std::span<uint8_t> row) = 0;
};

// The part (x, y, width, height) of a bitmap, every pixel enlarged to scale x scale pixels; what lies
// outside the bitmap reads 0. Refers to the bitmap, which must outlive it.
class TBitmapRows : public TPictureRows {
 public:
  TBitmapRows(const TBitmap& bitmap, int32_t x, int32_t y, int32_t width, int32_t height, int32_t scale = 1);
  // The whole bitmap.
  explicit TBitmapRows(const TBitmap& bitmap, int32_t scale = 1);

  int64_t Width() const override { return int64_t{fWidth} * fScale; }
  int64_t Height() const override { return int64_t{fHeight} * fScale; }
  int BytesPerPixel() const override { return 1; }
  bool FillRow(int64_t y, std::span<uint8_t> row) override;
  // The highest colour index of the part (0 for an empty one), so that a palette can cover it.
  uint8_t HighestIndex() const;

 private:
  // The part's source row, or null outside the bitmap.
  const uint8_t* SourceRow(int32_t partRow) const;
  // Row partRow of the part, enlarged into the first Width() bytes of out.
  void Expand(int32_t partRow, std::span<uint8_t> out);

  const TBitmap& fBitmap;
  int32_t fX, fY, fWidth, fHeight, fScale;
  std::vector<uint8_t> fExpanded;
  int32_t fExpandedRow = -1;
};

// Rows of RGB triples made from ARGB words (alpha dropped), width words a row.
void ArgbToRgb(std::span<const uint32_t> argb, std::span<uint8_t> rgb);

}  // namespace zentrova
