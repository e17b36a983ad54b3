/*
 * Holds EncodeBase64 and DecodeBase64 to known pairs and to a round trip of all 256 byte values,
 * then sets the whitespace and missing padding that decoding accepts against the malformed text it
 * answers with nullopt.
 */
#include "codecs/base64.hpp"

#include <gtest/gtest.h>

namespace zentrova {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Of(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

// The test vectors of RFC 4648, section 10.
TEST(Base64, EncodesAndDecodesTheStandardVectors) {
  const std::pair<const char*, const char*> vectors[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, encoded] : vectors) {
    EXPECT_EQ(EncodeBase64(Of(plain)), encoded) << plain;
    EXPECT_EQ(DecodeBase64(encoded), Of(plain)) << encoded;
  }
  const Bytes all = [] {
    Bytes bytes;
    for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<uint8_t>(i));
    return bytes;
  }();
  EXPECT_EQ(DecodeBase64(EncodeBase64(all)), all);
  // The bits 11111011 11111111 split into 62, 63 and 60, the last filled up with two 0 bits, hence
  // +, / and 8, then one pad.
  EXPECT_EQ(EncodeBase64(Bytes{0xFB, 0xFF}), "+/8=") << "the two last digits of the alphabet";
}

TEST(Base64, SkipsLineBreaksAndTakesTextWithoutPadding) {
  EXPECT_EQ(DecodeBase64("\n   Zm9v\r\n YmFy\n  "), Of("foobar")) << "as editors break and indent it";
  EXPECT_EQ(DecodeBase64("Zm9vYg"), Of("foob"));
  EXPECT_EQ(DecodeBase64("Zm9vYmE"), Of("fooba"));
}

TEST(Base64, RefusesWhatIsNotBase64) {
  // Five digits leave 6 bits over, too few for a byte, so Zm9vY fails where Zm9vYg passes above.
  for (const char* text :
       {"Zm9v!mFy", "Zm9v-mFy", "Zg==Zg==", "Zm9vY", "Z", "Zg=", "Zg===", "Zm9=v", "\xC3\xA9"}) {
    EXPECT_EQ(DecodeBase64(text), std::nullopt) << text;
  }
}

}  // namespace
}  // namespace zentrova
