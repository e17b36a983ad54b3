#include "tiles/tile_edges.hpp"

#include <gtest/gtest.h>

namespace zentrova {
namespace {

TEST(TileEdges, SolidBitsAlwaysAndSlopeFieldsOnlyWithBit7) {
  struct TCase {
    uint16_t edge;
    TSlope expected;
  };
  const TCase cases[] = {
      {0x0000, {false, false, 0, 0, 0}},
      {0x0003, {false, false, 0, 0, 3}},
      {0x007D, {false, false, 0, 0, 1}},  // slope bits without bit 7 mean nothing
      {0x0080, {true, false, 0, 0, 0}},
      {0x00B6, {true, false, 3, 4, 2}},  // shift from bits 4-5, offset from bits 2-3
      {0x00C0, {true, true, 0, 4, 0}},   // a flipped slope starts 4 lower
      {0xFFFF, {true, true, 3, 16, 3}},
  };
  for (const TCase& c : cases) {
    const TSlope s = DecodeSlope(c.edge);
    EXPECT_EQ(s.slope, c.expected.slope) << c.edge;
    EXPECT_EQ(s.flip, c.expected.flip) << c.edge;
    EXPECT_EQ(s.shift, c.expected.shift) << c.edge;
    EXPECT_EQ(s.offset, c.expected.offset) << c.edge;
    EXPECT_EQ(s.solid, c.expected.solid) << c.edge;
  }
}

}  // namespace
}  // namespace zentrova
