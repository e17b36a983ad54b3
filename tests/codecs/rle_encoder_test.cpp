/*
 * Pins the flag-based run-length encoder for words and bytes from three sides: against encodings
 * written out by hand, by decoding its output again, and by re-encoding real level files. An
 * encoding is a four-byte little-endian count of decoded bytes followed by items, where an item is
 * either a plain unit or the triple flag, count, value. The later tests turn this round and work
 * out from the items alone which run threshold an encoder used. Where items are passed without
 * their count, the tests strip the first four bytes themselves.
 */
#include "codecs/rle_encoder.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "codecs/rle_stream.hpp"
#include "streams/file_stream.hpp"
#include "streams/memory_stream.hpp"
#include "support/rle_encoder.hpp"
#include "support/temp_dir.hpp"
#include "support/written_bytes.hpp"

namespace zentrova {
namespace {

using Bytes = std::vector<uint8_t>;
using Words = std::vector<uint16_t>;
using testing::EncodeRLEB;
using testing::EncodeRLEW;

template <typename TStreamPtr>
Bytes ReadToEnd(TStreamPtr stream) {
  // The buffer is sized from what the stream claims to hold, with a negative size taken as 0. It
  // is then cut to what the single Read returned, so a stream that delivers less than it promised
  // shows up as a shorter result.
  Bytes out(static_cast<size_t>(std::max<int64_t>(stream->Size(), 0)));
  out.resize(static_cast<size_t>(stream->Read(out.data(), static_cast<int64_t>(out.size()))));
  return out;
}

std::shared_ptr<TMemoryStream> BytesStream(const Bytes& bytes) {
  return std::make_shared<TMemoryStream>(std::make_shared<Bytes>(bytes));
}

// Low byte first, whatever the host's own order: 0x1234 becomes 0x34, 0x12.
Bytes LittleEndian(const Words& words) {
  Bytes bytes;
  for (uint16_t w : words) {
    bytes.push_back(static_cast<uint8_t>(w));
    bytes.push_back(static_cast<uint8_t>(w >> 8));
  }
  return bytes;
}

// Runs of every length from 1 to `longest`, each of a value of its own.
Words RunsUpTo(uint16_t longest) {
  Words words;
  // The first `length` is the repeat count and the second the value. As neighbouring runs differ
  // in value they can't merge: RunsUpTo(3) gives 1, 2, 2, 3, 3, 3.
  for (uint16_t length = 1; length <= longest; ++length) words.insert(words.end(), length, length);
  return words;
}

TEST(RLEEncoder, WordsRoundTripThroughTheDecoder) {
  const std::vector<Words> cases = {
      {},
      {0x1234},
      {0x1234, 0x1234},
      {0x1234, 0x1234, 0x1234, 0x0001},
      {0xFEFE},
      {0x0001, 0xFEFE, 0xFEFE, 0x0002},
      RunsUpTo(9),
      Words(70000, 0x00FF),  // longer than one run can hold
  };
  // 100000 is more than the longest case has words, so there only the flag word needs a triple.
  // The low thresholds turn short repeats into runs as well.
  for (uint32_t threshold : {1u, 3u, 4u, 100000u}) {
    for (const Words& words : cases) {
      SCOPED_TRACE(std::to_string(words.size()) + " words, threshold " + std::to_string(threshold));
      auto stream = OpenRLEWStream(BytesStream(EncodeRLEW(words, 0xFEFE, threshold)), 0xFEFE);
      // Checked first because ReadToEnd allocates by this size.
      ASSERT_EQ(stream->Size(), static_cast<int64_t>(words.size() * 2));
      EXPECT_EQ(ReadToEnd(stream), LittleEndian(words));
    }
  }
}

TEST(RLEEncoder, EncodesRunsAsFlagTriples) {
  struct Case {
    const char* name;
    Words words;
    uint32_t threshold;
    // Left empty, the count written is that of the data, two bytes a word. A value is written in
    // its place, as the case with 40 before a single word shows.
    std::optional<int32_t> decodedSize;
    Bytes encoded;
  };
  constexpr uint32_t GAME = RLE_GAME_RUN_THRESHOLD;
  // The longest case has 65537 words, so its count is 131074, or 2, 0, 2, 0 in bytes. One triple
  // takes 65535 of them, the most a 16-bit count holds. The two left over are below the threshold
  // of four and stay plain words.
  const std::vector<Case> cases = {
      {"three equal words stay words in the game's encoding",
       Words(3, 0x1234),
       GAME,
       {},
       {6, 0, 0, 0, 0x34, 0x12, 0x34, 0x12, 0x34, 0x12}},
      {"other tools' variant makes them a run",
       Words(3, 0x1234),
       3,
       {},
       {6, 0, 0, 0, 0xFE, 0xFE, 3, 0, 0x34, 0x12}},
      {"four are a run in the game's encoding",
       Words(4, 0x1234),
       GAME,
       {},
       {8, 0, 0, 0, 0xFE, 0xFE, 4, 0, 0x34, 0x12}},
      {"different words", {0x0102, 0x0304}, GAME, {}, {4, 0, 0, 0, 0x02, 0x01, 0x04, 0x03}},
      {"a lone flag word is a run of one",
       {0x0001, 0xFEFE},
       GAME,
       {},
       {4, 0, 0, 0, 0x01, 0x00, 0xFE, 0xFE, 1, 0, 0xFE, 0xFE}},
      {"two flag words are one run", {0xFEFE, 0xFEFE}, GAME, {}, {4, 0, 0, 0, 0xFE, 0xFE, 2, 0, 0xFE, 0xFE}},
      {"a run longer than a count holds goes on in a second",
       Words(65537, 7),
       GAME,
       {},
       {2, 0, 2, 0, 0xFE, 0xFE, 0xFF, 0xFF, 7, 0, 7, 0, 7, 0}},
      {"a count that is not the data's", {0x1234}, GAME, 40, {40, 0, 0, 0, 0x34, 0x12}},
      {"nothing", {}, GAME, {}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    Bytes encoded = testing::WrittenBytes(
        [&](TStream& out) { CompressRLEW(c.words, out, 0xFEFE, c.threshold, c.decodedSize); });
    EXPECT_EQ(encoded, c.encoded) << c.name;
  }
  // The flag is a parameter: with 0xABCD as the flag, that one word must be escaped as a run of
  // one.
  EXPECT_EQ(EncodeRLEW({0xABCD}, 0xABCD), (Bytes{2, 0, 0, 0, 0xCD, 0xAB, 1, 0, 0xCD, 0xAB})) << "any flag";
}

// The count of decoded bytes, then the items.
Bytes Encoding(size_t decodedBytes, const Bytes& items) {
  // Only the low 16 bits of the count are filled in, which is enough here: the longest input is 22
  // words, or 44 bytes.
  Bytes encoded = {static_cast<uint8_t>(decodedBytes), static_cast<uint8_t>(decodedBytes >> 8), 0, 0};
  encoded.insert(encoded.end(), items.begin(), items.end());
  return encoded;
}

// `length` units of 1 and a 3, with `ahead` a 0x0A before them, and the items the rules make of them
// with the flag 0xFE (0xFEFE for words).
template <typename TUnit>
std::pair<std::vector<TUnit>, std::vector<TUnit>> RunAndItems(uint8_t length, bool ahead) {
  // Doubles a byte into both halves of a word, so 0xFE becomes 0xFEFE, and one set of rules serves
  // both unit sizes. The run's count is not passed through it, since a count is a plain number in
  // either size.
  constexpr auto repeated = [](uint8_t byte) {
    return static_cast<TUnit>(byte * (sizeof(TUnit) == 2 ? 0x0101 : 1));
  };
  std::vector<TUnit> units(ahead ? 1 : 0, repeated(0x0A));
  units.insert(units.end(), length, repeated(0x01));
  units.push_back(repeated(0x03));
  std::vector<TUnit> items(ahead ? 1 : 0, repeated(0x0A));
  // The threshold of four is spelled out here, apart from the encoder. Five units after another
  // give 0x0A, flag, 5, 1, 3.
  const std::vector<TUnit> run = length >= 4 ? std::vector<TUnit>{repeated(0xFE), length, repeated(0x01)}
                                             : std::vector<TUnit>(length, repeated(0x01));
  items.insert(items.end(), run.begin(), run.end());
  items.push_back(repeated(0x03));
  return {units, items};
}

// Varying the length and putting a unit ahead shifts both ends of the run, so a search that
// compares several units at a time is tried at many offsets.
TEST(RLEEncoder, RunsAreFoundWholeWhereverTheyStartAndEnd) {
  for (uint8_t length = 1; length <= 20; ++length) {
    for (bool ahead : {false, true}) {
      SCOPED_TRACE(std::to_string(length) + (ahead ? " units after another" : " units"));
      const auto [words, items] = RunAndItems<uint16_t>(length, ahead);
      EXPECT_EQ(EncodeRLEW(words), Encoding(2 * words.size(), LittleEndian(items)));
      const auto [bytes, byteItems] = RunAndItems<uint8_t>(length, ahead);
      EXPECT_EQ(EncodeRLEB(bytes), Encoding(bytes.size(), byteItems)) << "bytes";
    }
  }
}

TEST(RLEEncoder, BytesFollowTheSameRules) {
  struct Case {
    const char* name;
    Bytes bytes;
    uint32_t threshold;
    Bytes encoded;
  };
  // 257 nines have the count 1, 1. A count byte holds at most 255, and the two nines left are too
  // few for another run.
  const std::vector<Case> cases = {
      {"three stay bytes", {9, 9, 9}, 4, {3, 0, 0, 0, 9, 9, 9}},
      {"three are a run", {9, 9, 9}, 3, {3, 0, 0, 0, 0xFE, 3, 9}},
      {"the flag byte", {0xFE}, 4, {1, 0, 0, 0, 0xFE, 1, 0xFE}},
      {"a run longer than a count byte", Bytes(257, 9), 4, {1, 1, 0, 0, 0xFE, 0xFF, 9, 9, 9}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeRLEB(c.bytes, 0xFE, c.threshold), c.encoded) << c.name;
  }
  // The 600 nines need three triples, of 255, 255 and 90. With the count, three plain bytes and
  // the triples for 0xFE and the four threes, that makes 22 bytes, well under the limit below.
  Bytes input = {1, 2, 2, 0xFE, 3, 3, 3, 3};
  input.insert(input.end(), 600, 9);
  Bytes encoded = EncodeRLEB(input);
  EXPECT_EQ(ReadToEnd(OpenRLEBStream(BytesStream(encoded), 0xFE)), input);
  EXPECT_LT(encoded.size(), 40u);
}

TEST(RLEEncoder, WritesFromWhereTheStreamIs) {
  // The count goes where the stream is, not to its start.
  Bytes written = testing::WrittenBytes([](TStream& out) {
    out.WriteByte(0xAA);
    CompressRLEW(Words{0x0102}, out, 0xFEFE);
  });
  EXPECT_EQ(written, (Bytes{0xAA, 2, 0, 0, 0, 0x02, 0x01}));
}

// Items after the count, as an encoder (or a hand) wrote them.
uint32_t DetectFromItems(const Bytes& items) {
  return DetectRLEWRunThreshold(items, 0xFEFE);
}

TEST(RLEEncoder, DetectsTheRunThresholdOfTheItems) {
  struct Case {
    const char* name;
    Bytes items;
    uint32_t threshold;
  };
  // A fitting threshold lies above the longest repeat left plain and not above the shortest run; 4
  // is preferred where it fits. Four plain and a run of six allow 5 or 6, and 5 is expected. In
  // the case parted by a run, joining the three and two sevens would make five and wrongly give 6.
  const std::vector<Case> cases = {
      {"nothing says otherwise: the game's", {1, 0, 2, 0}, 4},
      {"the game's: three equal words left, a run of four", {1, 0, 1, 0, 1, 0, 0xFE, 0xFE, 4, 0, 2, 0}, 4},
      {"other tools': a run of three", {0xFE, 0xFE, 3, 0, 2, 0}, 3},
      {"only long runs: the game's fits", {0xFE, 0xFE, 9, 0, 2, 0}, 4},
      {"five equal words left: above them", {7, 0, 7, 0, 7, 0, 7, 0, 7, 0}, 6},
      {"four left, a run of six", {7, 0, 7, 0, 7, 0, 7, 0, 0xFE, 0xFE, 6, 0, 8, 0}, 5},
      {"no single threshold: the shortest run", {7, 0, 7, 0, 7, 0, 7, 0, 7, 0, 0xFE, 0xFE, 3, 0, 8, 0}, 3},
      {"flag words and empty runs say nothing", {0xFE, 0xFE, 1, 0, 0xFE, 0xFE, 0xFE, 0xFE, 0, 0, 5, 0}, 4},
      {"a run between equal words parts them", {7, 0, 7, 0, 7, 0, 0xFE, 0xFE, 9, 0, 8, 0, 7, 0, 7, 0}, 4},
      {"a triple cut short is not counted", {0xFE, 0xFE, 2, 0, 5}, 4},
  };
  for (const Case& c : cases) EXPECT_EQ(DetectFromItems(c.items), c.threshold) << c.name;
}

TEST(RLEEncoder, DetectsTheThresholdItsOwnEncodingUsed) {
  // RunsUpTo(8) holds a run of each length, so a threshold t leaves t - 1 equal words plain beside
  // a run of t. Just one threshold fits that.
  for (uint32_t threshold = 2; threshold <= 7; ++threshold) {
    Bytes encoded = EncodeRLEW(RunsUpTo(8), 0xFEFE, threshold);
    EXPECT_EQ(DetectFromItems(Bytes(encoded.begin() + 4, encoded.end())), threshold);
  }
}

// The decoded words of an RLEW file.
Words DecodeWords(const std::string& path) {
  auto decoder = OpenRLEWStream(path, 0xFEFE);
  Words words(static_cast<size_t>(decoder->Size() / 2));
  // The qualified call picks the base class's ReadShort, whatever the decoder's own class
  // declares.
  for (uint16_t& word : words) word = static_cast<uint16_t>(decoder->TStream::ReadShort());
  return words;
}

TEST(RLEEncoder, ReencodesTheSharewareLevelsByteForByte) {
  const std::vector<std::string> levels = testing::SharewareLevelPaths();
  if (levels.empty()) GTEST_SKIP() << "shareware game data not found";
  for (const std::string& path : levels) {
    SCOPED_TRACE(path);
    const Bytes file = testing::ReadFileBytes(path);
    const Words words = DecodeWords(path);
    EXPECT_EQ(EncodeRLEW(words), file);
    // Also shows that each level has runs of three; without them the match above would say nothing
    // about the threshold.
    EXPECT_NE(EncodeRLEW(words, 0xFEFE, 3), file) << "the game leaves runs of three";
    EXPECT_EQ(DetectFromItems(Bytes(file.begin() + 4, file.end())), RLE_GAME_RUN_THRESHOLD);
  }
  EXPECT_EQ(levels.size(), 19u);
}

}  // namespace
}  // namespace zentrova
