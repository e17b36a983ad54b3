/*
 * Checks the UTF-8 helpers against tables of literal byte strings and one string that is grown and
 * then shrunk in place. Malformed text counts as ordinary input: validity is asked for separately,
 * while decoding skips the bad bytes and keeps the rest. Tab expansion is measured in characters,
 * not bytes.
 */
#include "platform/utf8.hpp"

#include <gtest/gtest.h>

namespace zentrova {
namespace {

TEST(Utf8, ValidityAndDecoding) {
  struct Case {
    const char* name;
    std::string text;
    bool valid;
    std::vector<int32_t> codePoints;
  };
  // In "cut short" the byte 0xE2 announces three bytes but only two are there, so both are dropped
  // and the 'a' survives.
  const Case cases[] = {
      {"ascii", "LEVEL01.CK1", true, {'L', 'E', 'V', 'E', 'L', '0', '1', '.', 'C', 'K', '1'}},
      {"two bytes", "caf\xC3\xA9", true, {'c', 'a', 'f', 0xE9}},
      {"three and four bytes", "\xE2\x82\xAC\xF0\x9F\x98\x80", true, {0x20AC, 0x1F600}},
      {"8-bit game text", "caf\xE9", false, {'c', 'a', 'f'}},
      {"cut short", "a\xE2\x82", false, {'a'}},
      {"stray continuation", "\x80z", false, {'z'}},
      {"empty", "", true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsValidUtf8(c.text), c.valid);
    EXPECT_EQ(DecodeUtf8(c.text), c.codePoints);
  }
}

TEST(Utf8, EncodingRoundTripsAndRemovingTakesWholeCharacters) {
  std::string text;
  for (int32_t c : {0x61, 0xE9, 0x20AC, 0x1F600}) AppendUtf8(text, c);
  // Code points end at 0x10FFFF, so this value and the next append nothing.
  AppendUtf8(text, -1);
  AppendUtf8(text, 0x110000);
  EXPECT_EQ(text, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  EXPECT_EQ(DecodeUtf8(text), (std::vector<int32_t>{'a', 0xE9, 0x20AC, 0x1F600}));
  RemoveLastCharacter(text);
  EXPECT_EQ(text, "a\xC3\xA9\xE2\x82\xAC");
  RemoveLastCharacter(text);
  RemoveLastCharacter(text);
  EXPECT_EQ(text, "a");
  RemoveLastCharacter(text);
  // The string is already empty here and must simply stay so.
  RemoveLastCharacter(text);
  EXPECT_EQ(text, "");
}

TEST(Utf8, TabsStopAtAlignedColumns) {
  // A tab fills up to the next multiple of 8 and always adds at least one space: "1234567" gets
  // one, while "Level 1:" already ends on a stop and gets eight.
  const std::pair<const char*, const char*> cases[] = {
      {"Level 1:\tLEVEL01.CK1", "Level 1:        LEVEL01.CK1"},
      {"Map Size:\t120 x 21", "Map Size:       120 x 21"},
      {"\tx", "        x"},
      {"1234567\tx", "1234567 x"},
      {"a\nbc\td", "a\nbc      d"},         // columns count from each line's start
      {"\xC3\xA9\tx", "\xC3\xA9       x"},  // a two-byte character is one column
      {"no tabs", "no tabs"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(ExpandTabs(text, 8), expected) << text;
}

}  // namespace
}  // namespace zentrova
