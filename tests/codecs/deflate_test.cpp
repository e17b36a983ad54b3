/*
 * Round-trips data through Deflate and Inflate in both wrappers, then checks that Inflate gives
 * nullopt unless one whole, undamaged stream of the named wrapper yields exactly the size passed
 * in.
 */
#include "codecs/deflate.hpp"

#include <gtest/gtest.h>

namespace zentrova {
namespace {

using Bytes = std::vector<uint8_t>;

// The same size gives the same bytes on each call, so a test can call it again for the expected
// data.
Bytes Sample(size_t size) {
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * i / 7);
  return bytes;
}

TEST(Deflate, InflatesWhatItDeflatedInEitherWrapper) {
  for (DeflateWrapper wrapper : {DeflateWrapper::Zlib, DeflateWrapper::Gzip}) {
    for (size_t size : {size_t{0}, size_t{1}, size_t{4000}}) {
      const Bytes packed = Deflate(Sample(size), wrapper);
      // Holds for size 0 too: the wrapper's header and trailer remain when there is no data.
      ASSERT_FALSE(packed.empty());
      EXPECT_EQ(Inflate(packed, wrapper, size), Sample(size)) << size;
    }
  }
  // The wrappers tell themselves apart: zlib starts 0x78, gzip 0x1F 0x8B.
  EXPECT_EQ(Deflate(Sample(10), DeflateWrapper::Zlib).front(), 0x78);
  EXPECT_EQ(Deflate(Sample(10), DeflateWrapper::Gzip)[1], 0x8B);
}

TEST(Deflate, InflatesToExactlyTheSizeAskedOrNothing) {
  const Bytes packed = Deflate(Sample(100), DeflateWrapper::Zlib);
  struct Case {
    const char* name;
    Bytes data;
    DeflateWrapper wrapper;
    size_t size;
  };
  Bytes damaged = packed;
  damaged[damaged.size() / 2] ^= 0xFF;
  Bytes followed = packed;
  followed.push_back(0);
  // The zlib trailer is a 4-byte checksum, so cutting 5 bytes also takes the last byte of the
  // compressed data. No data fails even with size 0, since an empty input lacks the wrapper that
  // deflating nothing still writes.
  const Case cases[] = {
      {"more than asked", packed, DeflateWrapper::Zlib, 99},
      {"fewer than asked", packed, DeflateWrapper::Zlib, 101},
      {"the other wrapper", packed, DeflateWrapper::Gzip, 100},
      {"cut short", Bytes(packed.begin(), packed.end() - 5), DeflateWrapper::Zlib, 100},
      {"damaged", damaged, DeflateWrapper::Zlib, 100},
      {"bytes after the stream", followed, DeflateWrapper::Zlib, 100},
      {"no data", {}, DeflateWrapper::Zlib, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Inflate(c.data, c.wrapper, c.size), std::nullopt) << c.name;
}

// A few kilobytes that would inflate to 8 MiB make at most the size asked for and one byte more.
TEST(Deflate, ABombStopsAtTheSizeAsked) {
  const Bytes bomb = Deflate(Bytes(size_t{8} << 20, 0), DeflateWrapper::Gzip);
  ASSERT_LT(bomb.size(), 10000u);
  EXPECT_EQ(Inflate(bomb, DeflateWrapper::Gzip, 1000), std::nullopt);
}

}  // namespace
}  // namespace zentrova
