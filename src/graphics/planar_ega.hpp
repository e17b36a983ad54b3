// EGA bit-plane image data: each plane supplies one bit of every pixel's colour index, eight pixels
// per byte with the leftmost in the top bit. Readers differ only in plane order, where the mask
// plane sits and how planes and rows are spaced, so those are data here.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "image/bitmap.hpp"

namespace zentrova {

struct TPlanarLayout {
  // The colour-index bit each stored plane supplies, in storage order (bit 4 for a mask plane).
  std::vector<uint8_t> planeBits;
  int64_t planeStride = 0;  // bytes from one plane to the next
  int64_t rowStride = 0;    // bytes from one row of a plane to the next; 0 = the row width
  // Pictures stacked in one bitmap, each with its planes of its own (a column of tiles): every
  // blockRows rows start again blockStride bytes further on. 0 = one picture.
  int64_t blockRows = 0;
  int64_t blockStride = 0;
};

// Colour index 0..15 planes one after the other, as in latch data; with mask, a fifth plane gives bit 4.
TPlanarLayout SequentialPlanes(int64_t planeSize, bool mask);

// A column of square tiles of edge pixels (a multiple of 8), each stored as its four planes one
// after the other.
TPlanarLayout TilePlanes(int64_t edge);

// ORs the planes of a picture whose first plane byte is at offset into the pixels of bitmap (which
// is widthBytes x 8 pixels wide). Bytes that lie outside data count as 0.
void DecodePlanar(std::span<const uint8_t> data, int64_t offset, const TPlanarLayout& layout,
                  TBitmap& bitmap);

}  // namespace zentrova
