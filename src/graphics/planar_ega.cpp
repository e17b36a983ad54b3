/*
 * Turns bit-plane data into colour indices of one byte a pixel. SequentialPlanes and TilePlanes
 * describe common arrangements as a TPlanarLayout, and DecodePlanar walks the layout it gets by
 * plane, row and byte. Planes are ORed into the bitmap, so its pixels have to start at 0 where
 * plain indices are wanted.
 */
#include "graphics/planar_ega.hpp"

#include <array>
#include <cstring>

namespace zentrova {

TPlanarLayout SequentialPlanes(int64_t planeSize, bool mask) {
  TPlanarLayout layout;
  layout.planeBits = mask ? std::vector<uint8_t>{0, 1, 2, 3, 4} : std::vector<uint8_t>{0, 1, 2, 3};
  layout.planeStride = planeSize;
  return layout;
}

TPlanarLayout TilePlanes(int64_t edge) {
  const int64_t planeSize = edge * edge / 8;
  TPlanarLayout layout = SequentialPlanes(planeSize, false);
  layout.blockRows = edge;
  layout.blockStride = 4 * planeSize;
  return layout;
}

namespace {

// For each byte, eight bytes in memory order holding 1 where the byte has its bit, most significant
// bit first.
const std::array<uint64_t, 256> SPREAD = [] {
  std::array<uint64_t, 256> table{};
  for (size_t bits = 0; bits < 256; ++bits) {
    uint8_t bytes[8];
    for (int b = 0; b < 8; ++b) bytes[b] = (bits >> (7 - b)) & 1;
    // Copying through memory here and in DecodePlanar keeps the pixel order independent of the
    // machine's byte order. 0xA0 becomes 1, 0, 1, 0, 0, 0, 0, 0.
    std::memcpy(&table[bits], bytes, 8);
  }
  return table;
}();

}  // namespace

void DecodePlanar(std::span<const uint8_t> data, int64_t offset, const TPlanarLayout& layout,
                  TBitmap& bitmap) {
  if (bitmap.fWidth <= 0 || bitmap.fHeight <= 0 || bitmap.fPixels.size() < bitmap.PixelCount()) return;
  const int depth = layout.bitsPerPixel == 2 || layout.bitsPerPixel == 4 || layout.bitsPerPixel == 8
                        ? layout.bitsPerPixel
                        : 1;
  const int perByte = 8 / depth;
  const uint8_t group = static_cast<uint8_t>((1u << depth) - 1);
  // Pixels beyond the last full byte stay untouched: 20 pixels at one bit each make 2 bytes, so 16
  // are written.
  const int64_t widthBytes = bitmap.fWidth / perByte;
  const int64_t rowStride = layout.rowStride > 0 ? layout.rowStride : widthBytes;
  const int64_t size = static_cast<int64_t>(data.size());
  for (size_t p = 0; p < layout.planeBits.size(); ++p) {
    const int shift = layout.planeBits[p] & 7;
    // Offsets come from files: keep every sum in 64 bits and test each byte against the data.
    const int64_t plane =
        offset + (p < layout.planeOffsets.size() ? layout.planeOffsets[p]
                                                 : layout.planeStride * static_cast<int64_t>(p));
    for (int64_t y = 0; y < bitmap.fHeight; ++y) {
      const int64_t block = layout.blockRows > 0 ? y / layout.blockRows : 0;
      const int64_t line = layout.blockRows > 0 ? y % layout.blockRows : y;
      const int64_t row = plane + layout.blockStride * block + rowStride * line;
      if (row + widthBytes <= 0 || row >= size) continue;
      uint8_t* out = bitmap.fPixels.data() + y * bitmap.fWidth;
      for (int64_t x = 0; x < widthBytes; ++x, out += perByte) {
        const int64_t k = row + x;
        if (k < 0 || k >= size) continue;
        if (depth == 1) {
          // The eight pixels of the byte at once: each gets the plane's bit where its bit is set.
          uint64_t pixels;
          std::memcpy(&pixels, out, 8);
          // The spread bytes hold 0 or 1 and shift is at most 7, so no bit moves into a
          // neighbouring pixel.
          pixels |= SPREAD[data[static_cast<size_t>(k)]] << shift;
          std::memcpy(out, &pixels, 8);
          continue;
        }
        const uint8_t bits = data[static_cast<size_t>(k)];
        if (bits == 0) continue;
        for (int b = 0; b < perByte; ++b) {
          // At two bits a pixel, 0x1B is 00 01 10 11 and gives 0, 1, 2, 3 from left to right.
          const uint8_t value = (bits >> (8 - depth * (b + 1))) & group;
          out[b] |= static_cast<uint8_t>(value << shift);
        }
      }
    }
  }
}

}  // namespace zentrova
