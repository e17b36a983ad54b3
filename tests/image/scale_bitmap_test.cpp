/*
 * Checks that scaling picks source pixels without blending, keeps the same colour table object,
 * and gives null for a zero width or a null source.
 */
#include "image/scale_bitmap.hpp"

#include <gtest/gtest.h>

namespace zentrova {
namespace {

TEST(ScaleBitmap, NearestNeighbourSharingTheColourTable) {
  ColorTable table = std::make_shared<std::vector<uint32_t>>(256, 0xFF000000u);
  BitmapPtr source = CreateBitmap(2, 2, table, 0);
  source->fPixels = {1, 2, 3, 4};
  BitmapPtr up = ScaleBitmap(source, 4, 3);
  ASSERT_NE(up, nullptr);
  EXPECT_EQ(up->fColorTable, table);
  // Target row y shows source row y * 2 / 3 rounded down: 0, 0, 1.
  EXPECT_EQ(up->fPixels, (std::vector<uint8_t>{1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4}));
  BitmapPtr down = ScaleBitmap(source, 1, 1);
  EXPECT_EQ(down->fPixels, (std::vector<uint8_t>{1}));
  EXPECT_EQ(ScaleBitmap(source, 0, 5), nullptr);
  EXPECT_EQ(ScaleBitmap(nullptr, 5, 5), nullptr);
}

}  // namespace
}  // namespace zentrova
