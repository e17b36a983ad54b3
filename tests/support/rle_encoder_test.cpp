/*
 * Checks the exact bytes written when the given count disagrees with the words.
 */
#include "support/rle_encoder.hpp"

#include <gtest/gtest.h>

namespace zentrova::testing {
namespace {

TEST(RLEEncoderFixture, CountNeedNotMatchTheData) {
  EXPECT_EQ(EncodeRLEWWithCount({0x1234}, 40), (std::vector<uint8_t>{40, 0, 0, 0, 0x34, 0x12}));
  // A count of -1 is stored as four FF bytes.
  EXPECT_EQ(EncodeRLEWWithCount({0x1234, 0x1234, 0x1234, 0x1234}, -1),
            (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFE, 4, 0, 0x34, 0x12}));
}

}  // namespace
}  // namespace zentrova::testing
