/*
 * Exercises the run-length streams in both directions: two decoders built on a flag unit (words
 * and bytes), and a control-byte codec that can also be written. Each test wraps hand-written
 * bytes in a memory stream, opens a decoder over it and drains it one byte at a time, so output
 * that precedes an error can still be compared. The encodings share a four-byte little-endian
 * count of decoded bytes, which limits the output whatever the items say. Further tests cover the
 * stream calls themselves, who closes the source, opening by path, and expanding whole files.
 */
#include "codecs/rle_stream.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "streams/memory_stream.hpp"
#include "support/temp_dir.hpp"

namespace zentrova {
namespace {

using Bytes = std::vector<uint8_t>;

// The bytes are moved into a vector the stream shares, so a test can later look at Buffer() to see
// whether its source was changed.
std::shared_ptr<TMemoryStream> BytesStream(Bytes bytes) {
  return std::make_shared<TMemoryStream>(std::make_shared<Bytes>(std::move(bytes)));
}

// What a decoder gave, and whether it ended in a read error rather than at its end.
struct Decoded {
  Bytes bytes;
  bool threw = false;
};

// Byte by byte, so what came out before a read error is kept.
Decoded DecodeAll(TStream& stream) {
  Decoded result;
  try {
    uint8_t byte;
    while (stream.Read(&byte, 1) == 1) result.bytes.push_back(byte);
  } catch (const StreamReadError&) {
    // Only the read error is expected; another exception goes on up and fails the test.
    result.threw = true;
  }
  return result;
}

enum class Codec { RLEW, RLEB, RLE };

// Fixes the flag values, 0xFEFE for words and 0xFE for bytes, that the encoded cases are written
// with. The control-byte codec has no flag.
std::shared_ptr<TStream> OpenDecoder(Codec codec, const TStreamSource& source) {
  switch (codec) {
    case Codec::RLEW:
      return OpenRLEWStream(source, 0xFEFE);
    case Codec::RLEB:
      return OpenRLEBStream(source, 0xFE);
    case Codec::RLE:
      return ReadRLEStream(source);
  }
  return nullptr;
}

// For a case that throws, `decoded` is what must come out before the error.
struct DecodeCase {
  const char* name;
  Codec codec;
  Bytes encoded;
  Bytes decoded;
  bool threw;
};

TEST(RLEStream, FlagItemsAreWrittenAsTheyAreRead) {
  struct Case {
    const char* name;
    TFlagRLEItem<uint16_t> item;
    Bytes bytes;
  };
  // An item that stands for itself takes one unit, while a run takes three: flag, count, value. A
  // flag word in the data can't stand for itself, so it is written as a run of one.
  for (const Case& c : std::vector<Case>{
           {"a word for itself", {0x1234, 1, false}, {0x34, 0x12}},
           {"a run", {0x0007, 5, true}, {0xFE, 0xFE, 5, 0, 7, 0}},
           {"an empty run", {0x0007, 0, true}, {0xFE, 0xFE, 0, 0, 7, 0}},
           {"the flag word", {0xFEFE, 1, true}, {0xFE, 0xFE, 1, 0, 0xFE, 0xFE}},
       }) {
    SCOPED_TRACE(c.name);
    std::vector<uint16_t> units;
    // Each item is written and compared as bytes, then read back from those bytes, so the writer
    // and the reader are held to the same layout and not merely to each other.
    AppendFlagRLEItem(units, c.item, uint16_t{0xFEFE});
    auto stream = std::make_shared<TDynamicMemoryStream>();
    WriteLittleEndianWords(*stream, units);
    stream->Seek(0);
    EXPECT_EQ(DecodeAll(*stream).bytes, c.bytes);
    auto in = BytesStream(c.bytes);
    const TFlagRLEItem<uint16_t> read = ReadFlagRLEItem(*in, uint16_t{0xFEFE});
    EXPECT_EQ(read.Value, c.item.Value);
    EXPECT_EQ(read.Count, c.item.Count);
    EXPECT_EQ(read.Run, c.item.Run);
  }
  Bytes bytes;
  AppendFlagRLEItem(bytes, {0x07, 5, true}, uint8_t{0xFE});
  EXPECT_EQ(bytes, (Bytes{0xFE, 5, 7})) << "bytes";
  // The value's high byte is missing.
  auto cut = BytesStream({0xFE, 0xFE, 5, 0, 7});
  EXPECT_THROW(ReadFlagRLEItem(*cut, uint16_t{0xFEFE}), StreamReadError) << "a run cut short";
}

TEST(RLEStream, DecodesByTheRules) {
  // In the control-byte codec a byte below 0x80 starts a run of that value plus 3, so 0x00 means
  // three copies and 0x7F means 130. From 0x80 up, the low seven bits plus 1 count the literals
  // that follow, so 0x81 means two. In the flag codecs the count may end the output inside a run
  // or a word: a run of five words under a count of 4 gives two copies, and the byte after it
  // stays unread. A count of 0xFFFFFFFF is negative and gives nothing.
  const std::vector<DecodeCase> cases = {
      {"RLEW run",
       Codec::RLEW,
       {6, 0, 0, 0, 0xFE, 0xFE, 3, 0, 0x34, 0x12},
       {0x34, 0x12, 0x34, 0x12, 0x34, 0x12},
       false},
      {"RLEW literal words", Codec::RLEW, {4, 0, 0, 0, 1, 2, 3, 4}, {1, 2, 3, 4}, false},
      {"RLEW run then literal",
       Codec::RLEW,
       {6, 0, 0, 0, 0xFE, 0xFE, 2, 0, 0xCD, 0xAB, 0x34, 0x12},
       {0xCD, 0xAB, 0xCD, 0xAB, 0x34, 0x12},
       false},
      {"RLEW single-copy run",
       Codec::RLEW,
       {4, 0, 0, 0, 0xFE, 0xFE, 1, 0, 0x55, 0x66, 0x77, 0x88},
       {0x55, 0x66, 0x77, 0x88},
       false},
      {"RLEW empty run is skipped",
       Codec::RLEW,
       {4, 0, 0, 0, 0xFE, 0xFE, 0, 0, 0x99, 0x99, 0x11, 0x22, 0x33, 0x44},
       {0x11, 0x22, 0x33, 0x44},
       false},
      {"RLEW odd size ends on a low byte",
       Codec::RLEW,
       {3, 0, 0, 0, 0x11, 0x22, 0x33, 0x44},
       {0x11, 0x22, 0x33},
       false},
      {"RLEW size cuts a run short",
       Codec::RLEW,
       {4, 0, 0, 0, 0xFE, 0xFE, 5, 0, 0xAA, 0xBB, 0xEE},
       {0xAA, 0xBB, 0xAA, 0xBB},
       false},
      {"RLEW size beyond the data",
       Codec::RLEW,
       {8, 0, 0, 0, 0x11, 0x22, 0x33, 0x44},
       {0x11, 0x22, 0x33, 0x44},
       true},
      {"RLEW source ends inside a triple", Codec::RLEW, {6, 0, 0, 0, 0xFE, 0xFE, 3, 0}, {}, true},
      {"RLEW source ends inside a word", Codec::RLEW, {4, 0, 0, 0, 0x11, 0x22, 0x33}, {0x11, 0x22}, true},
      {"RLEW negative size", Codec::RLEW, {0xFF, 0xFF, 0xFF, 0xFF, 0x11, 0x22}, {}, false},
      {"RLEB run", Codec::RLEB, {3, 0, 0, 0, 0xFE, 3, 0x41}, {0x41, 0x41, 0x41}, false},
      {"RLEB literals around the flag value",
       Codec::RLEB,
       {3, 0, 0, 0, 0xFF, 0xFE, 1, 0xFE, 0x01},
       {0xFF, 0xFE, 0x01},
       false},
      {"RLEB empty run is skipped",
       Codec::RLEB,
       {2, 0, 0, 0, 0xFE, 0, 0x41, 0x42, 0x43},
       {0x42, 0x43},
       false},
      {"RLEB size beyond the data", Codec::RLEB, {3, 0, 0, 0, 0xFE, 2, 0x41}, {0x41, 0x41}, true},
      {"RLE run and one literal",
       Codec::RLE,
       {4, 0, 0, 0, 0x00, 0x41, 0x80, 0x42},
       {0x41, 0x41, 0x41, 0x42},
       false},
      {"RLE literal block", Codec::RLE, {2, 0, 0, 0, 0x81, 0x41, 0x42}, {0x41, 0x42}, false},
      {"RLE longest run then literal",
       Codec::RLE,
       {131, 0, 0, 0, 0x7F, 0x41, 0x80, 0x41},
       Bytes(131, 0x41),
       false},
      {"RLE size cuts a run short", Codec::RLE, {2, 0, 0, 0, 0x7F, 0x41}, {0x41, 0x41}, false},
      // The control-byte codec ends quietly where its source ends between records.
      {"RLE source ends between records", Codec::RLE, {16, 0, 0, 0, 0x80, 0x41}, {0x41}, false},
      {"RLE source ends inside a literal block", Codec::RLE, {5, 0, 0, 0, 0x82, 0x41}, {0x41}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto stream = OpenDecoder(c.codec, BytesStream(c.encoded));
    ASSERT_NE(stream, nullptr);
    Decoded got = DecodeAll(*stream);
    EXPECT_EQ(got.bytes, c.decoded);
    EXPECT_EQ(got.threw, c.threw);
    // A decoder that ended quietly must report its end, even where its source ran out before the
    // count was reached, as with the count of 16 that yields a single byte.
    if (!c.threw) {
      EXPECT_TRUE(stream->Eof());
    }
  }
}

TEST(RLEStream, StreamInterface) {
  for (Codec codec : {Codec::RLEW, Codec::RLEB, Codec::RLE}) {
    SCOPED_TRACE(static_cast<int>(codec));
    // One input suits all three decoders: the flag codecs see plain units without a flag among
    // them, and the control-byte codec sees records of one literal each. The count of 4 makes them
    // equally long.
    auto stream =
        OpenDecoder(codec, BytesStream({4, 0, 0, 0, 0x80, 0x01, 0x80, 0x02, 0x80, 0x03, 0x80, 0x04}));
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->Size(), 4);
    EXPECT_EQ(stream->Pos(), 0);
    // Seeking is refused even to the position the stream is already at, and the refusal must not
    // move it.
    EXPECT_EQ(stream->Seek(0), -1);
    uint8_t two[2];
    EXPECT_EQ(stream->Read(two, 2), 2);
    EXPECT_EQ(stream->Pos(), 2);
    EXPECT_EQ(stream->Seek(0), -1);
    EXPECT_EQ(stream->Pos(), 2);
    EXPECT_EQ(stream->Write(two, 2), 0);
    stream->Close();
    EXPECT_EQ(stream->Pos(), -1);
    EXPECT_EQ(stream->Size(), 0);
    // A closed stream is at its end instead of reading from a source it no longer has.
    EXPECT_TRUE(stream->Eof());
    EXPECT_EQ(stream->Read(two, 2), 0);
  }
}

// The run of three words gives six bytes. A short takes two and an int the other four, which span
// two copies of the run. The next typed read finds nothing left and must throw, where a plain Read
// returns 0.
TEST(RLEStream, TypedReadsGoThroughTheDecoder) {
  auto stream = OpenRLEWStream(BytesStream({6, 0, 0, 0, 0xFE, 0xFE, 3, 0, 0x34, 0x12}), 0xFEFE);
  EXPECT_EQ(stream->ReadShort(), 0x1234u);
  EXPECT_EQ(stream->ReadInt(), 0x12341234);
  EXPECT_THROW(stream->ReadShort(), StreamReadError);
}

TEST(RLEStream, BorrowedSourceStaysOpenWhereDecodingLeftIt) {
  // Two bytes before the encoding, one unread byte after it.
  auto source = BytesStream({0xAA, 0xBB, 2, 0, 0, 0, 0x11, 0x22, 0x99});
  source->Seek(2);
  auto stream = OpenRLEWStream(source, 0xFEFE);
  EXPECT_EQ(DecodeAll(*stream).bytes, (Bytes{0x11, 0x22}));
  stream->Close();
  // Two bytes ahead, four of count and two of data: decoding must stop at 8 without reading on, so
  // the caller can carry on with what follows.
  EXPECT_EQ(source->Pos(), 8);
  EXPECT_EQ(source->ReadByte(), 0x99);
}

TEST(RLEStream, OpeningFromPathsAndUrls) {
  testing::TempDir dir;
  dir.Write("level.ck1", Bytes{4, 0, 0, 0, 0xFE, 0xFE, 2, 0, 0x34, 0x12});
  dir.Write("short.bin", Bytes{4, 0});
  // Units are little-endian whatever byte order the source view has.
  for (const std::string& url : {dir.File("LEVEL.CK1"), "bigendian::" + dir.File("level.ck1")}) {
    SCOPED_TRACE(url);
    auto stream = OpenRLEWStream(url, 0xFEFE);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(DecodeAll(*stream).bytes, (Bytes{0x34, 0x12, 0x34, 0x12}));
  }
  // A path that can't be opened gives a null pointer, for reading and writing alike. A file that
  // opens but is too short for its count throws instead, so callers have two failures to handle.
  EXPECT_EQ(OpenRLEWStream(dir.File("missing"), 0xFEFE), nullptr);
  EXPECT_EQ(OpenRLEBStream(dir.File("missing"), 0xFE), nullptr);
  EXPECT_EQ(ReadRLEStream(dir.File("missing")), nullptr);
  EXPECT_EQ(WriteRLEStream(dir.File("no/such/folder/out")), nullptr);
  EXPECT_THROW(OpenRLEWStream(dir.File("short.bin"), 0xFEFE), StreamReadError);
}

Bytes Encode(const Bytes& input, size_t chunk = 0) {
  auto memory = CreateMemoryStream(4096);
  auto stream = WriteRLEStream(memory);
  // A chunk of 0 means the whole input in one Write.
  if (chunk == 0) chunk = input.size() + 1;
  for (size_t at = 0; at < input.size(); at += chunk) {
    stream->Write(input.data() + at, static_cast<int64_t>(std::min(chunk, input.size() - at)));
  }
  // Closing comes before the copy, as the count and a record still being gathered need only be
  // complete by then.
  stream->Close();
  // Size(), not the buffer's length, marks where the written bytes end.
  return Bytes(memory->Buffer()->begin(), memory->Buffer()->begin() + memory->Size());
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// No two neighbours are equal, so these bytes can only be literals. An even count ends on a 1,
// which the cases with a pair across a block rely on.
Bytes Alternating(size_t count) {
  Bytes out(count);
  for (size_t i = 0; i < count; ++i) out[i] = static_cast<uint8_t>(i & 1);
  return out;
}

TEST(RLEStream, WritesControlByteRecords) {
  struct Case {
    const char* name;
    Bytes input;
    Bytes encoded;
  };
  // 0xFF is the fullest literal block: 127 plus 1 bytes.
  Bytes block128 = Concat({{0xFF}, Alternating(128)});
  // A run needs three equal bytes, so a pair stays among the literals. 260 equal bytes make two
  // runs of 130. In the pair cases the 128th literal and the byte after it are both 1: the first
  // fills the block and the second opens the next one.
  const std::vector<Case> cases = {
      {"nothing", {}, {0, 0, 0, 0}},
      {"run then literal", {0x41, 0x41, 0x41, 0x42}, {4, 0, 0, 0, 0x00, 0x41, 0x80, 0x42}},
      {"two literals", {0x41, 0x42}, {2, 0, 0, 0, 0x81, 0x41, 0x42}},
      {"a pair stays literal", {0x41, 0x41, 0x42}, {3, 0, 0, 0, 0x82, 0x41, 0x41, 0x42}},
      {"literals then run", {0x01, 0x41, 0x41, 0x41}, {4, 0, 0, 0, 0x80, 0x01, 0x00, 0x41}},
      {"longest run", Bytes(130, 0x41), {130, 0, 0, 0, 0x7F, 0x41}},
      {"longest run and one more", Bytes(131, 0x41), {131, 0, 0, 0, 0x7F, 0x41, 0x80, 0x41}},
      {"260-byte run", Bytes(260, 0x41), {4, 1, 0, 0, 0x7F, 0x41, 0x7F, 0x41}},
      // 129 literals: a full block of 128, then one.
      {"full literal block", Alternating(129), Concat({{129, 0, 0, 0}, block128, {0x80, 0x00}})},
      // 128 literals and a pair, then another byte: the second of the pair moves to the next block.
      {"pair across a full block", Concat({Alternating(128), {0x01, 0x07}}),
       Concat({{130, 0, 0, 0}, block128, {0x81, 0x01, 0x07}})},
      // The same pair pending at the end.
      {"pair across a full block at the end", Concat({Alternating(128), {0x01}}),
       Concat({{129, 0, 0, 0}, block128, {0x80, 0x01}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Encode(c.input), c.encoded);
    // Written one byte at a time the records must be the same, so the encoder has to carry runs
    // and literals over from one Write to the next.
    EXPECT_EQ(Encode(c.input, 1), c.encoded);
    auto back = ReadRLEStream(BytesStream(c.encoded));
    Decoded got = DecodeAll(*back);
    EXPECT_FALSE(got.threw);
    EXPECT_EQ(got.bytes, c.input);
  }
}

TEST(RLEStream, ControlByteRoundTripOfMixedRuns) {
  // Runs of every length from 1 to 300 between changing values.
  Bytes input;
  // The lengths are 1, 8, 15 and so on to 295, so those above 130 need several records. Values are
  // cut to a byte, 260 becoming 4, but neighbours still differ and the runs stay apart.
  for (int length = 1; length <= 300; length += 7) {
    for (int i = 0; i < length; ++i) input.push_back(static_cast<uint8_t>(length));
    input.push_back(static_cast<uint8_t>(length + 1));
    input.push_back(static_cast<uint8_t>(length + 2));
  }
  auto memory = std::make_shared<TDynamicMemoryStream>();
  auto stream = WriteRLEStream(memory);
  // Write reports the input bytes it took, not the smaller number that reaches the memory stream.
  EXPECT_EQ(stream->Write(input.data(), static_cast<int64_t>(input.size())),
            static_cast<int64_t>(input.size()));
  stream->Close();
  // The writer leaves the stream at its end, so it has to go back to the count before reading.
  memory->Seek(0);
  auto back = ReadRLEStream(memory);
  EXPECT_EQ(back->Size(), static_cast<int64_t>(input.size()));
  EXPECT_EQ(DecodeAll(*back).bytes, input);
  EXPECT_LT(memory->Size(), static_cast<int64_t>(input.size()) / 4);
}

TEST(RLEStream, WritingGoesOnAfterFlushAndLeavesWhatPrecedesTheCount) {
  auto memory = CreateMemoryStream(64);
  memory->WriteText("XYZ");
  auto stream = WriteRLEStream(memory);
  stream->Write("AB", 2);
  // A flush in the middle must not end the encoding: the count afterwards covers all three bytes.
  stream->Flush();
  stream->Write("C", 1);
  stream->Close();
  // The caller's stream stays open.
  EXPECT_EQ(memory->Pos(), memory->Size());
  Bytes all(memory->Buffer()->begin(), memory->Buffer()->begin() + memory->Size());
  EXPECT_EQ(Bytes(all.begin(), all.begin() + 3), (Bytes{'X', 'Y', 'Z'}));
  EXPECT_EQ(Bytes(all.begin() + 3, all.begin() + 7), (Bytes{3, 0, 0, 0}));
  memory->Seek(3);
  EXPECT_EQ(DecodeAll(*ReadRLEStream(memory)).bytes, (Bytes{'A', 'B', 'C'}));
}

TEST(RLEStream, ReadingControlByteStreamDoesNotWriteIntoItsSource) {
  auto source = BytesStream({2, 0, 0, 0, 0x81, 0x41, 0x42});
  auto stream = ReadRLEStream(source);
  // A stream opened for reading takes no bytes, and closing it must not put a count or a record
  // into the source.
  EXPECT_EQ(stream->Write("AAAA", 4), 0);
  stream->Close();
  EXPECT_EQ(*source->Buffer(), (Bytes{2, 0, 0, 0, 0x81, 0x41, 0x42}));
}

TEST(RLEStream, ExpandRLEWFile) {
  testing::TempDir dir;
  struct Case {
    const char* name;
    Bytes encoded;
    Bytes expanded;
    bool threw;
  };
  // In the second case the empty run is skipped and the run of nine is cut after three bytes, in
  // the middle of a word. In the third, the lone 0x33 is half a word and is not written.
  const std::vector<Case> cases = {
      {"run", {6, 0, 0, 0, 0xFE, 0xFE, 3, 0, 0x34, 0x12}, {0x34, 0x12, 0x34, 0x12, 0x34, 0x12}, false},
      {"count cuts a run",
       {3, 0, 0, 0, 0xFE, 0xFE, 0, 0, 1, 1, 0xFE, 0xFE, 9, 0, 0x34, 0x12},
       {0x34, 0x12, 0x34},
       false},
      {"source ends early", {8, 0, 0, 0, 0x11, 0x22, 0x33}, {0x11, 0x22}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dir.Write("in.ck1", c.encoded);
    if (c.threw) {
      EXPECT_THROW(ExpandRLEWFile(dir.File("in.ck1"), dir.File("out.bin"), 0xFEFE), StreamReadError);
    } else {
      EXPECT_EQ(ExpandRLEWFile(dir.File("in.ck1"), dir.File("out.bin"), 0xFEFE), 0);
    }
    // Read after a throw as well: what was decoded before the error must be in the output file.
    EXPECT_EQ(dir.Read("out.bin"), c.expanded);
  }
  // A missing source returns 0, just as success does, so the return value doesn't tell them apart.
  // No output file may be left behind.
  EXPECT_EQ(ExpandRLEWFile(dir.File("missing"), dir.File("never.bin"), 0xFEFE), 0);
  EXPECT_FALSE(std::filesystem::exists(dir.File("never.bin")));
  // The source still exists from the last case, so only the output folder is missing here.
  EXPECT_EQ(ExpandRLEWFile(dir.File("in.ck1"), dir.File("no/such/folder/out"), 0xFEFE), 0);
}

TEST(RLEStream, SharewareLevelsDecodeToTheirCount) {
  std::string games = testing::GameDataDir();
  if (games.empty()) GTEST_SKIP() << "shareware game data not found";
  int levels = 0;
  for (const auto& entry : std::filesystem::directory_iterator(games)) {
    std::string name = entry.path().filename().string();
    if (name.rfind("LEVEL", 0) != 0) continue;
    SCOPED_TRACE(name);
    ++levels;
    // The file is opened here rather than by the decoder, so that its position can be looked at
    // after decoding.
    auto file = TFileStream::Open(entry.path().string(), OpenMode::Read);
    auto stream = OpenRLEWStream(file, 0xFEFE);
    Decoded level = DecodeAll(*stream);
    ASSERT_FALSE(level.threw);
    ASSERT_EQ(static_cast<int64_t>(level.bytes.size()), stream->Size());
    // Stops before the header words below are read from a level that is too short.
    ASSERT_GE(level.bytes.size(), 32u);
    // Takes a byte offset and joins two bytes, low byte first.
    auto word = [&](size_t at) { return level.bytes[at] | (level.bytes[at + 1] << 8); };
    int width = word(0), height = word(2), planes = word(4), planeSize = word(14);
    EXPECT_EQ(planes, 2);
    // A plane may be larger than its width times height in words, so only the lower bound is
    // checked.
    EXPECT_GE(planeSize, width * height * 2);
    EXPECT_GE(level.bytes.size(), 32u + static_cast<size_t>(planes * planeSize));
    // The game's encoder leaves nothing after the data the count covers.
    EXPECT_EQ(file->Pos(), file->Size());
  }
  EXPECT_EQ(levels, 19);
}

}  // namespace
}  // namespace zentrova
