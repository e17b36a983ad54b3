/*
 * Checks the stream classes by reading and writing a few known bytes: memory, file and sub-range
 * streams, the views that fix a byte order, and the bit reader. Views and sub-ranges work on
 * another stream, so several tests look at the position of the stream beneath after using or
 * closing the one above. Short transfers are told apart too: Read and Write return a smaller
 * count, while reading or writing whole values throws.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "base/file_system.hpp"
#include "streams/bit_stream.hpp"
#include "streams/endian_stream.hpp"
#include "streams/memory_stream.hpp"
#include "streams/stream_open.hpp"
#include "support/temp_dir.hpp"

namespace zentrova {
namespace {

// The stream shares ownership of the vector, so the bytes live as long as the stream does.
std::shared_ptr<TMemoryStream> BytesStream(std::vector<uint8_t> bytes) {
  return std::make_shared<TMemoryStream>(std::make_shared<std::vector<uint8_t>>(std::move(bytes)));
}

TEST(EndianStream, ShortsAreUnsignedInEitherOrder) {
  EXPECT_EQ(LittleEndianStream(BytesStream({0x12, 0x34}))->ReadShort(), 0x3412u);
  EXPECT_EQ(BigEndianStream(BytesStream({0x12, 0x34}))->ReadShort(), 0x1234u);
  // With the top bit set, a signed 16-bit result would come out negative; 0xFF, 0xFE in big-endian
  // order has to be 65534, not -2.
  EXPECT_EQ(LittleEndianStream(BytesStream({0xFF, 0xFE}))->ReadShort(), 0xFEFFu);
  EXPECT_EQ(BigEndianStream(BytesStream({0xFF, 0xFE}))->ReadShort(), 65534u);
}

TEST(EndianStream, BigEndianWritesMostSignificantFirstAndCloseReachesTheWrappedStream) {
  auto memory = CreateMemoryStream(8);
  auto view = BigEndianStream(memory);
  view->WriteInt(1);
  EXPECT_EQ(std::vector<uint8_t>(memory->Buffer()->begin(), memory->Buffer()->begin() + 4),
            (std::vector<uint8_t>{0, 0, 0, 1}));
  view->Close();
  // A position of -1 marks a closed stream. Closing an endian view closes the stream beneath,
  // unlike the view that OpenStream makes of a stream.
  EXPECT_EQ(memory->Pos(), -1);
}

TEST(EndianStream, ShortReadRaisesTheReadError) {
  auto view = BigEndianStream(BytesStream({0x12}));
  EXPECT_THROW(view->ReadShort(), StreamReadError);
}

TEST(EndianStream, WordsInOneWriteAreLittleEndianEvenThroughABigEndianView) {
  // Two words take 4 of the 5 bytes and the last stays 0. The single byte left can't hold another
  // word, so the next call throws.
  auto memory = CreateMemoryStream(5);
  WriteLittleEndianWords(*BigEndianStream(memory), std::vector<uint16_t>{0x1234, 0xFEFF});
  EXPECT_EQ(*memory->Buffer(), (std::vector<uint8_t>{0x34, 0x12, 0xFF, 0xFE, 0}));
  EXPECT_THROW(WriteLittleEndianWords(*memory, std::vector<uint16_t>{1}), StreamWriteError) << "no room";
}

TEST(EndianStream, ProtocolHandlers) {
  testing::TempDir dir;
  dir.Write("data.bin", std::vector<uint8_t>{0x12, 0x34});
  // The protocol name is matched without regard to case, and the rest is opened as a path of its
  // own. If that fails, the result is null and not a view of nothing.
  EXPECT_EQ(OpenStream("BigEndian::" + dir.File("data.bin"))->ReadShort(), 0x1234u);
  EXPECT_EQ(OpenStream("littleendian::" + dir.File("data.bin"))->ReadShort(), 0x3412u);
  EXPECT_EQ(OpenStream("bigendian::" + dir.File("missing.bin")), nullptr);
  EXPECT_EQ(OpenStream("nosuchprotocol::" + dir.File("data.bin")), nullptr);
}

TEST(StreamOpen, OpenStreamIsABorrowedView) {
  auto memory = BytesStream({1, 2, 3});
  auto view = OpenStream(memory);
  EXPECT_EQ(view->ReadByte(), 1);
  // Closing the borrowed view leaves the shared stream open, but the byte read through the view
  // has moved it to 1.
  view->Close();
  EXPECT_EQ(memory->Pos(), 1);
  EXPECT_EQ(memory->ReadByte(), 2);
}

TEST(StreamOpen, FileNamesDifferingOnlyInCaseAreFound) {
  testing::TempDir dir;
  dir.Write("egahead.ck1", std::vector<uint8_t>{7});
  auto stream = OpenStream(dir.File("EGAHEAD.CK1"));
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(stream->ReadByte(), 7);
  // An exact name would still win, but neither file has it. With two names that differ only in
  // case, opening fails instead of picking one.
  dir.Write("EgaHead.Ck1", std::vector<uint8_t>{8});
  EXPECT_EQ(OpenStream(dir.File("EGAHEAD.CK1")), nullptr) << "two candidates: ambiguous";
}

TEST(FileStream, SizeFollowsWrites) {
  testing::TempDir dir;
  auto stream = OpenStream(dir.File("f.bin"), OpenMode::Write);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(stream->Size(), 0);
  stream->WriteText("abc");
  EXPECT_EQ(stream->Size(), 3);
  // Five characters from position 1 end at 6, past the old end of 3, so the size grows to 6. The
  // single character written at 0 later stays inside and changes nothing.
  stream->Seek(1);
  stream->WriteText("xyzuv");
  EXPECT_EQ(stream->Size(), 6);
  stream->Seek(0);
  stream->WriteText("q");
  EXPECT_EQ(stream->Size(), 6);
  stream->Close();
  auto reading = OpenStream(dir.File("f.bin"));
  EXPECT_EQ(reading->Size(), 6);
  uint8_t bytes[6];
  EXPECT_EQ(reading->Read(bytes, 6), 6);
  // The end is reported as soon as the last byte has been read, without a further read that fails.
  EXPECT_TRUE(reading->Eof());
}

// A FIFO would block open() until someone writes to it, for ever: only regular files are opened.
TEST(FileStream, FifosAndDevicesAreNotFilesInAnyMode) {
  testing::TempDir dir;
  ASSERT_EQ(mkfifo(dir.File("LEVEL01.CK1").c_str(), 0600), 0);
  for (const std::string& path : {dir.File("LEVEL01.CK1"), std::string("/dev/zero")}) {
    EXPECT_EQ(GetFileKind(path), FileKind::Other) << path;
    for (OpenMode mode : {OpenMode::Read, OpenMode::ReadWrite, OpenMode::Write})
      EXPECT_EQ(OpenStream(path, mode), nullptr) << path << " mode " << static_cast<int>(mode);
  }
  // Also when found under another case of its name.
  EXPECT_EQ(GetFileKind(dir.File("level01.ck1")), FileKind::Other);
  EXPECT_EQ(OpenStream(dir.File("level01.ck1")), nullptr);
  EXPECT_EQ(OpenStream(dir.File("level01.ck1"), OpenMode::ReadWrite), nullptr);
  EXPECT_EQ(GetFileKind(dir.Path()), FileKind::Folder);
  EXPECT_EQ(OpenStream(dir.Path()), nullptr);
  dir.Write("plain.bin", std::vector<uint8_t>{1, 2});
  EXPECT_EQ(GetFileKind(dir.File("plain.bin")), FileKind::File);
  EXPECT_NE(OpenStream(dir.File("plain.bin")), nullptr);
}

TEST(BitStream, HandsOutLowBitsFirstAndFetchesTheNextWordEarly) {
  // The first two bytes form the word 0x8001, low byte first, so bits 0 and 15 are set: the first
  // and the last of the 16 bits handed out.
  TBitstream bits({0x01, 0x80, 0x55, 0x00, 0xAA});
  std::vector<int> got;
  for (int i = 0; i < 16; ++i) got.push_back(bits.GetBit());
  std::vector<int> expected(16, 0);
  expected[0] = expected[15] = 1;
  EXPECT_EQ(got, expected);
  EXPECT_EQ(bits.Pos(), 4u) << "the following word is read with the 16th bit";
  // GetByte takes the next byte of the data, at position 4, and not 8 bits of the word 0x0055 that
  // is already loaded.
  EXPECT_EQ(bits.GetByte(), 0xAA);
  EXPECT_THROW(bits.GetByte(), StreamReadError);
  EXPECT_THROW(TBitstream({0x01}), StreamReadError) << "no first word";
}

TEST(MemoryStream, FixedCapacity) {
  EXPECT_EQ(CreateMemoryStream(0), nullptr);
  auto stream = CreateMemoryStream(10);
  std::vector<uint8_t> bytes(12, 9);
  // Writing stops at the capacity and returns the 10 bytes that fitted; the buffer doesn't grow.
  EXPECT_EQ(stream->Write(bytes.data(), 12), 10);
  EXPECT_EQ(stream->Size(), 10);
  EXPECT_EQ(stream->Seek(0), 0);
  EXPECT_EQ(stream->Read(bytes.data(), 12), 10);
  EXPECT_TRUE(stream->Eof());
  // Seek clamps to the range and returns where it ended up: -5 gives 0 and 11 gives 10, just past
  // the last byte.
  EXPECT_EQ(stream->Seek(-5), 0);
  EXPECT_EQ(stream->Seek(11), 10);
}

TEST(MemoryStream, ProtectedStreamSurvivesClose) {
  auto stream = BytesStream({4, 5});
  stream->isProtected = true;
  stream->ReadByte();
  // On a protected stream Close only goes back to the start, so the next read gives 4 again and
  // not 5.
  stream->Close();
  EXPECT_EQ(stream->ReadByte(), 4);
}

TEST(SubStream, WindowIsClampedToItsRangeAndToTheFile) {
  testing::TempDir dir;
  std::vector<uint8_t> bytes(105);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i);
  dir.Write("f.bin", bytes);
  // The window covers 100 to 109 but the file ends after 104, so 5 bytes can be read. Seek is
  // still limited by the window's length of 10, not by those 5.
  auto sub = OpenSubStream(dir.File("f.bin"), 100, 10);
  uint8_t buffer[10];
  EXPECT_EQ(sub->Read(buffer, 10), 5);
  EXPECT_EQ(buffer[0], 100);
  EXPECT_TRUE(sub->Eof());
  EXPECT_EQ(sub->Seek(50), 10);
}

TEST(SubStream, TwoWindowsShareOneStream) {
  auto shared = BytesStream({1, 2, 3, 4, 5, 6});
  // Each window keeps its own position and has to set the shared stream before reading. Without
  // that the alternating reads would give 1, 2, 3, 4.
  TSubStream a(shared, 0, 3), b(shared, 3, 3);
  EXPECT_EQ(a.ReadByte(), 1);
  EXPECT_EQ(b.ReadByte(), 4);
  EXPECT_EQ(a.ReadByte(), 2);
  EXPECT_EQ(b.ReadByte(), 5);
}

TEST(DynamicMemoryStream, ChunksGrowAtTheBoundary) {
  TDynamicMemoryStream stream;
  // Exactly one chunk's worth of data: the second chunk is added when the first is full, not when
  // the next byte arrives.
  std::vector<uint8_t> bytes(65536, 3);
  EXPECT_EQ(stream.Write(bytes.data(), 65536), 65536);
  EXPECT_EQ(stream.ChunkCount(), 2u);
  EXPECT_EQ(stream.Size(), 65536);
  stream.Seek(0);
  std::vector<uint8_t> back(70000);
  EXPECT_EQ(stream.Read(back.data(), 70000), 65536);
  // Seek is limited by the chunks, 2 x 65536 = 131072, and not by the size. Reading out there
  // gives 0 bytes, as the data ends at 65536.
  EXPECT_EQ(stream.Seek(200000), 131072);
  EXPECT_EQ(stream.Read(back.data(), 1), 0);
}

TEST(DynamicMemoryStream, SeekBeyondTheOnlyChunk) {
  TDynamicMemoryStream stream;
  stream.WriteByte(1);
  EXPECT_EQ(stream.Seek(100000), 65536);
  uint8_t b;
  EXPECT_EQ(stream.Read(&b, 1), 0);
}

TEST(CopyStreamRange, CopiesAndRestoresTheSource) {
  EXPECT_EQ(CopyStreamRange(BytesStream({1, 2}), 0, 0), nullptr);
  auto source = BytesStream({1, 2, 3, 4, 5});
  // The source stands at 1 before the copy and must be there again afterwards, although offset 2
  // counts from its start.
  source->Seek(1);
  auto copy = CopyStreamRange(source, 2, 3);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Size(), 3);
  EXPECT_EQ(copy->ReadByte(), 3);
  EXPECT_EQ(source->Pos(), 1);
  // Offset 4 plus 3 bytes needs 7 and the source has 5; a short copy is an error, not a shorter
  // result.
  EXPECT_THROW(CopyStreamRange(source, 4, 3), StreamReadError);
}

}  // namespace
}  // namespace zentrova
