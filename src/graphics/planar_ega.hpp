// Bit-plane image data: each plane supplies some bits of every pixel's colour index, eight pixels per
// byte with the leftmost in the top bit for EGA (one bit a pixel), fewer for the packed CGA and VGA
// planes. Readers differ only in plane order, where the mask plane sits, how planes and rows are
// spaced and how many bits a pixel has, so those are data here.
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
  // When set, where each stored plane starts relative to the first, instead of planeStride apart.
  std::vector<int64_t> planeOffsets = {};
  // 1, 2, 4 or 8: the bits of one pixel inside a plane byte (leftmost pixel in the top bits); each
  // plane's bits are shifted up by its planeBits entry.
  uint8_t bitsPerPixel = 1;
};

// Colour index 0..15 planes one after the other, as in latch data; with mask, a fifth plane gives bit 4.
TPlanarLayout SequentialPlanes(int64_t planeSize, bool mask);

// A column of square tiles of edge pixels (a multiple of 8), each stored as its four planes one
// after the other.
TPlanarLayout TilePlanes(int64_t edge);

// ORs the planes of a picture whose first plane byte is at offset into the pixels of bitmap (which
// is widthBytes x pixels-per-byte wide). Bytes that lie outside data count as 0.
void DecodePlanar(std::span<const uint8_t> data, int64_t offset, const TPlanarLayout& layout,
                  TBitmap& bitmap);

// The mirror: writes the plane bytes of bitmap's pixels into data at offset, each byte whole (the
// pixel bits no plane holds are dropped). Bytes that would lie outside data are not written, so a
// caller that must keep every pixel checks the extent first.
void EncodePlanar(const TBitmap& bitmap, const TPlanarLayout& layout, std::span<uint8_t> data,
                  int64_t offset);

}  // namespace zentrova
