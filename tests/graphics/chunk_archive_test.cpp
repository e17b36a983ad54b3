/*
 * Builds small chunk archives in memory and checks how the reader judges and expands their chunks.
 * A builder or the ready-made small game supplies the archive, OpenChunkArchive turns it into a
 * reader, and the checks look at return values, captured log lines and questions put to the user.
 * Offsets and lengths at the edges of the chunk table get the most attention, since a reader meets
 * them in damaged files.
 */
#include "graphics/chunk_archive.hpp"

#include <gtest/gtest.h>

#include "streams/memory_stream.hpp"
#include "support/byte_fixtures.hpp"
#include "support/chunk_archive_builder.hpp"
#include "support/image_fixtures.hpp"
#include "support/log_capture.hpp"
#include "support/recording_channel.hpp"

namespace zentrova {
namespace {

using testing::Bytes;

// The length passed in decides the verdict. Chunk 0 holds 7 + 5 = 12 bytes: asked for 7, it has 5
// left over, which pass as regular because they are a 0 byte and the signature; 12 uses everything
// up, and 13 asks for more than there is. Chunk 1 also has 5 left, but they start with 5, so it is
// irregular.
TEST(ChunkArchive, CheckChunkLogsWhatItFinds) {
  // Chunk 0 is stored plainly (identity dictionary): 7 bytes for 7, then a 0 byte and "!ID!".
  testing::ChunkArchiveBuilder b;
  b.AddTile(Bytes{1, 2, 3, 4, 5, 6, 7});
  b.AppendStored(Bytes{0, '!', 'I', 'D', '!'});
  b.AddTile(Bytes{9, 9, 9, 9, 9, 9});
  b.AppendStored(Bytes{5, 0, 0, 0, 0});
  b.AddEmpty();
  b.AddTile(Bytes{1, 2});
  auto reader = testing::OpenChunkArchive(b.Build(true));
  struct Case {
    int64_t chunk;
    int32_t length;
    bool regular;
    std::vector<std::string> lines;
  };
  for (const Case& c : std::vector<Case>{
           {0,
            7,
            true,
            {"Checking chunk 0 ... 5 bytes left ... let me investigate this.",
             "   Data is followed by a 0 byte", "   Data is followed by !ID! signature",
             "   -> regular chunk"}},
           {0, 12, true, {"Checking chunk 0 ... regular chunk"}},
           {0, 13, false, {"Checking chunk 0 ... irregular chunk (illegal expanded size)"}},
           {1,
            6,
            false,
            {"Checking chunk 1 ... 5 bytes left ... let me investigate this.",
             "   Data is followed by a 5 byte", "   -> irregular chunk", ""}},
           {2, 6, false, {"Checking chunk 2 ... empty"}},
           {3, 2, false, {"Checking chunk 3 ... less than 4 bytes left"}},
           {4, 2, false, {"Checking chunk 4 ... past EOF"}},
           {5, 2, false, {"Checking chunk 5 ... chunk number out of range"}},
       }) {
    testing::LogCapture log;
    EXPECT_EQ(reader->CheckChunk(c.chunk, c.length, true), c.regular) << c.chunk << " " << c.length;
    EXPECT_EQ(log.Lines(), c.lines) << c.chunk << " " << c.length;
    // A second capture keeps the lines of the silent check apart from those already compared.
    testing::LogCapture quiet;
    EXPECT_EQ(reader->CheckChunk(c.chunk, c.length, false), c.regular);
    EXPECT_TRUE(quiet.Lines().empty()) << "only verbose checks log";
  }
}

TEST(ChunkArchive, FontChunksStartTheirFirstGlyphAt770) {
  Bytes font = testing::FontChunk(8, {{'A', 8, Bytes(8, 0xFF)}});
  Bytes shifted = font;
  // The entry for 'A' keeps its offset of 770, yet the chunk is refused, because the check goes by
  // the first non-zero offset.
  testing::Put16(shifted, 2, 772);  // glyph 0 absent no more, and past the header
  testing::ChunkArchiveBuilder b;
  b.Add(font);
  b.Add(shifted);
  b.Add(Bytes(769, 0));
  b.Add(Bytes(800, 0));
  b.AddEmpty();
  auto reader = testing::OpenChunkArchive(b.Build());
  EXPECT_TRUE(reader->IsFontChunk(0));
  EXPECT_FALSE(reader->IsFontChunk(1)) << "first offset 772";
  EXPECT_FALSE(reader->IsFontChunk(2)) << "shorter than the header";
  EXPECT_FALSE(reader->IsFontChunk(3)) << "256 zero offsets";
  EXPECT_FALSE(reader->IsFontChunk(4)) << "empty";
  EXPECT_FALSE(reader->IsFontChunk(9)) << "past the table";
  // Five chunks take entries 0 to 4, and entry 5 marks the end. Numbers outside the table count as
  // sparse, so callers need no range check of their own.
  EXPECT_TRUE(reader->IsSparse(4));
  EXPECT_TRUE(reader->IsSparse(-1));
  EXPECT_TRUE(reader->IsSparse(6));
  EXPECT_FALSE(reader->IsSparse(5)) << "the end entry is no empty chunk";
}

TEST(ChunkArchive, BrokenOffsetsAreLoggedAndTheUserDecidesWhetherToGoOn) {
  testing::ChunkArchive archive = testing::BuildSmallChunkedGame().archive;
  // Offsets take 4 bytes each, so byte 8 is entry 2, which both ends chunk 1 and starts chunk 2.
  testing::Put32(archive.head, 8, 100000);  // chunk 2 past the end, so chunk 3 is out of sequence
  for (bool yes : {true, false}) {
    testing::LogCapture log;
    testing::RecordingChannel user(yes);
    auto reader = testing::OpenChunkArchive(archive);
    reader->SetUserChannel(&user);
    if (yes) {
      EXPECT_NO_THROW(reader->SanityCheck());
    } else {
      EXPECT_THROW(reader->SanityCheck(), TUserAbort);
    }
    EXPECT_EQ(log.Lines(),
              (std::vector<std::string>{"?GAHEAD sanity check failed!", "  1 offset(s) out of sequence",
                                        "  1 offset(s) out of range", "  2 bad chunk size(s)"}));
    ASSERT_EQ(user.said.size(), 1u);
    EXPECT_TRUE(user.said[0].serious);
    EXPECT_EQ(user.said[0].text,
              "The ?GAHEAD offsets are problematic!\nTrying to continue will probably cause the program to "
              "crash.\n\nDo you want to continue anyway?");
  }
  EXPECT_STREQ(TUserAbort().what(), "User aborted graphics import.");
}

TEST(ChunkArchive, TileChunksExpandToTheSizeTheirKindGives) {
  testing::SmallChunkedGame game = testing::BuildSmallChunkedGame();
  auto reader = testing::OpenChunkArchive(game.archive, testing::SmallChunkedGameInfo());
  EXPECT_EQ(reader->ExpandTileChunk(9, 3 * 32).size(), 96u);
  auto out = std::make_shared<TDynamicMemoryStream>();
  reader->ReadTileChunk(out, 9, TILE8);
  EXPECT_EQ(out->Size(), 96);
  // Chunk 29 is read under each kind in turn, which shows that the kind sets the length: four
  // planes of 32 bytes give 128, a mask plane makes it 160, and the unknown kind 9 yields nothing.
  for (auto [kind, size] : {std::pair<uint8_t, int>{TILE16, 128}, {TILE16M, 160}, {9, 0}}) {
    auto tile = std::make_shared<TDynamicMemoryStream>();
    reader->ReadTileChunk(tile, 29, kind);
    EXPECT_EQ(tile->Size(), size) << int{kind};
  }
  auto none = std::make_shared<TDynamicMemoryStream>();
  reader->ReadTileChunk(none, testing::SmallChunkedGame::EMPTY_TILE, TILE16);
  EXPECT_EQ(none->Size(), 0) << "an empty entry lies past the file, taken modulo 2^24";
  auto normal = std::make_shared<TDynamicMemoryStream>();
  // No size is passed for a normal chunk. The 29 bytes are two lines of 12 and 13 characters with
  // two line-end bytes each.
  reader->ReadNormalChunk(normal, 47);
  EXPECT_EQ(normal->Size(), 29);
}

}  // namespace
}  // namespace zentrova
