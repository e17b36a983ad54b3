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

int PixelDepth(const TPlanarLayout& layout) {
  const uint8_t bits = layout.bitsPerPixel;
  return bits == 2 || bits == 4 || bits == 8 ? bits : 1;
}

// Where the bytes of a picture lie and how many pixels each holds: the same for both directions.
struct TPlanarGeometry {
  TPlanarGeometry(const TPlanarLayout& planes, int32_t width)
      : layout(planes),
        depth(PixelDepth(planes)),
        perByte(8 / depth),
        group(static_cast<uint8_t>((1u << depth) - 1)),
        widthBytes(width / perByte),
        rowStride(planes.rowStride > 0 ? planes.rowStride : widthBytes) {}

  // The first byte of row y of stored plane p, counted from the picture's first plane byte. Offsets
  // come from files: every sum stays in 64 bits, and the caller tests each byte against its data.
  int64_t RowStart(size_t p, int64_t y) const { return PlaneStart(p) + LineStart(y); }
  // Where stored plane p starts, and where row y starts inside every plane.
  int64_t PlaneStart(size_t p) const {
    return p < layout.planeOffsets.size() ? layout.planeOffsets[p]
                                          : layout.planeStride * static_cast<int64_t>(p);
  }
  int64_t LineStart(int64_t y) const {
    const int64_t block = layout.blockRows > 0 ? y / layout.blockRows : 0;
    const int64_t line = layout.blockRows > 0 ? y % layout.blockRows : y;
    return layout.blockStride * block + rowStride * line;
  }
  // Plane p holds the colour-index bits from this one up.
  int Shift(size_t p) const { return layout.planeBits[p] & 7; }

  const TPlanarLayout& layout;
  const int depth;
  const int perByte;
  const uint8_t group;  // the bits of one pixel
  const int64_t widthBytes;
  const int64_t rowStride;
};

bool IsWhole(const TBitmap& bitmap) {
  return bitmap.fWidth > 0 && bitmap.fHeight > 0 && bitmap.fPixels.size() >= bitmap.PixelCount();
}

// ORs the bits of one row of stored plane p, starting at data byte row, into out.
void DecodePlaneRow(std::span<const uint8_t> data, int64_t row, const TPlanarGeometry& geometry, size_t p,
                    uint8_t* out) {
  const int64_t size = static_cast<int64_t>(data.size());
  if (row + geometry.widthBytes <= 0 || row >= size) return;
  const int shift = geometry.Shift(p);
  for (int64_t x = 0; x < geometry.widthBytes; ++x, out += geometry.perByte) {
    const int64_t k = row + x;
    if (k < 0 || k >= size) continue;
    if (geometry.depth == 1) {
      // The eight pixels of the byte at once: each gets the plane's bit where its bit is set.
      uint64_t pixels;
      std::memcpy(&pixels, out, 8);
      pixels |= SPREAD[data[static_cast<size_t>(k)]] << shift;
      std::memcpy(out, &pixels, 8);
      continue;
    }
    const uint8_t bits = data[static_cast<size_t>(k)];
    if (bits == 0) continue;
    for (int b = 0; b < geometry.perByte; ++b) {
      const uint8_t value = (bits >> (8 - geometry.depth * (b + 1))) & geometry.group;
      out[b] |= static_cast<uint8_t>(value << shift);
    }
  }
}

// Planes gathered at once: up to this many, one bit a pixel.
constexpr size_t GATHERED_PLANES = 8;

// The planes of a picture read together, eight pixels at a time: where each starts in the data and
// which bit it gives. No planes where they cannot be gathered.
struct TGatheredPlanes {
  size_t count = 0;
  std::array<int64_t, GATHERED_PLANES> starts{};
  std::array<int, GATHERED_PLANES> shifts{};
};

TGatheredPlanes GatheredPlanes(const TPlanarGeometry& geometry, int64_t offset) {
  TGatheredPlanes planes;
  if (geometry.depth != 1 || geometry.layout.planeBits.size() > GATHERED_PLANES) return planes;
  planes.count = geometry.layout.planeBits.size();
  for (size_t p = 0; p < planes.count; ++p) {
    planes.starts[p] = offset + geometry.PlaneStart(p);
    planes.shifts[p] = geometry.Shift(p);
  }
  return planes;
}

// Row y of every plane at once, when each of them lies wholly inside data: the eight pixels of a
// byte are gathered from all planes and stored once (a tile's row is two bytes, so finding the rows
// is most of the work). False, with nothing done, when the row cannot be.
bool GatherRow(std::span<const uint8_t> data, const TGatheredPlanes& planes, const TPlanarGeometry& geometry,
               int64_t y, uint8_t* out) {
  // Copies, which the stores through out cannot be taken to change.
  const size_t count = planes.count;
  const std::array<int, GATHERED_PLANES> shifts = planes.shifts;
  const int64_t widthBytes = geometry.widthBytes;
  if (count == 0) return false;
  const int64_t line = geometry.LineStart(y);
  std::array<const uint8_t*, GATHERED_PLANES> rows{};
  for (size_t p = 0; p < count; ++p) {
    const int64_t row = planes.starts[p] + line;
    if (row < 0 || row > static_cast<int64_t>(data.size()) - widthBytes) return false;
    rows[p] = data.data() + row;
  }
  for (int64_t x = 0; x < widthBytes; ++x, out += 8) {
    uint64_t pixels;
    std::memcpy(&pixels, out, 8);
    for (size_t p = 0; p < count; ++p) pixels |= SPREAD[rows[p][x]] << shifts[p];
    std::memcpy(out, &pixels, 8);
  }
  return true;
}

}  // namespace

void DecodePlanar(std::span<const uint8_t> data, int64_t offset, const TPlanarLayout& layout,
                  TBitmap& bitmap) {
  if (!IsWhole(bitmap)) return;
  const TPlanarGeometry geometry(layout, bitmap.fWidth);
  const TGatheredPlanes gathered = GatheredPlanes(geometry, offset);
  for (int64_t y = 0; y < bitmap.fHeight; ++y) {
    uint8_t* out = bitmap.fPixels.data() + y * bitmap.fWidth;
    if (GatherRow(data, gathered, geometry, y, out)) continue;
    for (size_t p = 0; p < layout.planeBits.size(); ++p)
      DecodePlaneRow(data, offset + geometry.RowStart(p, y), geometry, p, out);
  }
}

void EncodePlanar(const TBitmap& bitmap, const TPlanarLayout& layout, std::span<uint8_t> data,
                  int64_t offset) {
  if (!IsWhole(bitmap)) return;
  const TPlanarGeometry geometry(layout, bitmap.fWidth);
  const int depth = geometry.depth;
  const int64_t size = static_cast<int64_t>(data.size());
  for (size_t p = 0; p < layout.planeBits.size(); ++p) {
    const int shift = geometry.Shift(p);
    for (int64_t y = 0; y < bitmap.fHeight; ++y) {
      const int64_t row = offset + geometry.RowStart(p, y);
      const uint8_t* in = bitmap.fPixels.data() + y * bitmap.fWidth;
      for (int64_t x = 0; x < geometry.widthBytes; ++x, in += geometry.perByte) {
        const int64_t k = row + x;
        if (k < 0 || k >= size) continue;
        uint8_t bits = 0;
        for (int b = 0; b < geometry.perByte; ++b) {
          bits |= static_cast<uint8_t>(((in[b] >> shift) & geometry.group) << (8 - depth * (b + 1)));
        }
        data[static_cast<size_t>(k)] = bits;
      }
    }
  }
}

}  // namespace zentrova
