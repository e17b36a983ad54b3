/*
 * Checks the RLEW and RLEB encoders by exact bytes and by decoding their output again. Both put a
 * 32-bit count of decoded bytes first and write a run as flag, count and value, in words for RLEW
 * and in bytes for RLEB. ReadToEnd relies on that count to size its buffer.
 */
#include "codecs/rle_encoder.hpp"

#include <gtest/gtest.h>

#include "codecs/rle_stream.hpp"
#include "streams/memory_stream.hpp"

namespace zentrova {
namespace {

using Bytes = std::vector<uint8_t>;

template <typename TStreamPtr>
Bytes ReadToEnd(TStreamPtr stream) {
  // A negative size is taken as empty, since the cast would otherwise ask for a huge buffer.
  Bytes out(static_cast<size_t>(std::max<int64_t>(stream->Size(), 0)));
  out.resize(static_cast<size_t>(stream->Read(out.data(), static_cast<int64_t>(out.size()))));
  return out;
}

std::shared_ptr<TMemoryStream> BytesStream(const Bytes& bytes) {
  return std::make_shared<TMemoryStream>(std::make_shared<Bytes>(bytes));
}

TEST(RLEEncoder, WordsRoundTripThroughTheDecoder) {
  const std::vector<std::vector<uint16_t>> cases = {
      {},
      {0x1234},
      {0x1234, 0x1234},                  // a pair stays literal
      {0x1234, 0x1234, 0x1234, 0x0001},  // three become a run
      {0xFEFE},                          // the flag value itself must be a run
      {0x0001, 0xFEFE, 0xFEFE, 0x0002},
      std::vector<uint16_t>(70000, 0x00FF),  // longer than one run can hold
  };
  for (const auto& words : cases) {
    SCOPED_TRACE(words.size());
    Bytes encoded = EncodeRLEW(words);
    auto stream = OpenRLEWStream(BytesStream(encoded), 0xFEFE);
    ASSERT_EQ(stream->Size(), static_cast<int64_t>(words.size() * 2));
    Bytes decoded = ReadToEnd(stream);
    Bytes expected;
    for (uint16_t w : words) {
      expected.push_back(static_cast<uint8_t>(w));
      expected.push_back(static_cast<uint8_t>(w >> 8));
    }
    EXPECT_EQ(decoded, expected);
  }
}

TEST(RLEEncoder, EncodesRunsAsFlagTriples) {
  EXPECT_EQ(EncodeRLEW({0x1234, 0x1234, 0x1234}), (Bytes{6, 0, 0, 0, 0xFE, 0xFE, 3, 0, 0x34, 0x12}));
  EXPECT_EQ(EncodeRLEW({0x0102, 0x0304}), (Bytes{4, 0, 0, 0, 0x02, 0x01, 0x04, 0x03}));
  // A 16-bit count holds at most 65535, so 70000 words need two triples of six bytes after the
  // four-byte count.
  EXPECT_EQ(EncodeRLEW(std::vector<uint16_t>(70000, 7)).size(), 4u + 6 + 6);
  EXPECT_EQ(EncodeRLEW({0xABCD}, 0xABCD), (Bytes{2, 0, 0, 0, 0xCD, 0xAB, 1, 0, 0xCD, 0xAB}));
}

TEST(RLEEncoder, BytesRoundTripThroughTheDecoder) {
  Bytes input = {1, 2, 2, 0xFE, 3, 3, 3, 3};
  // A one-byte count holds at most 255, so the 600 nines take three runs, for example 255, 255 and
  // 90.
  input.insert(input.end(), 600, 9);
  Bytes encoded = EncodeRLEB(input);
  auto stream = OpenRLEBStream(BytesStream(encoded), 0xFE);
  EXPECT_EQ(ReadToEnd(stream), input);
  EXPECT_LT(encoded.size(), 40u);
}

}  // namespace
}  // namespace zentrova
