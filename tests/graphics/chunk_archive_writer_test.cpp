/*
 * Checks that a graphics archive held as three byte buffers (offset table, Huffman dictionary,
 * chunk data) can be written again with some chunks replaced. The tests build a small archive in
 * memory, pass it to one of the two write functions, then compare buffers byte for byte or expand
 * single chunks with the reader, so writer and reader are checked against each other. The chunk
 * numbers used below rest on the order in which SmallArchive adds its chunks: 0 to 5, with 2 empty
 * and 3 and 4 as tiles. The last test repeats the round trip on an archive from disk, if there is
 * one.
 */
#include "graphics/chunk_archive_writer.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "codecs/huffman.hpp"
#include "graphics/chunk_archive.hpp"
#include "graphics/chunk_head.hpp"
#include "streams/file_stream.hpp"
#include "support/byte_fixtures.hpp"
#include "support/chunk_archive_builder.hpp"
#include "support/image_fixtures.hpp"
#include "support/log_capture.hpp"
#include "support/recording_channel.hpp"
#include "support/temp_dir.hpp"

namespace zentrova {
namespace {

using testing::Bytes;

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The head with its 4-byte entries made 3 bytes wide (-1 as FF FF FF).
Bytes ThreeByteHead(const Bytes& head) {
  Bytes out;
  // Entries are little-endian, so the byte left out is the highest: 12 01 00 00 becomes 12 01 00.
  // The value survives if it is below 2^24 or is -1.
  for (size_t at = 0; at + 4 <= head.size(); at += 4)
    out.insert(out.end(), head.begin() + at, head.begin() + at + 3);
  return out;
}

// A text chunk, a picture chunk with a 0 byte and "!ID!" after its code, an empty entry, two tile
// chunks (no length prefix) and one more prefixed chunk.
testing::ChunkArchive SmallArchive() {
  testing::ChunkArchiveBuilder builder;
  builder.Add({'H', 'E', 'L', 'L', 'O', '\n'});
  builder.Add(Bytes(40, 0x5A));
  builder.AppendStored({0, '!', 'I', 'D', '!'});
  builder.AddEmpty();
  builder.AddTile(Bytes(32, 0x11));
  builder.AddTile(Bytes(32, 0x22));
  builder.Add({1, 2, 3, 4, 5, 6, 7, 8, 9});
  return builder.Build();
}

TChunkArchiveFiles FilesOf(const testing::ChunkArchive& archive, bool threeBytes = false) {
  // The fields are filled by position: offset table, dictionary, chunk data. The entry width
  // changes the table alone, as the offsets themselves stay the same.
  return {threeBytes ? ThreeByteHead(archive.head) : archive.head, archive.dict, archive.graph};
}

// A chunk of written files as the reader expands it.
Bytes Expanded(const TChunkArchiveFiles& files, int width, int64_t chunk, int64_t tileBytes = 0) {
  TEGAGraphReader reader;
  reader.dict = ReadHuffDictionary(testing::BytesStream(files.dictionary));
  reader.in = testing::BytesStream(files.graphics);
  // The second argument states the entry width (1 for 4 bytes, 2 for 3 bytes), because a table of
  // 24 bytes, for example, divides evenly both ways.
  reader.head = ReadEGAHEAD(testing::BytesStream(files.head), width == 4 ? 1 : 2,
                            static_cast<int64_t>(files.graphics.size()));
  // A tile chunk stores no length, so the caller has to pass its expanded size; 0 selects the path
  // for chunks that carry a length prefix.
  return tileBytes > 0 ? reader.ExpandTileChunk(chunk, tileBytes)
                       : reader.ExpandNormalChunk(chunk, INT64_MAX);
}

TEST(ChunkArchiveWriter, NothingReplacedIsTheArchiveAsItWas) {
  for (bool threeBytes : {false, true}) {
    SCOPED_TRACE(threeBytes ? "3-byte entries" : "4-byte entries");
    const TChunkArchiveFiles files = FilesOf(SmallArchive(), threeBytes);
    EXPECT_EQ(WriteChunkArchive(files, threeBytes ? 3 : 4, {}), files);
    // Bytes after the head's last entry, which the reader counts as one more chunk, stay too.
    TChunkArchiveFiles trailing = files;
    trailing.graphics.insert(trailing.graphics.end(), {1, 2, 3, 4, 5, 6, 7, 8});
    // Chunk 5 shrinks from nine bytes to two, so the eight trailing bytes move. They are therefore
    // compared from the end of each buffer and not at a fixed offset.
    const TChunkArchiveFiles written = WriteChunkArchive(trailing, threeBytes ? 3 : 4, {{5, {{9, 9}, true}}});
    EXPECT_TRUE(std::equal(trailing.graphics.end() - 8, trailing.graphics.end(), written.graphics.end() - 8));
    EXPECT_EQ(Expanded(written, threeBytes ? 3 : 4, 5), (Bytes{9, 9}));
  }
}

TEST(ChunkArchiveWriter, AReplacedChunkIsCodedAndTheOthersMoveWithTheirStoredBytes) {
  for (int width : {4, 3}) {
    SCOPED_TRACE(width);
    const TChunkArchiveFiles files = FilesOf(SmallArchive(), width == 3);
    const Bytes picture(100, 0x5A);  // larger than before: the chunks after it move
    const Bytes tile(32, 0x5A);
    // The flag beside each replacement says whether a length prefix is stored: true for the
    // picture, false for the tile, matching how SmallArchive added chunks 1 and 4.
    const TChunkArchiveFiles written =
        WriteChunkArchive(files, width, {{1, {picture, true}}, {4, {tile, false}}});
    EXPECT_EQ(written.dictionary, files.dictionary);
    EXPECT_EQ(written.head.size(), files.head.size());
    EXPECT_EQ(Expanded(written, width, 0), (Bytes{'H', 'E', 'L', 'L', 'O', '\n'}));
    EXPECT_EQ(Expanded(written, width, 1), picture);
    EXPECT_EQ(Expanded(written, width, 3, 32), Bytes(32, 0x11));
    EXPECT_EQ(Expanded(written, width, 4, 32), tile);
    EXPECT_EQ(Expanded(written, width, 5), (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // The empty entry as it was, and the last chunk's stored bytes as they were, at its new place.
    const Bytes empty(static_cast<size_t>(width), 0xFF);
    // Entry 2 is the empty chunk. Its bytes must stay FF even though the offsets after it change,
    // or the reader would take it for a chunk with data.
    EXPECT_EQ(Bytes(written.head.begin() + 2 * width, written.head.begin() + 3 * width), empty);
    // Get32 needs 4-byte entries, so the offset of chunk 5 is read from a newly built 4-byte table
    // in both passes. The offsets do not depend on the width, so the size fits the 3-byte pass
    // too.
    const size_t lastSize = files.graphics.size() - testing::Get32(SmallArchive().head, 5 * 4);
    EXPECT_TRUE(std::equal(files.graphics.end() - static_cast<ptrdiff_t>(lastSize), files.graphics.end(),
                           written.graphics.end() - static_cast<ptrdiff_t>(lastSize)));
  }
  // The bytes after the picture's code go with the code they followed.
  const TChunkArchiveFiles files = FilesOf(SmallArchive());
  // Chunk 0 is replaced, not the picture, so the picture's stored bytes are moved as a block. The
  // marker lies behind the end of the code, where expanding the chunk would not show its loss.
  const TChunkArchiveFiles written = WriteChunkArchive(files, 4, {{0, {{'B', 'Y', 'E'}, true}}});
  const std::string signature = "!ID!";
  const std::string graphics(written.graphics.begin(), written.graphics.end());
  EXPECT_NE(graphics.find(signature), std::string::npos);
}

TEST(ChunkArchiveWriter, RefusesWhatItCannotWriteAgain) {
  const TChunkArchiveFiles files = FilesOf(SmallArchive());
  TChunkArchiveFiles outOfOrder = files;
  // Position 4 is the second 4-byte entry, chunk 1. The archive's data is far shorter than 9999
  // bytes.
  testing::Put32(outOfOrder.head, 4, 9999);  // chunk 1 past the file
  TChunkArchiveFiles backwards = files;
  testing::Put32(backwards.head, 4 * 5, 2);  // chunk 5 before chunk 4
  // A dictionary that codes only A, B and C: node 254 has A and node 253, which has B and C.
  Bytes abc(1020, 0);
  // A node is two 16-bit values, one for each branch: below 256 a byte value, from 256 on the node
  // numbered value minus 256. So 256 + 253 leads to node 253. Decoding starts at node 254, at byte
  // 1016 of 1020.
  testing::Put16(abc, 4 * 254, 'A');
  testing::Put16(abc, 4 * 254 + 2, 256 + 253);
  testing::Put16(abc, 4 * 253, 'B');
  testing::Put16(abc, 4 * 253 + 2, 'C');
  TChunkArchiveFiles onlyAbc = files;
  onlyAbc.dictionary = abc;
  struct Case {
    const char* name;
    TChunkArchiveFiles files;
    int width;
    std::map<int64_t, TChunkContents> replaced;
    std::string message;
    int64_t chunk;
  };
  // Chunk is -1 where the fault lies in the table or dictionary as a whole. The offset cases
  // replace nothing, so bad offsets are refused even when no chunk changes. Byte value 68 is 'D',
  // the one letter of the three without a code in the small dictionary.
  const Case cases[] = {
      {"entries of 5 bytes", files, 5, {}, "the offset table's entries are 3 or 4 bytes wide, not 5", -1},
      {"a head of part entries",
       {Bytes(10, 0), files.dictionary, files.graphics},
       4,
       {},
       "the offset table's 10 bytes are no whole number of 4-byte entries",
       -1},
      {"an offset past the graphics file",
       outOfOrder,
       4,
       {},
       "chunk 1 starts at 9999, past the graphics file's " + std::to_string(files.graphics.size()) + " bytes",
       1},
      {"offsets out of order",
       backwards,
       4,
       {},
       "chunk 5 starts at 2, before chunk 4 at " + std::to_string(testing::Get32(files.head, 16)) +
           ": with the offsets out of order, the chunks cannot move",
       5},
      {"an empty chunk replaced",
       files,
       4,
       {{2, {{1}, true}}},
       "chunk 2 is empty in the offset table, so nothing can replace it",
       2},
      {"a chunk beyond the head",
       files,
       4,
       {{70, {{1}, true}}},
       "chunk 70 is empty in the offset table, so nothing can replace it",
       70},
      {"a byte the dictionary cannot code",
       onlyAbc,
       4,
       {{5, {{'A', 'B', 'D'}, true}}},
       "chunk 5 holds the byte value 68, for which the archive's dictionary has no code",
       5},
      {"a short dictionary",
       {files.head, Bytes(100, 0), files.graphics},
       4,
       {{5, {{1}, true}}},
       "the dictionary holds 100 bytes, fewer than the 1020 of its nodes",
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      WriteChunkArchive(c.files, c.width, c.replaced);
      // Reached only if nothing was thrown; without it a case that is wrongly accepted would pass
      // unnoticed.
      ADD_FAILURE() << "written";
    } catch (const ChunkArchiveError& e) {
      EXPECT_EQ(e.what(), c.message);
      EXPECT_EQ(e.Chunk(), c.chunk);
    }
  }
}

TEST(ChunkArchiveWriter, ANewDictionaryCodesEveryChunkAgain) {
  const TChunkArchiveFiles files = FilesOf(SmallArchive());
  // Chunk 2 is absent because an empty entry has nothing to code. The other five must be given,
  // since their old codes mean nothing under a new dictionary.
  std::map<int64_t, TChunkContents> everything = {{0, {{'H', 'E', 'L', 'L', 'O', '\n'}, true}},
                                                  {1, {Bytes(40, 0xEE), true}},
                                                  {3, {Bytes(32, 0x11), false}},
                                                  {4, {Bytes(32, 0x22), false}},
                                                  {5, {{1, 2, 3}, true}}};
  const TChunkArchiveFiles written = WriteChunkArchiveWithNewDictionary(files, 4, everything);
  EXPECT_NE(written.dictionary, files.dictionary);
  EXPECT_EQ(written.dictionary.size(), files.dictionary.size());
  for (const auto& [chunk, contents] : everything) {
    EXPECT_EQ(Expanded(written, 4, chunk, contents.prefixed ? 0 : 32), contents.expanded) << chunk;
  }
  // With chunk 4 missing there is no way to code it for the new dictionary, so the call must throw
  // rather than keep its old bytes.
  everything.erase(4);
  EXPECT_THROW(WriteChunkArchiveWithNewDictionary(files, 4, everything), ChunkArchiveError);
}

TEST(ChunkArchiveWriter, TheSharedArchiveComesBackByteForByte) {
  const std::string dir = testing::ChunkedArchiveDir();
  if (dir.empty()) GTEST_SKIP() << "the shared chunked archive (kdreams) is not present";
  const TChunkArchiveFiles files{ReadFile(dir + "/EGAHEAD.KDR"), ReadFile(dir + "/EGADICT.KDR"),
                                 ReadFile(dir + "/KDREAMS.EGA")};
  EXPECT_EQ(WriteChunkArchive(files, 4, {}), files);

  // Every chunk replaced by what it expands to: coded again, it is what the file holds.
  testing::LogCapture log;
  testing::RecordingChannel channel;
  TEGAGraphReader reader;
  reader.SetUserChannel(&channel);
  reader.dict = ReadHuffDictionary(dir + "/EGADICT.KDR");
  reader.in = TFileStream::Open(dir + "/KDREAMS.EGA", OpenMode::Read);
  reader.head = ReadEGAHEAD(dir + "/EGAHEAD.KDR", 0, reader.in->Size());
  ASSERT_TRUE(reader.Init(0, 1, 2));
  std::map<int64_t, TChunkContents> everything;
  // The last entry is left out of the loop: it marks where the data ends and is not replaced.
  for (int64_t chunk = 0; chunk + 1 < reader.head->EntryCount; ++chunk) {
    // Empty chunks must not enter the map, as the writer refuses a replacement for them.
    if (reader.IsSparse(chunk)) continue;
    const int64_t tile = reader.TileChunkBytes(chunk);
    // A tile size above 0 means a chunk without a length prefix, so the same value picks the way
    // to expand it and sets the prefix flag. A wrong flag would add or drop the prefix and break
    // the comparison below.
    everything[chunk] = {
        tile > 0 ? reader.ExpandTileChunk(chunk, tile) : reader.ExpandNormalChunk(chunk, INT64_MAX),
        tile == 0};
  }
  EXPECT_EQ(WriteChunkArchive(files, 4, everything), files);
}

}  // namespace
}  // namespace zentrova
