#include "codecs/lzw_encoder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "codecs/lzw.hpp"
#include "streams/memory_stream.hpp"
#include "support/lzw_encoder.hpp"
#include "support/temp_dir.hpp"

namespace zentrova {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::CompressedLZW;
using testing::WrittenBytes;

Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct Expansion {
  Bytes bytes;
  int64_t codedLength;
};

Expansion Expand(const Bytes& compressed) {
  auto out = std::make_shared<TDynamicMemoryStream>();
  TKeenVorticonsLZW lzw;
  EXPECT_EQ(lzw.Decompress(std::make_shared<TMemoryStream>(std::make_shared<Bytes>(compressed)), out), 0);
  Bytes bytes(static_cast<size_t>(out->Size()));
  out->Seek(0);
  out->Read(bytes.data(), out->Size());
  return {bytes, lzw.CodedLength()};
}

TEST(LZWEncoder, ExactCodeStreams) {
  // Bytes 0 to 255 repeat no pair, so each is sent as a literal and adds one entry: the decoder adds
  // entry 510 with the 254th code and reads from the 255th on at 10 bits, the end code included.
  Bytes counting(256);
  for (size_t i = 0; i < counting.size(); ++i) counting[i] = static_cast<uint8_t>(i);
  const Bytes widening = WrittenBytes([](TStream& out) {
    WriteLZWHeader(out, 256, 12);
    TMsbBitWriter bits(out);
    for (uint32_t code = 0; code < 254; ++code) bits.Write(9, code);
    for (uint32_t code : {254u, 255u, LZW_END_CODE}) bits.Write(10, code);
    bits.Flush();
  });
  struct Case {
    const char* name;
    Bytes data;
    Bytes expected;
  };
  const Case cases[] = {
      // 9-bit codes 65, 66, 258 ("AB"), 257 (end): 001000001 001000010 100000010 100000001.
      {"known entry", {'A', 'B', 'A', 'B'}, {4, 0, 0, 0, 12, 0, 0x20, 0x90, 0xA0, 0x50, 0x10}},
      // 65, then 258 before the decoder has it ("A" and its own first character), end.
      {"entry not yet defined", {'A', 'A', 'A'}, {3, 0, 0, 0, 12, 0, 0x20, 0xC0, 0xA0, 0x20}},
      // Just the end code 100000001, padded.
      {"nothing", {}, {0, 0, 0, 0, 12, 0, 0x80, 0x80}},
      {"width grows one code early", counting, widening},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes encoded = CompressedLZW(c.data);
    EXPECT_EQ(encoded, c.expected);
    EXPECT_EQ(Expand(encoded).bytes, c.data);
  }
  EXPECT_EQ(testing::LZWHeader(0x01020304, 13), (Bytes{4, 3, 2, 1, 13, 0}));
}

TEST(LZWEncoder, RefusesWidthsTheDecoderRefuses) {
  const Bytes data = {1, 2, 3};
  for (int bits : {0, 11, 15}) {
    SCOPED_TRACE(bits);
    TDynamicMemoryStream out;
    EXPECT_THROW(CompressLZW(data, out, {bits, false}), std::invalid_argument);
    EXPECT_EQ(out.Size(), 0) << "nothing written";
  }
}

TEST(LZWEncoder, AFullDictionaryIsClearedOnlyWhenAsked) {
  // Mildly repetitive data fills a 12-bit dictionary many times over.
  Bytes data;
  uint32_t seed = 99;
  for (int i = 0; i < 60000; ++i) {
    seed = seed * 1103515245u + 12345u;
    data.push_back(static_cast<uint8_t>('a' + (seed >> 16) % 5));
  }
  for (bool clear : {false, true}) {
    SCOPED_TRACE(clear ? "clearing" : "going on full");
    const Bytes encoded = CompressedLZW(data, {12, clear});
    EXPECT_EQ(Expand(encoded).bytes, data);
    TKeenVorticonsLZW lzw;
    lzw.Decompress(std::make_shared<TMemoryStream>(std::make_shared<Bytes>(encoded)),
                   std::make_shared<TDynamicMemoryStream>());
    EXPECT_EQ(lzw.Found().clearWhenFull, clear);
  }
}

TEST(LZWEncoder, PicturesOfFewColoursShrink) {
  // Plane data of drawn pictures: long runs with a little texture, the kind the tools write.
  Bytes planes;
  for (int row = 0; row < 4000; ++row) {
    for (int i = 0; i < 16; ++i)
      planes.push_back(static_cast<uint8_t>(row % 7 == 0 ? 0xAA : i < 8 ? 0xFF : 0));
  }
  for (int bits : {12, 13, 14}) {
    SCOPED_TRACE(bits);
    const Bytes encoded = CompressedLZW(planes, {bits, false});
    EXPECT_EQ(Expand(encoded).bytes, planes);
    EXPECT_LT(encoded.size(), planes.size() / 10);
  }
}

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

TEST(LZWEncoder, GivesBackTheSharewareGameFiles) {
  const std::string dir = testing::GameDataDir();
  if (dir.empty()) GTEST_SKIP() << "shareware game data not found";
  for (const char* name : {"EGALATCH.CK1", "EGASPRIT.CK1"}) {
    SCOPED_TRACE(name);
    const Bytes file = ReadFile(dir + "/" + name);
    ASSERT_GT(file.size(), 3u);
    const Expansion expansion = Expand(file);
    // The game's files carry three zero bytes after the stream; the stream itself comes back whole.
    EXPECT_EQ(expansion.codedLength, static_cast<int64_t>(file.size()) - 3);
    EXPECT_EQ(Concat(CompressedLZW(expansion.bytes), {0, 0, 0}), file);
    const Bytes cleared = CompressedLZW(expansion.bytes, {12, true});
    EXPECT_NE(cleared, Bytes(file.begin(), file.end() - 3)) << "the game's encoder never clears";
    EXPECT_EQ(Expand(cleared).bytes, expansion.bytes);
  }
}

}  // namespace
}  // namespace zentrova
