#include "codecs/lzw.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include "streams/file_stream.hpp"
#include "streams/memory_stream.hpp"
#include "support/lzw_encoder.hpp"
#include "support/temp_dir.hpp"

namespace zentrova {
namespace {

using testing::CompressedLZW;
using testing::LZWHeader;
using testing::PackedCodes;
using Bytes = std::vector<uint8_t>;

std::shared_ptr<TMemoryStream> BytesStream(Bytes bytes) {
  return std::make_shared<TMemoryStream>(std::make_shared<Bytes>(std::move(bytes)));
}

Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Header plus 9-bit codes (all fixtures here stay below the first width change).
Bytes NineBitStream(int32_t announced, const std::vector<uint32_t>& codes) {
  return Concat(LZWHeader(announced, 12), PackedCodes(9, codes));
}

struct Expanded {
  int32_t result;
  Bytes bytes;
};

Expanded Expand(const Bytes& compressed, int64_t budget = TKeenVorticonsLZW::DEFAULT_OUTPUT_BUDGET) {
  auto out = std::make_shared<TDynamicMemoryStream>();
  int32_t result = DecompressLZW(BytesStream(compressed), out, budget);
  Bytes bytes(static_cast<size_t>(out->Size()));
  out->Seek(0);
  out->Read(bytes.data(), out->Size());
  return {result, bytes};
}

std::string ErrorOf(const Bytes& compressed) {
  try {
    Expand(compressed);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "no error";
}

TEST(LZW, WorkedExamples) {
  struct Case {
    const char* name;
    Bytes compressed;
    Bytes expected;
  };
  const Case cases[] = {
      // codes 65, 66, 258 ("AB"), 257
      {"known entry", Concat(LZWHeader(4, 12), {0x20, 0x90, 0xA0, 0x50, 0x10}), {65, 66, 65, 66}},
      // codes 65, 258, 257: 258 is the entry being defined ("A" + its own first character)
      {"entry not yet defined", Concat(LZWHeader(3, 12), {0x20, 0xC0, 0xA0, 0x20}), {65, 65, 65}},
      // "A", clear, "B", 258: after the clear 258 is "B" + "B", not "A" + "B"
      {"clear restarts the dictionary", NineBitStream(4, {65, 256, 66, 258, 257}), {65, 66, 66, 66}},
      // bits after the end code are never looked at
      {"trailing bytes", Concat(NineBitStream(1, {65, 257}), {0xFF, 0xFF, 0xFF}), {65}},
  };
  for (const Case& c : cases) {
    Expanded got = Expand(c.compressed);
    EXPECT_EQ(got.bytes, c.expected) << c.name;
    EXPECT_EQ(got.result, 0) << c.name;
  }
}

TEST(LZW, ReportsWhereTheStreamEndsAndHowItWasCoded) {
  struct Case {
    const char* name;
    Bytes compressed;
    int64_t length;  // header and codes, up to the byte holding the end code's last bit
    TLZWOptions found;
  };
  const Case cases[] = {
      // 18 bits of codes take 3 bytes; the bytes after them are no part of the stream.
      {"padded last byte", Concat(NineBitStream(1, {65, 257}), {0xFF, 0xFF, 0xFF}), 6 + 3, {12, false}},
      // Eight 9-bit codes fill 9 bytes exactly.
      {"codes end on a byte",
       Concat(NineBitStream(7, {65, 66, 67, 68, 69, 70, 71, 257}), {0, 0}),
       6 + 9,
       {12, false}},
      {"a clear code", NineBitStream(4, {65, 256, 66, 258, 257}), 6 + 6, {12, true}},
      {"14 bits at most", Concat(LZWHeader(1, 14), PackedCodes(9, {65, 257})), 6 + 3, {14, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TKeenVorticonsLZW lzw;
    EXPECT_EQ(lzw.Decompress(BytesStream(c.compressed), std::make_shared<TDynamicMemoryStream>()), 0);
    EXPECT_EQ(lzw.CodedLength(), c.length);
    EXPECT_EQ(lzw.Found().maxBits, c.found.maxBits);
    EXPECT_EQ(lzw.Found().clearWhenFull, c.found.clearWhenFull);
  }
}

TEST(LZW, ResultIsProducedMinusAnnounced) {
  Bytes codes = {0x20, 0x90, 0xA0, 0x50, 0x10};  // expands to four bytes
  EXPECT_EQ(Expand(Concat(LZWHeader(10, 12), codes)).result, -6);
  EXPECT_EQ(Expand(Concat(LZWHeader(1, 12), codes)).result, 3);
  EXPECT_EQ(Expand(Concat(LZWHeader(1, 12), codes)).bytes.size(), 4u)
      << "the output holds what the codes make";
  // Far negative announcements must not overflow the 32-bit result.
  EXPECT_EQ(Expand(Concat(LZWHeader(INT32_MIN, 12), codes)).result, INT32_MAX);
}

TEST(LZW, RejectsDamagedStreams) {
  struct Case {
    const char* name;
    Bytes compressed;
    const char* error;
  };
  // A self-referring entry: 300 as first code, 41 literals bring the next free code to 299, then 300
  // (defined as 299) and a literal make entry 300 point at itself; expanding 300 never ends.
  std::vector<uint32_t> selfReferring = {300};
  for (int i = 0; i < 41; ++i) selfReferring.push_back(65);
  for (uint32_t code : {300u, 65u, 300u, 257u}) selfReferring.push_back(code);
  const Case cases[] = {
      {"maximum 11", LZWHeader(0, 11), "LZW ERROR: unsupported maximum code length: 11"},
      {"maximum 15", LZWHeader(0, 15), "LZW ERROR: unsupported maximum code length: 15"},
      {"maximum 65535", LZWHeader(0, 0xFFFF), "LZW ERROR: unsupported maximum code length: 65535"},
      {"short header", {0x04, 0x00, 0x00, 0x00, 0x0C}, "Error reading from stream"},
      {"no code at all", LZWHeader(4, 12), "LZW ERROR: unexpected end of input data"},
      // 65, 66 and then 7 bits of padding: fewer than 9 bits remain and there is no end code
      {"no end code", NineBitStream(2, {65, 66}), "LZW ERROR: unexpected end of input data"},
      {"self-referring entry", NineBitStream(0, selfReferring),
       "LZW ERROR: stack overflow during code expansion"},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.compressed), c.error) << c.name;
}

TEST(LZW, OutputBudgetStopsRunawayExpansion) {
  // Each repeat of the longest entry writes many bytes from two input bytes.
  Bytes data(200000, 'x');
  Bytes compressed = CompressedLZW(data);
  EXPECT_EQ(Expand(compressed).bytes, data);
  try {
    Expand(compressed, 1000);
    FAIL() << "the budget was ignored";
  } catch (const LZWError& e) {
    EXPECT_STREQ(e.what(), "LZW ERROR: output larger than 1000 bytes");
  }
}

TEST(LZW, FixedOutputRaisesTheWriteErrorAfterFillingIt) {
  auto out = CreateMemoryStream(3);
  Bytes compressed = Concat(LZWHeader(4, 12), {0x20, 0x90, 0xA0, 0x50, 0x10});
  EXPECT_THROW(DecompressLZW(BytesStream(compressed), out), StreamWriteError);
  EXPECT_EQ(*out->Buffer(), (Bytes{65, 66, 65}));
}

TEST(LZW, UnopenableInputReadsAndWritesNothing) {
  testing::TempDir dir;
  auto out = std::make_shared<TDynamicMemoryStream>();
  EXPECT_EQ(DecompressLZW(dir.File("missing.ck1"), out), 0);
  EXPECT_EQ(out->Size(), 0);
}

TEST(LZW, CallersStreamsStayOpenAndTheInputLengthIsRespected) {
  // The input is a window that ends before the end code: bytes beyond it must not be used.
  Bytes compressed = Concat(LZWHeader(4, 12), {0x20, 0x90, 0xA0, 0x50, 0x10});
  auto whole = BytesStream(compressed);
  auto window = std::make_shared<TSubStream>(whole, 0, static_cast<int64_t>(compressed.size()) - 1);
  try {
    DecompressLZW(window, std::make_shared<TDynamicMemoryStream>());
    ADD_FAILURE() << "read past the window";
  } catch (const LZWError& e) {
    EXPECT_STREQ(e.what(), "LZW ERROR: unexpected end of input data");
  }

  auto in = BytesStream(Concat(compressed, {0xAB}));
  auto out = std::make_shared<TDynamicMemoryStream>();
  EXPECT_EQ(DecompressLZW(in, out), 0);
  EXPECT_EQ(out->Size(), 4) << "the caller's output is not closed";
  EXPECT_EQ(in->Pos(), static_cast<int64_t>(compressed.size()) + 1);
}

TEST(LZW, RoundTripsThroughEveryWidthAndAFullDictionary) {
  // Mildly repetitive data grows the dictionary steadily, so every width is reached and it fills.
  Bytes data;
  uint32_t seed = 12345;
  for (int i = 0; i < 150000; ++i) {
    seed = seed * 1103515245u + 12345u;
    data.push_back(static_cast<uint8_t>('a' + (seed >> 16) % 7));
  }
  for (int bits : {12, 13, 14}) {
    for (bool clear : {true, false}) {
      SCOPED_TRACE(std::to_string(bits) + " bits, clear " + std::to_string(clear));
      const Bytes compressed = CompressedLZW(data, {bits, clear});
      Expanded got = Expand(compressed);
      EXPECT_EQ(got.bytes, data);
      EXPECT_EQ(got.result, 0);
      TKeenVorticonsLZW lzw;
      lzw.Decompress(BytesStream(Concat(compressed, {0, 0, 0})), std::make_shared<TDynamicMemoryStream>());
      EXPECT_EQ(lzw.CodedLength(), static_cast<int64_t>(compressed.size())) << "the three bytes after it";
      EXPECT_EQ(lzw.Found().clearWhenFull, clear) << "a clear code comes only when the dictionary fills";
    }
  }
}

uint32_t Crc(const Bytes& bytes) {
  return static_cast<uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
}

TEST(LZW, ExpandsTheSharewareGameFilesToTheirAnnouncedSize) {
  std::string dir = testing::GameDataDir();
  if (dir.empty()) GTEST_SKIP() << "shareware game data not found";
  struct Case {
    const char* file;
    int64_t size;  // the announced size, bytes 0-3 of the file; 4 (5) planes of EGAHEAD's plane size
    uint32_t crc;  // of the expansion, from an independent decoder
  };
  const Case cases[] = {{"EGALATCH.CK1", 119680, 0x08827d75u}, {"EGASPRIT.CK1", 31600, 0x72b2139cu}};
  for (const Case& c : cases) {
    auto in = TFileStream::Open(dir + "/" + c.file, OpenMode::Read);
    ASSERT_NE(in, nullptr) << c.file;
    auto out = CreateMemoryStream(c.size);
    EXPECT_EQ(DecompressLZW(in, out), 0) << c.file;
    EXPECT_EQ(out->Size(), c.size) << c.file;
    EXPECT_EQ(Crc(*out->Buffer()), c.crc) << c.file;
  }
}

}  // namespace
}  // namespace zentrova
