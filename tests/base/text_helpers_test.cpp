/*
 * Checks the number helpers at the edges of their ranges, where digits are cut, signs added or
 * words refused.
 */
#include "base/text_helpers.hpp"

#include <gtest/gtest.h>

namespace zentrova {
namespace {

TEST(FormatDecimal, WidthSignAndFill) {
  struct Case {
    int32_t value;
    uint8_t digits;
    bool zeroFill;
    std::string expected;
  };
  // Digits beyond the width are cut from the left, so 123 with 2 gives 23, but the sign comes on
  // top of it, so -5 with 3 gives -005. The lowest int32 is written as a difference because
  // 2147483648 does not fit an int.
  for (const Case& c : std::vector<Case>{{7, 2, true, "07"},
                                         {7, 2, false, " 7"},
                                         {123, 2, true, "23"},
                                         {-5, 3, true, "-005"},
                                         {0, 3, false, "  0"},
                                         {-2147483647 - 1, 10, true, "-2147483648"}}) {
    EXPECT_EQ(FormatDecimal(c.value, c.digits, c.zeroFill), c.expected) << c.value;
  }
}

TEST(FormatHex, FixedWidthUpperCase) {
  EXPECT_EQ(FormatHex(255, 4), "00FF");
  // Only the low four hex digits are kept.
  EXPECT_EQ(FormatHex(0x12345, 4), "2345");
  EXPECT_EQ(FormatHex(0xABCDEF0123456789ull, 16), "ABCDEF0123456789");
}

TEST(ParseWordValue, DecimalAndHexadecimalWords) {
  struct Case {
    const char* text;
    std::optional<uint16_t> value;
  };
  // Empty braces mean no result: values above 65535, signs, blanks and a bare prefix are refused.
  const Case cases[] = {
      {"0", 0},          {"143", 143}, {"65535", 65535}, {"$8F", 0x8F},  {"0x8f", 0x8F},
      {"0XFFFF", 65535}, {"$0", 0},    {"65536", {}},    {"$10000", {}}, {"-1", {}},
      {"+5", {}},        {"", {}},     {"$", {}},        {"0x", {}},     {"12a", {}},
      {" 12", {}},       {"12 ", {}},  {"1e3", {}},      {"$G", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseWordValue(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace zentrova
