/*
 * Draws pictures row by row from a 3 x 2 bitmap and compares them with pixels written out by hand
 * or computed from the bitmap. AllRows asks for the rows in order and joins them, so a case checks
 * a whole picture at once, and the highest index is asked for after that. The last test packs ARGB
 * colours into RGB bytes.
 */
#include "image/picture_rows.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zentrova {
namespace {

using Bytes = std::vector<uint8_t>;

// Every row the picture hands out, in order.
Bytes AllRows(TPictureRows& rows) {
  Bytes all;
  Bytes row(static_cast<size_t>(rows.Width() * rows.BytesPerPixel()));
  for (int64_t y = 0; y < rows.Height(); ++y) {
    EXPECT_TRUE(rows.FillRow(y, row));
    all.insert(all.end(), row.begin(), row.end());
  }
  return all;
}

// 3 x 2:  1 2 3
//         4 5 9
BitmapPtr Small() {
  auto bitmap = CreateBitmap(3, 2, nullptr, 0);
  bitmap->fPixels = {1, 2, 3, 4, 5, 9};
  return bitmap;
}

TEST(BitmapRows, PartsAndScales) {
  struct Case {
    const char* name;
    int32_t x, y, width, height, scale;
    int64_t outWidth, outHeight;
    Bytes pixels;
    uint8_t highest;
  };
  const Case cases[] = {
      {"whole", 0, 0, 3, 2, 1, 3, 2, {1, 2, 3, 4, 5, 9}, 9},
      {"every pixel doubled",
       0,
       0,
       3,
       2,
       2,
       6,
       4,
       {1, 1, 2, 2, 3, 3, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 9, 9, 4, 4, 5, 5, 9, 9},
       9},
      {"inner part", 1, 0, 2, 1, 1, 2, 1, {2, 3}, 3},
      {"part tripled", 2, 1, 1, 1, 3, 3, 3, {9, 9, 9, 9, 9, 9, 9, 9, 9}, 9},
      {"left of and above the bitmap reads 0", -1, -1, 3, 2, 1, 3, 2, {0, 0, 0, 0, 1, 2}, 2},
      {"right of and below it too", 2, 1, 2, 2, 1, 2, 2, {9, 0, 0, 0}, 9},
      {"wholly outside", 5, 5, 2, 1, 2, 4, 2, Bytes(8, 0), 0},
      {"scale below 1 counts as 1", 0, 0, 1, 1, 0, 1, 1, {1}, 1},
      {"negative sides are empty", 0, 0, -3, 2, 1, 0, 2, {}, 0},
  };
  BitmapPtr bitmap = Small();
  for (const Case& c : cases) {
    // From (-1, -1), output pixel (x, y) reads bitmap pixel (x - 1, y - 1), so only the last two
    // pixels of the second row hit the bitmap. The highest index is then 2, not the bitmap's 9.
    TBitmapRows rows(*bitmap, c.x, c.y, c.width, c.height, c.scale);
    EXPECT_EQ(rows.Width(), c.outWidth) << c.name;
    EXPECT_EQ(rows.Height(), c.outHeight) << c.name;
    EXPECT_EQ(rows.BytesPerPixel(), 1) << c.name;
    EXPECT_EQ(AllRows(rows), c.pixels) << c.name;
    EXPECT_EQ(rows.HighestIndex(), c.highest) << c.name;
  }
}

TEST(BitmapRows, TheWholeBitmapAtAScale) {
  BitmapPtr bitmap = Small();
  TBitmapRows whole(*bitmap, 3);
  EXPECT_EQ(whole.Width(), 9);
  EXPECT_EQ(whole.Height(), 6);
  Bytes all = AllRows(whole);
  for (int64_t y = 0; y < 6; ++y) {
    for (int64_t x = 0; x < 9; ++x) {
      // Output (7, 4) comes from column 7 / 3 = 2 of row 4 / 3 = 1: index 1 * 3 + 2 = 5, value 9.
      EXPECT_EQ(all[static_cast<size_t>(y * 9 + x)], bitmap->fPixels[static_cast<size_t>(y / 3 * 3 + x / 3)])
          << x << "," << y;
    }
  }
}

TEST(ArgbToRgb, DropsAlphaAndKeepsTheOrder) {
  const std::vector<uint32_t> argb{0x80FF0000, 0xFF00FF00, 0x000000FF, 0xFF123456};
  // No expected byte is 0xAA, so a byte left unwritten shows.
  Bytes rgb(12, 0xAA);
  ArgbToRgb(argb, rgb);
  EXPECT_EQ(rgb, (Bytes{255, 0, 0, 0, 255, 0, 0, 0, 255, 0x12, 0x34, 0x56}));
}

}  // namespace
}  // namespace zentrova
