#include "graphics/planar_ega.hpp"

#include <gtest/gtest.h>

namespace zentrova {
namespace {

using Bytes = std::vector<uint8_t>;

TPlanarLayout Layout(std::vector<uint8_t> planeBits, int64_t planeStride, int64_t rowStride,
                     std::vector<int64_t> planeOffsets = {}, uint8_t bitsPerPixel = 1) {
  TPlanarLayout layout;
  layout.planeBits = std::move(planeBits);
  layout.planeStride = planeStride;
  layout.rowStride = rowStride;
  layout.planeOffsets = std::move(planeOffsets);
  layout.bitsPerPixel = bitsPerPixel;
  return layout;
}

// 8 x 2 pixels of a fresh bitmap decoded from data.
Bytes Decode(const Bytes& data, int64_t offset, const TPlanarLayout& layout) {
  BitmapPtr bitmap = CreateBitmap(8, 2, nullptr, 0);
  DecodePlanar(data, offset, layout, *bitmap);
  return bitmap->fPixels;
}

TEST(PlanarEGA, PlaneOrderMaskPositionAndSpacingAreData) {
  // Plane bytes (two rows each): A = 80 01, B = C0 00, C = FF 00.
  const Bytes sequential = {0x80, 0x01, 0xC0, 0x00, 0xFF, 0x00};
  struct Case {
    const char* name;
    Bytes data;
    int64_t offset;
    TPlanarLayout layout;
    Bytes pixels;
  };
  const Case cases[] = {
      {"planes in colour order",
       sequential,
       0,
       Layout({0, 1, 2}, 2, 0),
       {7, 6, 4, 4, 4, 4, 4, 4, /**/ 0, 0, 0, 0, 0, 0, 0, 1}},
      {"mask plane first",
       sequential,
       0,
       Layout({4, 0, 1}, 2, 0),
       {19, 3, 2, 2, 2, 2, 2, 2, /**/ 0, 0, 0, 0, 0, 0, 0, 16}},
      // Rows of the planes alternate: row 0 of A, B, C, then row 1 of each.
      {"line-interleaved planes",
       {0x80, 0xC0, 0xFF, 0x01, 0x00, 0x00},
       0,
       Layout({0, 1, 2}, 1, 3),
       {7, 6, 4, 4, 4, 4, 4, 4, /**/ 0, 0, 0, 0, 0, 0, 0, 1}},
      // Starting one byte early: A's first row lies before the data and counts as 0; every later
      // row is read one byte earlier (A row 1 = 80, B = 01 C0, C = 00 FF).
      {"bytes before the data",
       sequential,
       -1,
       Layout({0, 1, 2}, 2, 0),
       {0, 0, 0, 0, 0, 0, 0, 2, /**/ 7, 6, 4, 4, 4, 4, 4, 4}},
      // Two bytes late: A = C0 00, B = FF 00, C beyond the data.
      {"bytes after the data",
       sequential,
       2,
       Layout({0, 1, 2}, 2, 0),
       {3, 3, 2, 2, 2, 2, 2, 2, /**/ 0, 0, 0, 0, 0, 0, 0, 0}},
      {"offset far outside", sequential, INT64_C(1) << 40, Layout({0, 1, 2}, 2, 0), Bytes(16, 0)},
      // Planes A, C, B: each at a place of its own.
      {"planes at given places",
       sequential,
       0,
       Layout({0, 1, 2}, 0, 0, {0, 4, 2}),
       {7, 6, 2, 2, 2, 2, 2, 2, /**/ 0, 0, 0, 0, 0, 0, 0, 1}},
      // Four pixels a byte, leftmost in the top bits: 1B = 00 01 10 11, E4 = 11 10 01 00.
      {"two bits a pixel",
       {0x1B, 0xE4, 0x00, 0xFF},
       0,
       Layout({0}, 0, 0, {}, 2),
       {0, 1, 2, 3, 3, 2, 1, 0, /**/ 0, 0, 0, 0, 3, 3, 3, 3}},
      {"a byte a pixel, shifted up by its plane",
       {9, 0, 0, 0, 0, 0, 0, 7, 1, 2, 3, 4, 5, 6, 7, 8},
       0,
       Layout({2}, 0, 0, {}, 8),
       {36, 0, 0, 0, 0, 0, 0, 28, /**/ 4, 8, 12, 16, 20, 24, 28, 32}},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.data, c.offset, c.layout), c.pixels) << c.name;
}

TEST(PlanarEGA, SequentialPlanesAndBitsOredIntoThePixels) {
  TPlanarLayout latch = SequentialPlanes(100, false);
  EXPECT_EQ(latch.planeBits, (std::vector<uint8_t>{0, 1, 2, 3}));
  EXPECT_EQ(latch.planeStride, 100);
  EXPECT_EQ(SequentialPlanes(7, true).planeBits, (std::vector<uint8_t>{0, 1, 2, 3, 4}));

  BitmapPtr bitmap = CreateBitmap(8, 1, nullptr, 0x20);
  DecodePlanar(Bytes{0xF0}, 0, {{3}, 0, 0}, *bitmap);
  EXPECT_EQ(bitmap->fPixels, (Bytes{0x28, 0x28, 0x28, 0x28, 0x20, 0x20, 0x20, 0x20}));
}

TEST(PlanarEGA, ColumnOfTilesEachWithItsOwnPlanes) {
  TPlanarLayout tiles = TilePlanes(8);
  EXPECT_EQ(tiles.planeBits, (std::vector<uint8_t>{0, 1, 2, 3}));
  EXPECT_EQ(tiles.planeStride, 8);
  // Two 8 x 8 tiles of 32 bytes: planes of 8 bytes, one byte a row.
  Bytes data(64, 0);
  data[1] = 0xFF;           // tile 0, plane 0, row 1
  data[3 * 8 + 7] = 0x01;   // tile 0, plane 3, row 7, last pixel
  data[32 + 2 * 8] = 0x80;  // tile 1, plane 2, row 0, first pixel
  data[32 + 8 + 7] = 0x81;  // tile 1, plane 1, row 7
  BitmapPtr bitmap = CreateBitmap(8, 16, nullptr, 0);
  DecodePlanar(data, 0, tiles, *bitmap);
  auto row = [&](int y) {
    return Bytes(bitmap->fPixels.begin() + 8 * y, bitmap->fPixels.begin() + 8 * y + 8);
  };
  EXPECT_EQ(row(1), Bytes(8, 1));
  EXPECT_EQ(row(7), (Bytes{0, 0, 0, 0, 0, 0, 0, 8}));
  EXPECT_EQ(row(8), (Bytes{4, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(row(15), (Bytes{2, 0, 0, 0, 0, 0, 0, 2}));
  EXPECT_EQ(std::count(bitmap->fPixels.begin(), bitmap->fPixels.end(), 0), 128 - 8 - 1 - 1 - 2);
}

// Every layout the readers decode, encoded and decoded again both ways. Each fixture's planes fill
// their bytes exactly, so that decoding any bytes and encoding the pixels gives the same bytes.
TEST(PlanarEGA, EncodingMirrorsDecodingInEveryLayout) {
  TPlanarLayout maskFirst = SequentialPlanes(2 * 5, false);
  maskFirst.planeBits = {4, 0, 1, 2, 3};
  TPlanarLayout picsEGA = Layout({0, 1, 2, 3}, 0, 0, {0, 30, 10, 20});  // planes stored out of order
  struct Case {
    const char* name;
    TPlanarLayout layout;
    int32_t width, height;  // pixels
    int64_t bytes;          // what the planes take
  };
  const Case cases[] = {
      {"latch planes: font, tiles, pictures", SequentialPlanes(2 * 5, false), 16, 5, 4 * 10},
      {"latch planes of three of four colours", Layout({0, 1, 2}, 10, 0), 16, 5, 3 * 10},
      {"sprite planes, the mask last", SequentialPlanes(3 * 4, true), 24, 4, 5 * 12},
      {"chunked sprite, the mask first", maskFirst, 16, 5, 5 * 10},
      {"column of 16-pixel tiles", TilePlanes(16), 16, 3 * 16, 3 * 128},
      {"column of 32-pixel tiles", TilePlanes(32), 32, 2 * 32, 2 * 512},
      {"PICS planes at their own places", picsEGA, 16, 5, 40},
      {"PICS CGA: two bits a pixel", Layout({0}, 0, 0, {0}, 2), 16, 3, 12},
      {"PICS VGA: a byte a pixel", Layout({0}, 0, 0, {0}, 8), 4, 3, 12},
      {"one plane of an extended tileset", Layout({2}, 0, 0), 16, 4, 8},
      {"rows of the planes interleaved", Layout({0, 1, 2, 3}, 2, 8), 16, 3, 24},
  };
  uint32_t seed = 7;
  auto random = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<uint8_t>(seed >> 16);
  };
  constexpr int64_t OFFSET = 3;  // bytes before the picture, which encoding leaves alone
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int depth = c.layout.bitsPerPixel;
    uint8_t held = 0;  // the colour-index bits the planes hold
    for (uint8_t bit : c.layout.planeBits) held |= static_cast<uint8_t>(((1u << depth) - 1) << bit);

    BitmapPtr drawn = CreateBitmap(c.width, c.height, nullptr, 0);
    for (uint8_t& pixel : drawn->fPixels) pixel = random() & held;
    Bytes encoded(static_cast<size_t>(OFFSET + c.bytes), 0xEE);
    EncodePlanar(*drawn, c.layout, encoded, OFFSET);
    EXPECT_EQ(Bytes(encoded.begin(), encoded.begin() + OFFSET), Bytes(OFFSET, 0xEE));
    BitmapPtr decoded = CreateBitmap(c.width, c.height, nullptr, 0);
    DecodePlanar(encoded, OFFSET, c.layout, *decoded);
    EXPECT_EQ(decoded->fPixels, drawn->fPixels) << "encode, then decode";

    Bytes stored(static_cast<size_t>(c.bytes));
    for (uint8_t& byte : stored) byte = random();
    BitmapPtr pixels = CreateBitmap(c.width, c.height, nullptr, 0);
    DecodePlanar(stored, 0, c.layout, *pixels);
    Bytes again(stored.size(), 0);
    EncodePlanar(*pixels, c.layout, again, 0);
    EXPECT_EQ(again, stored) << "decode, then encode";
  }
}

TEST(PlanarEGA, EncodingDropsBitsNoPlaneHoldsAndBytesOutsideTheData) {
  // Colour 0x1F in a four-plane layout: the mask bit has no plane. Each plane is one byte here,
  // and the data ends inside the third plane.
  BitmapPtr bitmap = CreateBitmap(8, 1, nullptr, 0x1F);
  Bytes data(3, 0);
  EncodePlanar(*bitmap, SequentialPlanes(1, false), data, 0);
  EXPECT_EQ(data, (Bytes{0xFF, 0xFF, 0xFF}));
  Bytes before(2, 0);
  EncodePlanar(*bitmap, SequentialPlanes(1, false), before, -2);
  EXPECT_EQ(before, (Bytes{0xFF, 0xFF})) << "planes 2 and 3 land in it";
}

}  // namespace
}  // namespace zentrova
