/*
 * Checks how TEGAGraphReader::Init works out which chunks of a graphics archive hold fonts,
 * pictures, sprites and tiles, either by searching or by confirming a given record. A test builds
 * its archive in memory, opens a reader on it and compares log lines, notices to the user, the
 * resulting layout or expanded bytes. Where bytes are compared, the reference is trial decoding or
 * a second reader that never ran Init. The log capture and the user channel must be in place
 * before Init, since its lines and notices are what gets checked.
 */
#include <gtest/gtest.h>

#include "graphics/chunk_archive.hpp"
#include "graphics/chunk_probe.hpp"
#include "support/byte_fixtures.hpp"
#include "support/chunk_archive_builder.hpp"
#include "support/huffman_encoder.hpp"
#include "support/image_fixtures.hpp"
#include "support/log_capture.hpp"
#include "support/recording_channel.hpp"

namespace zentrova {
namespace {

using testing::Bytes;

// Expected word for word by the first test; other tests just look at whether anything was said.
const std::string NOTICE =
    "The graphics info was missing or incorrect.\n\nThe program will now try to detect the layout of the\n"
    "graphics file. This may take a few seconds.";

// Same lines with and without a record. 50 entries make 49 chunks because the last entry just
// marks where the last chunk ends.
std::vector<std::string> Heading() {
  // The blank line before the heading is there only after other lines.
  return {"Graphics Reader initialization:",
          "===============================",
          "",
          "Chunks total: 49 (50 entries in ?GAHEAD)",
          "?GAHEAD sanity check ok.",
          "Chunks 9 (0x0009) to 46 (0x002E) appear to be tile chunks (no explicit length value in compressed "
          "data)",
          ""};
}

// The two 8x8 kinds fill one chunk each, whatever their tile count, while each 16x16 tile has its
// own chunk. So chunk 9 holds 3 tiles, chunk 10 holds 2, 11 to 28 are the 18 unmasked and 29 to 46
// the 18 masked ones. A kind without tiles is logged with count and start 0.
std::vector<std::string> TileValues() {
  return {"  tile_8_count = 3",   "  tile_8_start = 9",   "  tile_8M_count = 2",   "  tile_8M_start = 10",
          "  tile_16_count = 18", "  tile_16_start = 11", "  tile_16M_count = 18", "  tile_16M_start = 29",
          "  tile_32_count = 0",  "  tile_32_start = 0",  "  tile_32M_count = 0",  "  tile_32M_start = 0"};
}

// Keeps the order of the parts and puts nothing between them, so blank log lines have to be passed
// as parts of their own, as {""}.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The log lines of the fonts and tables, given (GFXINFO) or searched.
std::vector<std::string> FontsAndTables(bool given) {
  const std::string found = given ? " values from GFXINFO appear to be correct:" : "";
  // Gives "Pic values from GFXINFO appear to be correct:" for a record and "These Pic values
  // appear to be correct:" for a search. These headings are all that differs between the two logs.
  auto heading = [&](const std::string& what) {
    return given ? what + found : "These " + what + " values appear to be correct:";
  };
  // The ranges follow each other without a gap: the tables are chunks 0 to 2, the font 3, the
  // pictures 4 and 5, the masked picture 6, the sprites 7 and 8, and the tiles begin at 9. A
  // change to one count in the fixture archive moves every start after it.
  return {"Fonts appear to start at chunk 3 (1 font total)",
          "",
          heading("Pic"),
          "  numpics   = 2",
          "  offpic    = 4",
          "  offpicstr = 0",
          "Reading Pic info from chunk 0",
          "",
          heading("PicM"),
          "  numpicm    = 1",
          "  offpicm    = 6",
          "  offpicmstr = 1",
          "Reading PicM info from chunk 1",
          "",
          heading("Sprite"),
          "  numsprites = 2",
          "  offsprites = 7",
          "  offsprstr  = 2",
          "Reading Sprite info from chunk 2",
          ""};
}

class LayoutDetection : public ::testing::Test {
 protected:
  // Leaves Init to the test. The reader is given the address of the fixture's channel, which is
  // valid because a reader held in a test body is destroyed before the fixture.
  std::shared_ptr<TEGAGraphReader> Reader(GraphicsInfoPtr info) {
    auto reader = testing::OpenChunkArchive(game.archive, std::move(info));
    reader->SetUserChannel(&user);
    return reader;
  }
  testing::SmallChunkedGame game = testing::BuildSmallChunkedGame();
  testing::RecordingChannel user;
  // Declared after the archive, so it is constructed once the archive has been built.
  testing::LogCapture log;
};

TEST_F(LayoutDetection, WithoutARecordEverythingIsDetectedAndLogged) {
  auto reader = Reader(nullptr);
  EXPECT_TRUE(reader->Init(0, 1, 2));
  // Compares the whole log in order, so one extra, absent or moved line fails the test. The three
  // arguments of Init come back in it as the chunks the Pic, PicM and Sprite tables are read from.
  EXPECT_EQ(log.Lines(), Join({Heading(),
                               {"First possible \"used\" Tile16 is stored in chunk 11",
                                "First possible \"used\" Tile16M is stored in chunk 29",
                                "Now using the following Tile values:"},
                               TileValues(),
                               {""},
                               FontsAndTables(false)}));
  // An ASSERT, because the next lines index said[0], which must not happen on an empty list.
  ASSERT_EQ(user.said.size(), 1u);
  EXPECT_EQ(user.said[0].text, NOTICE);
  EXPECT_FALSE(user.said[0].serious);
  // The last masked 16x16 tile is chunk 29 + 18 - 1 = 46, so the chunks after the tiles start at
  // 47, and 49 - 47 leaves two.
  EXPECT_EQ(reader->info->ExternStart, 47);
  EXPECT_EQ(reader->info->ExternCount, 2);
  EXPECT_EQ(reader->FontStart, 3);
  EXPECT_EQ(reader->UnmaskInfo.size(), 2u);
  EXPECT_EQ(reader->SpriteInfo[0]->Shifts, 4);
  EXPECT_EQ(user.progress.back(), "") << "the progress line is ended";
}

TEST_F(LayoutDetection, ARightRecordIsConfirmedWithoutDetection) {
  auto reader = Reader(testing::SmallChunkedGameInfo());
  EXPECT_TRUE(reader->Init(0, 1, 2));
  EXPECT_EQ(log.Lines(), Join({Heading(),
                               {"Tile values from GFXINFO appear to be correct:"},
                               TileValues(),
                               {""},
                               FontsAndTables(true)}));
  EXPECT_TRUE(user.said.empty()) << "no notice";
}

TEST_F(LayoutDetection, GivenValuesAreCheckedOneByOne) {
  struct Case {
    std::string name;
    std::function<void(TGraphicsInfo&)> change;
    std::vector<std::string> lines;  // expected among the log lines
    // Whether a search is expected, told by the user getting a notice.
    bool detects;
  };
  // Each case spoils one value of a right record. With Tile16Count 19 the range from chunk 11
  // would end at 29, which is a masked tile, hence the wrong size reported there. An 8x8 count
  // that is too high is put right on its own, whereas the other four changes make Init search.
  for (const Case& c : std::vector<Case>{
           {"an 8x8 count one too high",
            [](TGraphicsInfo& i) { i.Tile8Count = 4; },
            {"Tile8 count was incorrect (correct value is 3)",
             "Tile values from GFXINFO appear to be correct:"},
            false},
           {"a masked 8x8 chunk that holds no such tiles",
            [](TGraphicsInfo& i) { i.Tile8MStart = 11; },
            {"Tile8M start and/or count appear to be incorrect.", "  tile_8M_count = 2",
             "  tile_8M_start = 11"},
            true},
           {"16x16 tiles running into the masked ones",
            [](TGraphicsInfo& i) { i.Tile16Count = 19; },
            {"Tile16 start and/or count appear to be incorrect.", "  (chunk 29 has the wrong size)",
             "  tile_16_count = 19", "  tile_16_start = 11"},
            true},
           {"masked 32x32 tiles that are not there",
            [](TGraphicsInfo& i) { i.Tile32MCount = 1; },
            {"Tile32M start and/or count appear to be incorrect.", "  (chunk 0 has the wrong size)"},
            true},
           {"a record for another first tile chunk is not looked at",
            [](TGraphicsInfo& i) { i.Tile8Start = 8; },
            {"Now using the following Tile values:"},
            true},
       }) {
    // New for each case, so that a line or notice from an earlier case can't satisfy a later one.
    testing::LogCapture caseLog;
    testing::RecordingChannel caseUser;
    auto info = testing::SmallChunkedGameInfo();
    c.change(*info);
    auto reader = testing::OpenChunkArchive(game.archive, info);
    reader->SetUserChannel(&caseUser);
    reader->Init(0, 1, 2);
    for (const std::string& line : c.lines) EXPECT_TRUE(caseLog.Contains(line)) << c.name << ": " << line;
    EXPECT_EQ(!caseUser.said.empty(), c.detects) << c.name;
    // Both values must be right at the end of every case, whether Init kept the record's, or found
    // them by searching.
    EXPECT_EQ(reader->info->Tile16Count, 18) << c.name;
    EXPECT_EQ(reader->info->Tile8MStart, 10) << c.name;
  }
}

TEST_F(LayoutDetection, TheProbeAnswersAsTrialDecodingDoes) {
  auto reader = Reader(nullptr);
  TChunkProbe probe(*reader);
  // Stops one short of EntryCount, as the last entry has no chunk behind it.
  for (int64_t chunk = 0; chunk < reader->head->EntryCount - 1; ++chunk) {
    if (reader->IsSparse(chunk)) continue;
    // Includes the sizes of single tiles: 32 bytes for 8x8 in four planes, 40 with a mask, and 128
    // and 160 for 16x16. Neighbours such as 31 and 161 show a difference of one byte.
    for (int32_t length : {-1, 0, 1, 31, 32, 40, 64, 96, 128, 160, 161, 770, 4000}) {
      // CheckHuffChunk gets a stream and a size but no offset, so the stream must be put at the
      // chunk's start again before every trial.
      reader->in->Seek(reader->head->Offset(chunk));
      const int32_t trial = CheckHuffChunk(reader->in, reader->head->Size(chunk), reader->dict, length);
      EXPECT_EQ(probe.LeftOver(chunk, length), trial) << "chunk " << chunk << ", length " << length;
    }
    EXPECT_EQ(probe.Expansion(chunk, 770), reader->ExpandNormalChunk(chunk, 770)) << chunk;
  }
}

// A chunk whose size runs far past the end of a small file: only the bytes the file holds count
// against the walk limit, so the probe still answers as trial decoding does.
TEST_F(LayoutDetection, AChunkRunningPastTheFileIsProbedAsTrialDecodingDoes) {
  testing::ChunkArchiveBuilder b;
  b.Add(Bytes(40, 3));
  b.AddTile(Bytes(64, 9));
  testing::ChunkArchive archive = b.Build();
  // Entries are four bytes long, so byte 8 is the third one, the end of chunk 1. Chunk 0 keeps its
  // proper size and serves as the ordinary case.
  testing::Put32(archive.head, 8, 2 << 20);  // the end two megabytes past a file of some bytes
  auto reader = testing::OpenChunkArchive(archive, nullptr);
  reader->SetUserChannel(&user);
  TChunkProbe probe(*reader);
  for (int64_t chunk = 0; chunk < 2; ++chunk) {
    for (int32_t length : {-1, 1, 40, 64}) {
      reader->in->Seek(reader->head->Offset(chunk));
      const int32_t trial = CheckHuffChunk(reader->in, reader->head->Size(chunk), reader->dict, length);
      EXPECT_EQ(probe.LeftOver(chunk, length), trial) << "chunk " << chunk << ", length " << length;
    }
  }
  EXPECT_FALSE(log.Contains("walk")) << log.Text();
}

// An archive of pictures and tiles only (no tables), its dictionary built or the identity one.
testing::ChunkArchive PicturesAndTiles(bool identity) {
  // Thirteen chunks: pictures of 40, 48 and 56 bytes, an empty one, four tiles of 128 bytes, four
  // of 160 and a closing chunk of 12. The tile sizes are those of unmasked and masked 16x16 tiles.
  testing::ChunkArchiveBuilder b;
  for (uint8_t i = 0; i < 3; ++i) b.Add(Bytes(40 + 8 * i, static_cast<uint8_t>(i * 7)));
  b.AddEmpty();
  for (uint8_t i = 0; i < 4; ++i) b.AddTile(Bytes(128, static_cast<uint8_t>(i * 3)));
  for (uint8_t i = 0; i < 4; ++i) b.AddTile(Bytes(160, static_cast<uint8_t>(i * 5 + 1)));
  b.Add(Bytes(12, 9));
  return b.Build(identity);
}

// Init keeps what its checks expanded and hands it out instead of expanding again: every chunk,
// asked for once (perhaps kept) and once more (expanded), gives what a reader that never ran Init
// expands.
TEST(LayoutDetectionExpansions, WhatInitKeptIsWhatExpandingGives) {
  struct Request {
    std::string name;
    bool tiles;
    std::function<int64_t(TEGAGraphReader&, int64_t)> bytes;  // the limit or the tile bytes asked for
  };
  // The sizes differ from what Init's checks may have expanded: less, more, exactly the layout's,
  // or nothing at all. Kept bytes handed out for the wrong size would show up against the plain
  // reader.
  const std::vector<Request> requests = {
      {"whole prefixed", false, [](TEGAGraphReader&, int64_t) { return INT64_MAX; }},
      {"first prefixed bytes", false, [](TEGAGraphReader&, int64_t) { return 5; }},
      {"no prefixed bytes", false, [](TEGAGraphReader&, int64_t) { return 0; }},
      {"the layout's tiles", true, [](TEGAGraphReader& r, int64_t chunk) { return r.TileChunkBytes(chunk); }},
      {"a tile byte more", true,
       [](TEGAGraphReader& r, int64_t chunk) { return r.TileChunkBytes(chunk) + 1; }},
      {"a few tile bytes", true, [](TEGAGraphReader&, int64_t) { return 32; }}};
  struct Archive {
    std::string name;
    testing::ChunkArchive archive;
    GraphicsInfoPtr info;
  };
  const testing::ChunkArchive game = testing::BuildSmallChunkedGame().archive;
  const std::vector<Archive> archives = {{"detected", game, nullptr},
                                         {"given", game, testing::SmallChunkedGameInfo()},
                                         {"built dictionary", PicturesAndTiles(false), nullptr},
                                         {"identity dictionary", PicturesAndTiles(true), nullptr}};
  for (const Archive& a : archives) {
    for (const Request& request : requests) {
      testing::LogCapture log;
      testing::RecordingChannel yes;
      // A new reader for every request, since asking for a chunk can use up what Init kept for it,
      // and the next request would then test plain expansion alone.
      auto initialised = testing::OpenChunkArchive(a.archive, a.info);
      initialised->SetUserChannel(&yes);
      // The result is not checked: in the two archives without tables the numbers 0, 1 and 2 name
      // picture chunks.
      initialised->Init(0, 1, 2);
      auto plain = testing::OpenChunkArchive(a.archive, nullptr);
      // Runs up to EntryCount itself, so the final entry, which has no chunk, is asked for too and
      // both readers must agree on it.
      for (int64_t chunk = 0; chunk < initialised->head->EntryCount; ++chunk) {
        // The size comes from the initialised reader for both, because the plain one has no
        // detected layout to take it from.
        const int64_t bytes = request.bytes(*initialised, chunk);
        auto expand = [&](TEGAGraphReader& r) {
          return request.tiles ? r.ExpandTileChunk(chunk, bytes) : r.ExpandNormalChunk(chunk, bytes);
        };
        const Bytes expected = expand(*plain);
        EXPECT_EQ(expand(*initialised), expected) << a.name << ", " << request.name << ", chunk " << chunk;
        EXPECT_EQ(expand(*initialised), expected) << a.name << ", " << request.name << ", again " << chunk;
      }
    }
  }
}

// What Init kept came from the offset table, dictionary and graphics file it read: with any of
// them replaced, the chunks expand from what replaced it.
TEST(LayoutDetectionExpansions, NothingKeptOutlivesWhatItCameFrom) {
  const testing::ChunkArchive game = testing::BuildSmallChunkedGame().archive;
  Bytes shifted = game.head;
  // Adds one to the first byte of every entry but the first and the last; with 50 entries these
  // are 1 to 48. There is no carry, so 255 becomes 0.
  for (size_t at = 4; at + 4 < shifted.size(); at += 4) shifted[at] = static_cast<uint8_t>(shifted[at] + 1);
  Bytes flipped = game.graph;
  // The XOR changes four bits of each byte, so no byte of the graphics file stays as it was.
  for (uint8_t& b : flipped) b = static_cast<uint8_t>(b ^ 0x5A);
  struct Case {
    std::string name;
    std::function<void(TEGAGraphReader&)> replace;
  };
  const std::vector<Case> cases = {
      {"dictionary",
       [](TEGAGraphReader& r) {
         r.dict =
             ReadHuffDictionary(testing::BytesStream(testing::DictionaryBytes(testing::IdentityNodes())));
       }},
      {"offset table",
       [&](TEGAGraphReader& r) {
         r.head = ReadEGAHEAD(testing::BytesStream(shifted), 1, static_cast<int64_t>(game.graph.size()));
       }},
      {"graphics file", [&](TEGAGraphReader& r) { r.in = testing::BytesStream(flipped); }}};
  for (const Case& c : cases) {
    testing::LogCapture log;
    testing::RecordingChannel yes;
    auto initialised = testing::OpenChunkArchive(game, nullptr);
    initialised->SetUserChannel(&yes);
    initialised->Init(0, 1, 2);
    // Two references: plain gets the same replacement and gives the expected bytes, while original
    // keeps the old sources and shows what the chunks were before.
    auto plain = testing::OpenChunkArchive(game, nullptr);
    auto original = testing::OpenChunkArchive(game, nullptr);
    // Has to come after Init, or there would be nothing kept that could be out of date.
    c.replace(*initialised);
    c.replace(*plain);
    auto expand = [&](TEGAGraphReader& r, int64_t chunk) {
      // Asks the initialised reader whichever reader expands, so all three get the same request
      // for a chunk. A size of zero or less means the chunk is expanded as a normal one.
      const int64_t tileBytes = initialised->TileChunkBytes(chunk);
      return tileBytes > 0 ? r.ExpandTileChunk(chunk, tileBytes) : r.ExpandNormalChunk(chunk, INT64_MAX);
    };
    // Counts the chunks the replacement really alters. Without this the test would also pass if a
    // replacement had no effect and old bytes were handed out.
    int64_t differing = 0;
    for (int64_t chunk = 0; chunk < plain->head->EntryCount; ++chunk) {
      const Bytes expected = expand(*plain, chunk);
      EXPECT_EQ(expand(*initialised, chunk), expected) << c.name << ", chunk " << chunk;
      differing += expected != expand(*original, chunk);
    }
    EXPECT_GT(differing, 0) << c.name << " changes no chunk";
  }
}

// In the fixture's archive the tables come before the font. Here the font is chunk 0, which leaves
// no chunk in front of it for them.
TEST_F(LayoutDetection, FontsAtChunkZeroEndTheInitialisationBeforeTheTables) {
  testing::ChunkArchiveBuilder b;
  b.Add(testing::FontChunk(8, {{'A', 8, Bytes(8, 0xFF)}}));
  b.Add(testing::PictureTable({{1, 1}}));
  b.Add(Bytes(4, 7));
  auto reader = testing::OpenChunkArchive(b.Build(), nullptr);
  reader->SetUserChannel(&user);
  reader->Init(0, 1, 2);
  EXPECT_TRUE(log.Contains("Fonts appear to start at chunk 0 (1 font total)"));
  EXPECT_EQ(reader->FontStart, 0);
  EXPECT_FALSE(log.Contains("Reading Pic info from chunk 1"));
  // Still zero, so no picture entries were taken over from any table.
  EXPECT_EQ(reader->UnmaskCount, 0);
}

TEST(LayoutDetectionRows, TheLastUnmaskedTilesOfASplitRowBecomeMaskedOnes) {
  // 19 unmasked and 17 masked tiles right after one regular chunk: 36 tiles, two rows of 18.
  testing::ChunkArchiveBuilder b;
  b.Add(Bytes{1, 2, 3, 4, 5});
  // Gives 16x16 colour values from 0 to 15, which fit four planes. For seed 3 and i = 10 that is
  // (30 + 1) % 16 = 15.
  auto pixels = [](uint32_t seed) {
    Bytes p(256);
    for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>((i * seed + i / 7) % 16);
    return p;
  };
  for (uint32_t t = 0; t < 19; ++t) b.AddTile(testing::EgaPlanes(pixels(t + 3), 16, 16, false));
  for (uint32_t t = 0; t < 17; ++t) b.AddTile(testing::EgaPlanes(pixels(t + 5), 16, 16, true));
  b.Add(Bytes{6, 7, 8});
  testing::LogCapture log;
  testing::RecordingChannel user;
  auto reader = testing::OpenChunkArchive(b.Build(), nullptr);
  reader->SetUserChannel(&user);
  EXPECT_TRUE(reader->Init(0, 1, 2));
  // The unmasked tiles are chunks 1 to 19 and the masked ones 20 to 36. Cutting 19 down to a full
  // row of 18 moves chunk 19 to the masked tiles, which then count 17 + 1 = 18.
  EXPECT_EQ(reader->info->Tile16Count, 18);
  EXPECT_EQ(reader->info->Tile16MStart, 19);
  EXPECT_EQ(reader->info->Tile16MCount, 18);
  // The first tile chunk is also where 8x8 tiles could be: 128 bytes are four of them.
  EXPECT_TRUE(log.Contains("WARNING: Chunk 1 could be a Tile16 chunk or the Tile8 chunk with 4tiles."));
  EXPECT_TRUE(log.Contains("  It will now be used as the Tile8 AND as the first Tile16"));
  EXPECT_EQ(reader->info->Tile8Count, 4);
  EXPECT_EQ(reader->info->Tile8Start, 1);
}

TEST(LayoutDetectionOfHostileArchives, EachEndsWithItsLogAndNoCrash) {
  testing::SmallChunkedGame game = testing::BuildSmallChunkedGame();
  // Builds an offset table of 32-bit entries. Writing at head.size() appends, and count entries
  // describe count - 1 chunks.
  auto entries = [](int64_t count, const std::function<int32_t(int64_t)>& offset) {
    Bytes head;
    for (int64_t i = 0; i < count; ++i) testing::Put32(head, head.size(), static_cast<uint32_t>(offset(i)));
    return head;
  };
  // 255 nodes of two 16-bit links each. A link of 256 or more names node link - 256, so 510 is
  // node 254, and decoding never arrives at a byte.
  Bytes loopingDictionary(1020, 0);
  for (size_t node = 0; node < 255; ++node) {
    testing::Put16(loopingDictionary, 4 * node, 256 + 254);  // every node leads back to the root
    testing::Put16(loopingDictionary, 4 * node + 2, 256 + 254);
  }
  // Eight bytes per chunk, so the last of the 65536 offsets, 8 * 65535, is exactly the file size.
  Bytes smallChunks(65535 * 8);
  for (size_t i = 0; i < smallChunks.size(); ++i) smallChunks[i] = static_cast<uint8_t>(i * 37 + i / 8);
  struct Case {
    std::string name;
    testing::ChunkArchive archive;
    std::string line;
  };
  std::vector<Case> cases;
  cases.push_back({"offsets past the end", game.archive, "?GAHEAD sanity check failed!"});
  cases.back().archive.head = entries(50, [](int64_t i) { return static_cast<int32_t>(i * 1000000); });
  cases.push_back({"a run of empty chunks", game.archive, "?GAHEAD sanity check ok."});
  // Entries 0, 10, 20, 30 and 39 are 0 and the others -1, so no chunk has any bytes, yet the table
  // passes the sanity check.
  cases.back().archive.head = entries(40, [&](int64_t i) { return i < 39 && i % 10 != 0 ? -1 : int32_t{0}; });
  cases.push_back({"a dictionary that loops", game.archive, "Chunks total: 49 (50 entries in ?GAHEAD)"});
  cases.back().archive.dict = loopingDictionary;
  // 65535 is the largest number 16 bits can hold; the entry count of 65536 is already past it.
  cases.push_back({"65535 chunks",
                   {entries(65536, [](int64_t i) { return static_cast<int32_t>(8 * i); }),
                    testing::DictionaryBytes(testing::IdentityNodes()),
                    smallChunks,
                    {}},
                   "Chunks total: 65535 (65536 entries in ?GAHEAD)"});
  // Each chunk reaches to the end of the file: walking every one would cost entries x file size.
  const auto overlapEnd = static_cast<int32_t>(game.archive.graph.size() - 8);
  cases.push_back(
      {"chunks that overlap without end", game.archive,
       "WARNING: The chunks of the offset table overlap far more than the graphics file explains; "
       "chunks not yet looked at are taken as not fitting."});
  // With E for overlapEnd the table runs 0, E, 7, E, 14, E and so on: chunk 0 covers 0 to E, chunk
  // 2 covers 7 to E, each nearly the whole file again.
  cases.back().archive.head =
      entries(4000, [&](int64_t i) { return i % 2 ? overlapEnd : int32_t(7 * (i / 2)); });
  for (const Case& c : cases) {
    testing::LogCapture log;
    testing::RecordingChannel yes;
    auto reader = testing::OpenChunkArchive(c.archive, nullptr);
    reader->SetUserChannel(&yes);
    reader->Init(0, 1, 2);
    EXPECT_TRUE(log.Contains(c.line)) << c.name;
    // Detection has to get as far as listing its tile values, even when few or no chunks fit.
    EXPECT_TRUE(log.Contains("Now using the following Tile values:")) << c.name;
    // Asks for all six tile kinds, then a picture and a font that may not exist in these archives.
    // The results are ignored; the calls just have to return.
    for (uint8_t kind = 0; kind < 6; ++kind) reader->GetTilesetBitmap(kind);
    reader->GetUnMaskedBitmap(0);
    reader->GetFontBitmap(0);
  }
}

}  // namespace
}  // namespace zentrova
