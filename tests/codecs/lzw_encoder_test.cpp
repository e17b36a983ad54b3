/*
 * Checks the LZW encoder against exact byte streams and against the project's own decoder. Encoded
 * data starts with a six-byte header, the expanded size and the maximum code width, followed by
 * codes packed from the top bit down. Expand turns the result back into bytes for the round trips.
 */
#include "codecs/lzw_encoder.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "codecs/lzw.hpp"
#include "streams/memory_stream.hpp"

namespace zentrova {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Expand(const Bytes& compressed) {
  auto out = std::make_shared<TDynamicMemoryStream>();
  // A result of 0 means that the decoder produced as many bytes as the header announced.
  EXPECT_EQ(DecompressLZW(std::make_shared<TMemoryStream>(std::make_shared<Bytes>(compressed)), out), 0);
  Bytes bytes(static_cast<size_t>(out->Size()));
  out->Seek(0);
  out->Read(bytes.data(), out->Size());
  return bytes;
}

TEST(LZWEncoder, ExactCodeStreams) {
  struct Case {
    const char* name;
    Bytes data;
    Bytes expected;
  };
  const Case cases[] = {
      // 9-bit codes 65, 66, 258 ("AB"), 257 (end): 001000001 001000010 100000010 100000001.
      {"known entry", {'A', 'B', 'A', 'B'}, {4, 0, 0, 0, 12, 0, 0x20, 0x90, 0xA0, 0x50, 0x10}},
      // Just the end code 100000001, padded.
      {"nothing", {}, {0, 0, 0, 0, 12, 0, 0x80, 0x80}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes encoded = EncodeLZW(c.data);
    EXPECT_EQ(encoded, c.expected);
    EXPECT_EQ(Expand(encoded), c.data);
  }
  EXPECT_EQ(LZWHeader(0x01020304, 13), (Bytes{4, 3, 2, 1, 13, 0}));
}

TEST(LZWEncoder, RefusesWidthsTheDecoderRefuses) {
  // The values lie on both sides of the accepted widths 12 to 14.
  for (int bits : {0, 11, 15}) {
    SCOPED_TRACE(bits);
    EXPECT_THROW(EncodeLZW({1, 2, 3}, bits), std::invalid_argument);
  }
}

TEST(LZWEncoder, PicturesOfFewColoursRoundTripAndShrink) {
  // Plane data of drawn pictures: long runs with a little texture, the kind the tools write.
  Bytes planes;
  for (int row = 0; row < 4000; ++row) {
    for (int i = 0; i < 16; ++i)
      planes.push_back(static_cast<uint8_t>(row % 7 == 0 ? 0xAA : i < 8 ? 0xFF : 0));
  }
  for (int bits : {12, 13, 14}) {
    SCOPED_TRACE(bits);
    Bytes encoded = EncodeLZW(planes, bits);
    EXPECT_EQ(Expand(encoded), planes);
    // The 4000 rows of 16 bytes make 64000 bytes, so the encoding must stay below 6400.
    EXPECT_LT(encoded.size(), planes.size() / 10);
  }
}

}  // namespace
}  // namespace zentrova
