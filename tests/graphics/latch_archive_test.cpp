/*
 * Checks how the readers of the EGAHEAD, EGALATCH and EGASPRIT files turn bytes into fields,
 * bitmaps and PNG exports, with archives built in memory and with the shareware game's own files.
 * Head, AddPic and AddSprite lay out a head; ReadHeader then fills the counts, offsets, plane
 * sizes and compression that ReadLatch and the bitmap getters work from. Several tests set those
 * members directly instead, so they must be in place before data is read or an image is asked for.
 * Damaged input is reported in the log while the reader carries on, so log lines are compared as
 * part of the result.
 */
#include "graphics/latch_archive.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/file_system.hpp"
#include "graphics/palettes.hpp"
#include "graphics/plane_archive.hpp"
#include "image/png.hpp"
#include "streams/memory_stream.hpp"
#include "support/archive_exports.hpp"
#include "support/byte_fixtures.hpp"
#include "support/image_fixtures.hpp"
#include "support/log_capture.hpp"
#include "support/lzw_encoder.hpp"
#include "support/temp_dir.hpp"

namespace zentrova {
namespace {

using Bytes = std::vector<uint8_t>;

using testing::BytesStream;
using testing::Put16;
using testing::Put32;
using testing::PutText;

// The fixed part of an EGAHEAD in the plain layout; the tables are added by the tests.
struct Head {
  // The fields stand in file order, which the designated initializers in the tests have to follow.
  // A field left out stays 0, so a test names just what it needs.
  int32_t latchPlane = 0, spritePlane = 0, picStart = 0, spriteStart = 0;
  uint16_t numFont = 0;
  int32_t fontOff = 0;
  uint16_t numTiles = 0;
  int32_t tilesOff = 0;
  uint16_t numPics = 0;
  int32_t picsOff = 0;
  uint16_t numSprites = 0;
  int32_t spritesOff = 0;
  uint16_t compression = 0;

  Bytes Build() const {
    // 48 bytes reach to the end of the last field, the compression word at 46. Bytes 22 to 27
    // belong to no field and stay 0.
    Bytes b(48, 0);
    Put32(b, 0, latchPlane);
    Put32(b, 4, spritePlane);
    Put32(b, 8, picStart);
    Put32(b, 12, spriteStart);
    Put16(b, 16, numFont);
    Put32(b, 18, fontOff);
    Put16(b, 28, numTiles);
    Put32(b, 30, tilesOff);
    Put16(b, 34, numPics);
    Put32(b, 36, picsOff);
    Put16(b, 40, numSprites);
    Put32(b, 42, spritesOff);
    Put16(b, 46, compression);
    return b;
  }
};

// Writes a 16-byte picture entry: the width in bytes, the height in rows, the offset from PicsOff
// within a plane, and 8 bytes of name.
void AddPic(Bytes& b, size_t at, uint16_t width, uint16_t height, int32_t offset, const std::string& name) {
  Put16(b, at, width);
  Put16(b, at + 2, height);
  Put32(b, at + 4, static_cast<uint32_t>(offset));
  // Brings the entry to its full 16 bytes even when the name is short. It has to come before the
  // name: done afterwards, it would cut EIGHTCHR down to EIGH.
  Put32(b, at + 12, 0);
  PutText(b, at + 8, name);
}

// Writes a 128-byte sprite record but fills just its first 32 bytes, the entry itself. The other
// 96 are room for three more entries of the same shape, which the reader hands out as Shifts. The
// offset is split in two and joined by the reader as low | paragraph << 4.
void AddSprite(Bytes& b, size_t at, uint16_t width, uint16_t height, uint16_t low, uint16_t paragraph,
               const std::string& name) {
  Put16(b, at, width);
  Put16(b, at + 2, height);
  Put16(b, at + 4, low);
  Put16(b, at + 6, paragraph);
  Put32(b, at + 8, 0x44332211);  // hit box
  Put32(b, at + 12, 0x88776655);
  // The name field runs from 16 to the handle at 28, so it has 12 bytes. The zero word goes in
  // first because it would otherwise wipe the first four letters.
  Put32(b, at + 16, 0);
  PutText(b, at + 16, name);
  Put32(b, at + 28, 0xFFFFFFFE);  // handle -2
  // Writing at 126 stretches the buffer to the end of the record, so that the next one can start
  // 128 bytes further on.
  Put16(b, at + 126, 0);          // the unread rest of the record
}

TEST(LatchArchive, HeaderLayouts) {
  // Bytes 28-53 hold distinct numbers so every field shows where it was taken from.
  Bytes b = Head{.latchPlane = 100,
                 .spritePlane = 200,
                 .picStart = 600,
                 .spriteStart = 700,
                 .numFont = 3,
                 .fontOff = 4}
                .Build();
  // Each word holds its own position, so a 32-bit field at 30 reads as 32 << 16 | 30, low word
  // first. Running up to 52 also grows the head from 48 bytes to the 54 that the longer layout
  // needs.
  for (size_t at = 28; at < 54; at += 2) Put16(b, at, static_cast<uint32_t>(at));
  Put16(b, 28, 0);  // first tile count 0: the Vorticon reader takes the second pair
  // The fields expected from each reader. With a second tile pair, every field after the first
  // pair sits 6 bytes further on, the size of one count and one offset: the picture count moves
  // from 34 to 40, the compression from 46 to 52.
  struct Case {
    const char* name;
    // Held by pointer so that a reader can be filled through a const case and keeps its derived
    // type.
    std::shared_ptr<TSlordaxGraphicsReader> reader;
    uint16_t numTiles;
    int32_t tilesOff;
    uint16_t numPics;
    int32_t picsOff;
    uint16_t numSprites;
    int32_t spritesOff;
    uint16_t compression;
  };
  const Case cases[] = {
      {"plain layout", std::make_shared<TSlordaxGraphicsReader>(), 0, 32 << 16 | 30, 34, 38 << 16 | 36, 40,
       44 << 16 | 42, 46},
      {"second tile pair", std::make_shared<TVorticonGraphicsReader>(), 34, 38 << 16 | 36, 40, 44 << 16 | 42,
       46, 50 << 16 | 48, 52},
  };
  for (const Case& c : cases) {
    testing::LogCapture log;
    c.reader->ReadHeader(BytesStream(b));
    EXPECT_EQ(c.reader->LatchPlaneSize, 100) << c.name;
    EXPECT_EQ(c.reader->SpritePlaneSize, 200) << c.name;
    EXPECT_EQ(c.reader->NumFont, 3) << c.name;
    EXPECT_EQ(c.reader->FontOff, 4) << c.name;
    EXPECT_EQ(c.reader->NumTiles, c.numTiles) << c.name;
    EXPECT_EQ(c.reader->TilesOff, c.tilesOff) << c.name;
    EXPECT_EQ(c.reader->PicsOff, c.picsOff) << c.name;
    EXPECT_EQ(c.reader->SpritesOff, c.spritesOff) << c.name;
    EXPECT_EQ(c.reader->Compression, c.compression) << c.name;
    // The counts point at tables the 54 bytes do not hold: cut to nothing, and said so.
    EXPECT_EQ(c.reader->NumPics, 0) << c.name;
    EXPECT_EQ(c.reader->NumSprites, 0) << c.name;
    // The warning names the count the head stated, 34 or 40, although NumPics itself has already
    // been cut to 0.
    EXPECT_TRUE(log.Contains("WARNING: Graphics header holds only 0 of " + std::to_string(c.numPics) +
                             " picture entries."))
        << log.Text();
    EXPECT_TRUE(log.Contains("WARNING: Graphics header holds only 0 of " + std::to_string(c.numSprites) +
                             " sprite entries."));
  }

  // A first tile count that is not 0 keeps the plain layout for the Vorticon reader too.
  Put16(b, 28, 7);
  TVorticonGraphicsReader reader;
  reader.ReadHeader(BytesStream(b));
  EXPECT_EQ(reader.NumTiles, 7);
  // PicsOff tells the two layouts apart: it is read at 36 in the plain one and at 42 in the other.
  EXPECT_EQ(reader.PicsOff, 38 << 16 | 36);
}

TEST(LatchArchive, PictureAndSpriteTables) {
  // Two picture entries of 16 bytes run from 48 to 80, and the sprite records of 128 bytes start
  // at 80 and 208. The tile count of 1 keeps the Vorticon reader on the plain layout; with 0 it
  // would take the fields after it 6 bytes further on.
  Bytes b = Head{.picStart = 48, .spriteStart = 80, .numTiles = 1, .numPics = 2, .numSprites = 2}.Build();
  AddPic(b, 48, 2, 3, 0x100, "TITLE");
  AddPic(b, 64, 1, 1, -5, "EIGHTCHR");  // a name filling its 8 bytes has no zero byte
  AddSprite(b, 80, 2, 16, 5, 0x0100, "KEENWALKR1");
  AddSprite(b, 208, 1, 8, 0, 0, "");
  b.resize(208 + 32);  // the last record ends after its used part
  testing::LogCapture log;
  TVorticonGraphicsReader reader;
  reader.ReadHeader(BytesStream(b));
  ASSERT_EQ(reader.PicEntries.size(), 2u);
  EXPECT_EQ(reader.PicEntries[0].Width, 2);
  EXPECT_EQ(reader.PicEntries[0].Height, 3);
  EXPECT_EQ(reader.PicEntries[0].Offset, 0x100);
  EXPECT_EQ(reader.PicEntries[0].Name, "TITLE");
  // Offsets are signed and kept as they stand, even below 0. ReadHeader neither corrects them nor
  // logs anything.
  EXPECT_EQ(reader.PicEntries[1].Offset, -5);
  EXPECT_EQ(reader.PicEntries[1].Name, "EIGHTCHR");
  ASSERT_EQ(reader.SpriteEntries.size(), 2u) << log.Text();
  EXPECT_EQ(reader.SpriteEntries[0].Offset, 4101) << "5 OR 0x100 shifted by 4";
  // Two little-endian words make one value: the word at byte 8 of the entry is the low half, the
  // one at byte 12 the high half.
  EXPECT_EQ(reader.SpriteEntries[0].Hitbox, 0x8877665544332211u);
  EXPECT_EQ(reader.SpriteEntries[0].Name, "KEENWALKR1");
  EXPECT_EQ(reader.SpriteEntries[0].Handle, -2);
  EXPECT_EQ(reader.SpriteEntries[1].Height, 8);
  // The first record is whole: its other shift entries are read too; the last ends after its first.
  ASSERT_EQ(reader.SpriteEntries[0].Shifts.size(), 3u);
  // AddSprite left the three shift entries zero, so a width of 0 shows that a blank entry is kept
  // and not dropped.
  EXPECT_EQ(reader.SpriteEntries[0].Shifts[0].Width, 0);
  // Only 32 of the last record's 128 bytes are there. That is enough for the entry itself, and the
  // absent shift entries raise no warning.
  EXPECT_TRUE(reader.SpriteEntries[1].Shifts.empty());
  EXPECT_TRUE(log.Lines().empty()) << log.Text();
}

TEST(LatchArchive, KeepsTheHeadAsReadWithItsLayout) {
  Bytes b = Head{.picStart = 48, .spriteStart = 64, .numTiles = 1, .numPics = 1, .numSprites = 1}.Build();
  PutText(b, 22, "\x01\x02\x03\x04\x05\x06");  // the bytes no field holds
  AddPic(b, 48, 1, 1, 0, "P");
  AddSprite(b, 64, 1, 1, 0, 0, "S");
  // The shift entries at 96, 128 and 160 get the widths 6, 7 and 8, so that each can be told from
  // the others.
  for (uint32_t shift = 1; shift < 4; ++shift) Put16(b, 64 + 32 * shift, 5 + shift);
  // 168 bytes leave the entry at 160 only 8 of its 32, and the text written next replaces its
  // width. Such an entry does not go into Shifts.
  b.resize(64 + 96 + 8);  // the last shift entry cut off
  PutText(b, 64 + 96, "8 bytes");
  TSlordaxGraphicsReader reader;
  reader.ReadHeader(BytesStream(b));
  // The head is kept whole, because the parsed fields alone could not give back bytes 22 to 27 or
  // the remains of the cut entry.
  EXPECT_EQ(reader.Stored.Head, b);
  ASSERT_EQ(reader.SpriteEntries.size(), 1u);
  const auto& shifts = reader.SpriteEntries[0].Shifts;
  ASSERT_EQ(shifts.size(), 2u) << "the third is not all there";
  EXPECT_EQ(shifts[0].Width, 6);
  EXPECT_EQ(shifts[1].Width, 7);

  struct Case {
    const char* name;
    std::shared_ptr<TSlordaxGraphicsReader> reader;
    uint16_t firstTileCount;
    TLatchHeadLayout layout;
  };
  const Case cases[] = {
      {"plain", std::make_shared<TSlordaxGraphicsReader>(), 0, TLatchHeadLayout::Plain},
      {"Vorticon, plain", std::make_shared<TVorticonGraphicsReader>(), 1, TLatchHeadLayout::Plain},
      {"Vorticon, second tile pair", std::make_shared<TVorticonGraphicsReader>(), 0,
       TLatchHeadLayout::SecondTilePair},
      {"another family's head", std::make_shared<TRoverGraphicsReader>(), 1, TLatchHeadLayout::Foreign},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::LogCapture log;
    // The cases share one buffer in which only the word at 28 changes. For the Vorticon reader
    // that word alone decides the layout.
    Put16(b, 28, c.firstTileCount);
    c.reader->ReadHeader(BytesStream(b));
    EXPECT_EQ(c.reader->Stored.Head, b);
    EXPECT_EQ(c.reader->Stored.HeadLayout, c.layout);
  }
}

TEST(LatchArchive, AHeadLongerThanAnyGamesIsReadOnlySoFar) {
  Bytes b = Head{.numTiles = 1}.Build();
  // One byte over the limit is the smallest head that gets cut. The fields lie within the first 48
  // bytes, so they are still read whole.
  b.resize(TSlordaxGraphicsReader::MAX_STORED_BYTES + 1, 0xAA);
  testing::LogCapture log;
  TSlordaxGraphicsReader reader;
  reader.ReadHeader(BytesStream(b));
  EXPECT_EQ(reader.NumTiles, 1);
  EXPECT_EQ(reader.Stored.Head.size(), static_cast<size_t>(TSlordaxGraphicsReader::MAX_STORED_BYTES));
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"WARNING: Graphics header holds 16777217 bytes; only the "
                                                   "first 16777216 are kept."}));
}

TEST(LatchArchive, KeepsWhatTheDataFilesHoldBesidesTheirPlanes) {
  Bytes planes(4 * 8);
  for (size_t i = 0; i < planes.size(); ++i) planes[i] = static_cast<uint8_t>(i * 3);
  auto concat = [](Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // Packed with codes of up to 13 bits, not the usual 12, so finding 13 in Coding shows that the
  // value was taken from the stream.
  const Bytes compressed = testing::CompressedLZW(planes, {13, false});
  struct Case {
    const char* name;
    uint16_t compression;
    Bytes file;
    Bytes trailer;
    // The longest code to use when the planes are packed again. It stays at 12 for plain data and
    // for a stream whose end code was not found.
    int maxBits;
  };
  const Case cases[] = {
      {"plain, exactly its planes", 0, planes, {}, 12},
      {"plain, bytes after its planes", 0, concat(planes, {7, 8, 9}), {7, 8, 9}, 12},
      {"compressed, bytes after the end code", 3, concat(compressed, {0, 0, 0}), {0, 0, 0}, 13},
      // The stream never ends: nothing after it is known, and it is written again the game's way.
      {"compressed, cut off", 3, Bytes(compressed.begin(), compressed.end() - 2), {}, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::LogCapture log;
    TSlordaxGraphicsReader reader;
    reader.LatchPlaneSize = 8;
    reader.Compression = c.compression;
    // This must go even when the new file has no trailer, or it would later be written behind
    // planes it does not belong to.
    reader.Stored.Latch.Trailer = {1};  // from an earlier read
    reader.ReadLatch(BytesStream(c.file));
    EXPECT_EQ(reader.Stored.Latch.Trailer, c.trailer);
    EXPECT_EQ(reader.Stored.Latch.Coding.maxBits, c.maxBits);
    EXPECT_FALSE(reader.Stored.Latch.Coding.clearWhenFull);
  }
}

TEST(LatchArchive, CutOffHeaderChangesNothing) {
  testing::LogCapture log;
  TSlordaxGraphicsReader reader;
  reader.NumTiles = 9;
  // The latch plane size at byte 0 survives the cut to 40 bytes, yet LatchPlaneSize stays 0 below.
  // A head is taken whole or not at all, so a reader does not end up with fields from two heads.
  Bytes b = Head{.latchPlane = 5, .numTiles = 1}.Build();
  b.resize(40);
  reader.ReadHeader(BytesStream(b));
  EXPECT_EQ(reader.NumTiles, 9);
  EXPECT_EQ(reader.LatchPlaneSize, 0);
  EXPECT_TRUE(log.Contains("ERROR: Graphics header ends before its fields are complete."));

  testing::TempDir dir;
  reader.ReadHeader(dir.File("EGAHEAD.CK1"));  // missing: silently nothing
  EXPECT_EQ(reader.NumTiles, 9);
}

// One 16x16 tile: plane p of the tile is 32 bytes, the tile's rows two bytes each.
TEST(LatchArchive, PlainLatchShorterThanItsPlanes) {
  TSlordaxGraphicsReader reader;
  // Four planes of 32 bytes would make 128. Of the 40 bytes given, plane 0 has all of its own and
  // plane 1 its first 8; bits that are not there count as 0.
  reader.LatchPlaneSize = 32;
  reader.NumTiles = 1;
  Bytes latch(40, 0);
  latch[0] = 0x80;   // plane 0, row 0: pixel 0 gets bit 0
  latch[32] = 0xC0;  // plane 1, row 0: pixels 0 and 1 get bit 1
  // Byte 39 is byte 7 of plane 1. At two bytes a row that is the right half of row 3, and its
  // lowest bit is the last pixel.
  latch[39] = 0x01;  // plane 1, row 3, pixel 15; planes 2 and 3 are not in the file
  testing::LogCapture log;
  reader.ReadLatch(BytesStream(latch));
  EXPECT_EQ(reader.LatchData, latch);
  BitmapPtr tiles = reader.GetTileBM();
  ASSERT_EQ(tiles->fWidth, 16);
  ASSERT_EQ(tiles->fHeight, 16);
  EXPECT_EQ(tiles->fColorTable, reader.palette) << "shared, not copied";
  EXPECT_EQ(tiles->fPixels[0], 3);
  EXPECT_EQ(tiles->fPixels[1], 2);
  EXPECT_EQ(tiles->fPixels[3 * 16 + 15], 2);
  // All but pixels 0, 1 and 63 must be colour 0, including those whose planes the file does not
  // hold.
  EXPECT_EQ(std::count(tiles->fPixels.begin(), tiles->fPixels.end(), 0), 256 - 3);

  // A plane size the file cannot back is not allocated.
  reader.LatchPlaneSize = INT32_MAX;
  reader.ReadLatch(BytesStream(latch));
  EXPECT_EQ(reader.LatchData.size(), latch.size());
  // Plane 1 would now begin at byte 2147483647, far past the data, so pixel 0 is left with bit 0
  // alone: 1 where it was 3.
  EXPECT_EQ(reader.GetTileBM()->fPixels[0], 1);
  // The second total, 4 * 2147483647, does not fit in 32 bits, so the size has to be worked out in
  // a wider type.
  EXPECT_EQ(log.Lines(),
            (std::vector<std::string>{
                "WARNING: The latch data holds only 40 of the 128 bytes of its planes.",
                "WARNING: The latch data holds only 40 of the 8589934588 bytes of its planes."}));
}

TEST(LatchArchive, CompressedPlanes) {
  struct Case {
    const char* name;
    Bytes file;
    Bytes data;       // what LatchData must hold: all that was decoded
    const char* log;  // the one line logged, or ""
  };
  Bytes planes(4 * 8);
  for (size_t i = 0; i < planes.size(); ++i) planes[i] = static_cast<uint8_t>(i * 7);
  Bytes longer = planes;
  longer.insert(longer.end(), 100, 0xEE);
  // The stream starts with a 6-byte header. With only the end code lost, all 32 bytes still
  // decode, so LatchData is complete although an error is logged.
  Bytes damaged = testing::CompressedLZW(planes);
  // 32 distinct bytes are 32 literal codes of 9 bits (36 bytes) and the end code: cut it off.
  damaged.resize(6 + 36);
  const Case cases[] = {
      {"exact", testing::CompressedLZW(planes), planes, ""},
      // The expansion is larger than the planes: the rest is dropped without complaint.
      {"too long", testing::CompressedLZW(longer), planes, ""},
      {"too short", testing::CompressedLZW(Bytes(planes.begin(), planes.begin() + 20)),
       Bytes(planes.begin(), planes.begin() + 20),
       "WARNING: The latch data holds only 20 of the 32 bytes of its planes."},
      {"damaged", damaged, planes,
       "ERROR: Couldn't decompress the latch data: LZW ERROR: unexpected end of input data"},
      {"bad code length",
       testing::LZWHeader(32, 11),
       {},
       "ERROR: Couldn't decompress the latch data: LZW ERROR: unsupported maximum code length: 11"},
  };
  for (const Case& c : cases) {
    testing::LogCapture log;
    TSlordaxGraphicsReader reader;
    reader.LatchPlaneSize = 8;
    // Other tests use 3 here. Both values make ReadLatch decompress, while 0 stands for plain
    // planes.
    reader.Compression = 1;
    reader.ReadLatch(BytesStream(c.file));
    EXPECT_EQ(reader.LatchData, c.data) << c.name;
    std::vector<std::string> expected;
    if (*c.log) expected.push_back(c.log);
    // A case logs one line at most: after an LZW error there is no second warning about missing
    // bytes, even where LatchData ends up empty.
    EXPECT_EQ(log.Lines(), expected) << c.name;
  }
}

TEST(LatchArchive, SpritesUseTheMaskedPaletteBuiltOnce) {
  TSlordaxGraphicsReader reader;
  reader.NumSprites = 2;
  // The values are width in bytes, height, offset, hit box, name and handle. Sprite 1 would start
  // at byte -1; it still gives a bitmap, of which only the colour table is looked at.
  reader.SpriteEntries = {TSpriteEntry{1, 1, 1, 0, "", 0}, TSpriteEntry{1, 2, 0, 0, "", 0}};
  reader.SpritePlaneSize = 2;
  reader.SpritesOff = -1;
  // Planes of two bytes; sprite 0 starts at byte 0 of each (SpritesOff + Offset = 0).
  reader.SpriteData = {0x80, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x00};
  BitmapPtr sprite = reader.GetSpriteBM(0);
  ASSERT_NE(sprite, nullptr);
  // Planes 0 and 1 give the leftmost pixel colour 3, planes 2 and 3 are empty, and the mask byte
  // 0xC0 adds 16 to the first two pixels.
  EXPECT_EQ(sprite->fPixels, (Bytes{16 + 3, 16, 0, 0, 0, 0, 0, 0}));
  ASSERT_EQ(sprite->fColorTable->size(), 32u);
  // Entry 16 is masked colour 0. Its alpha is 0, so it shows as transparent.
  EXPECT_EQ((*sprite->fColorTable)[16], 0u);
  EXPECT_EQ(sprite->fColorTable, reader.SpritePal);

  // SpritePal was built by the first GetSpriteBM call. A later SetPalette does not reach it, so
  // entry 1 remains the EGA blue 0xFF0000AA.
  reader.SetPalette(std::vector<uint32_t>(16, 0xFF123456));
  EXPECT_EQ(reader.GetSpriteBM(1)->fColorTable, reader.SpritePal) << "not rebuilt for the new palette";
  EXPECT_EQ((*reader.SpritePal)[1], 0xFF0000AAu);
  EXPECT_EQ(reader.GetSpriteBM(2), nullptr);
}

TEST(LatchArchive, OversizedOrMissingImages) {
  testing::LogCapture log;
  TSlordaxGraphicsReader reader;
  reader.NumPics = 3;
  // 65535 bytes by 65535 rows come to 4294836225, more than int32_t can hold, so the size check
  // must not multiply in that type.
  reader.PicEntries = {TPicEntry{65535, 65535, 0, ""}, TPicEntry{2, 2, 0, ""}};
  reader.NumSprites = 1;
  // 1024 bytes by 65 rows is 66560, past the 65536 of a plane; 64 rows would fill it exactly.
  reader.SpriteEntries = {TSpriteEntry{1024, 65, 0, 0, "", 0}};
  EXPECT_EQ(reader.GetPicBM(0), nullptr);
  EXPECT_EQ(reader.GetSpriteBM(0), nullptr);
  // The index is checked against the table as well as against NumPics, and this refusal logs
  // nothing.
  EXPECT_EQ(reader.GetPicBM(2), nullptr) << "counted but not in the table";
  BitmapPtr empty = reader.GetPicBM(1);
  ASSERT_NE(empty, nullptr) << "no latch data: a picture of colour 0";
  EXPECT_EQ(empty->fWidth, 16);
  EXPECT_EQ(std::count(empty->fPixels.begin(), empty->fPixels.end(), 0), 32);
  EXPECT_EQ(log.Lines(),
            (std::vector<std::string>{"ERROR: Picture 0 is larger than a latch plane; skipped.",
                                      "ERROR: Sprite 0 is larger than a sprite plane; skipped."}));
}

// Characters that file names cannot take are removed, and blanks and control characters are
// trimmed from the ends. Dots and inner spaces stay, and a name may come out empty.
TEST(LatchArchive, StripInvalidCharacters) {
  const std::pair<const char*, const char*> cases[] = {
      {" A/B:C? ", "ABC"},
      {"\\*<>|\"", ""},
      {"..", ".."},
      {"\t KEEN WALK\x01", "KEEN WALK"},
  };
  for (auto [text, stripped] : cases)
    EXPECT_EQ(TSlordaxGraphicsReader::StripInvalidCharacters(text), stripped);
}

using testing::Exported;
using testing::ExportList;

TEST(LatchArchive, ExportNamesAndLayout) {
  TSlordaxGraphicsReader reader;
  // Any size above 0 will do: it only has to say that latch planes exist, since the image sizes
  // come from the counts and entries.
  reader.LatchPlaneSize = 1;
  reader.NumFont = 256;
  reader.NumTiles = 16;
  reader.NumPics = 4;
  // HUGE needs 65535 * 2 bytes and is left out of the export. TI:TLE still keeps its own number,
  // 3, in the file name, although it is the third picture in the list.
  reader.PicEntries = {{1, 1, 0, "A"}, {1, 1, 0, "B"}, {65535, 2, 0, "HUGE"}, {2, 3, 0, "TI:TLE"}};
  reader.NumSprites = 13;
  reader.SpriteEntries.resize(13, TSpriteEntry{1, 1, 0, 0, "", 0});
  reader.SpriteEntries[1].Name = "../KEEN";
  testing::LogCapture log;
  std::vector<Exported> list = ExportList(reader);
  ASSERT_EQ(list.size(), 2u + 3 + 13);
  // The list runs font, tiles, pictures, sprites, so the indexes are 0, 1, 2 to 4 and 5 to 17.
  auto expect = [&](size_t i, const std::string& path, int32_t w, int32_t h, bool transparent) {
    EXPECT_EQ(list[i].path, path);
    EXPECT_EQ(list[i].width, w) << path;
    EXPECT_EQ(list[i].height, h) << path;
    EXPECT_EQ(list[i].transparent, transparent) << path;
  };
  expect(0, "out/FONT.PNG", 128, 128, false);   // 256 glyphs, 16 to a row
  expect(1, "out/TILES.PNG", 16, 256, false);   // 16 is no multiple of 13: one column
  expect(2, "out/PIC0000_A.PNG", 8, 1, false);  //
  expect(4, "out/PIC0003_TITLE.PNG", 16, 3, false);
  expect(5, "out/SPR0000_.PNG", 8, 1, true);
  // With its slash stripped the name is a single path component, so the file stays inside the
  // export folder.
  expect(6, "out/SPR0001_..KEEN.PNG", 8, 1, true);
  expect(17, "out/SPR0012_.PNG", 8, 1, true);

  // 26 is 2 * 13, so the tiles now come 13 to a row: 13 * 16 = 208 wide and 2 * 16 = 32 high.
  // Unlike font and pictures, they are exported without latch planes.
  reader.NumTiles = 26;
  reader.LatchPlaneSize = 0;  // no latch planes: neither font nor pictures
  list = ExportList(reader);
  ASSERT_EQ(list.size(), 1u + 13);
  expect(0, "out/TILES.PNG", 208, 32, false);
}

TEST(LatchArchive, SharewareGame) {
  std::string dir = testing::GameDataDir();
  if (dir.empty()) GTEST_SKIP() << "shareware game data not found";
  testing::LogCapture log;
  TVorticonGraphicsReader reader;
  reader.SetPalette(*EGAPalette());
  // Folder, file name and extension are simply joined, so the folder has to bring its own slash.
  reader.ReadAll(dir + "/", ".CK1");
  EXPECT_TRUE(log.Lines().empty()) << log.Text();
  EXPECT_EQ(reader.Compression, 3);
  EXPECT_EQ(reader.NumTiles, 611);
  EXPECT_EQ(reader.NumPics, 18);
  EXPECT_EQ(reader.NumSprites, 119);
  // Latch images have four bit planes; sprites have a fifth for the mask.
  EXPECT_EQ(reader.LatchData.size(), 4u * 29920);
  EXPECT_EQ(reader.SpriteData.size(), 5u * 6320);

  // Rows written down from the raw planes (one hex digit per pixel).
  auto row = [](const BitmapPtr& bm, int32_t y) {
    std::string text;
    for (int32_t x = 0; x < bm->fWidth; ++x) {
      uint8_t v = bm->fPixels[static_cast<size_t>(y * bm->fWidth + x)];
      // Values from 16 up become letters from G, so masked colour 3, which is 19, would read as J.
      text += v < 16 ? "0123456789abcdef"[v] : static_cast<char>('G' + v - 16);
    }
    return text;
  };
  BitmapPtr tiles = reader.GetTileBM();
  ASSERT_EQ(tiles->fWidth, 16);
  ASSERT_EQ(tiles->fHeight, 611 * 16);
  // The bitmap is a single column of tiles, so row 16 * n + y is row y of tile n.
  EXPECT_EQ(row(tiles, 16 * 1 + 0), "00000000000000ff");
  EXPECT_EQ(row(tiles, 16 * 1 + 5), "00ffffffffffffff");
  EXPECT_EQ(row(tiles, 16 * 20 + 4), "ccccccccc0000000");
  EXPECT_EQ(row(tiles, 16 * 200 + 0), "f8069999999c9f80");
  EXPECT_EQ(row(tiles, 16 * 200 + 7), "f804cccccccccf80");
  EXPECT_EQ(row(tiles, 16 * 320 + 1), "7700fffbb9990077");
  EXPECT_EQ(row(tiles, 16 * 320 + 3), "0b0fffbbbb999030");
  EXPECT_EQ(row(tiles, 16 * 320 + 12), "0fb3333333333910");

  BitmapPtr font = reader.GetFontBM();
  ASSERT_EQ(font->fHeight, 256 * 8);
  // Glyphs are 8 rows high and stacked by character code, so code 65 takes rows 520 to 527.
  EXPECT_EQ(row(font, 65 * 8 + 1), "ff0000ff");  // "A"
  EXPECT_EQ(row(font, 65 * 8 + 4), "f000000f");

  EXPECT_EQ(reader.PicEntries[0].Name, "TITLE");
  BitmapPtr title = reader.GetPicBM(0);
  EXPECT_EQ(title->fWidth, 33 * 8);
  EXPECT_EQ(title->fHeight, 112);

  EXPECT_EQ(reader.SpriteEntries[0].Name, "KEENWALKR1");
  EXPECT_EQ(reader.SpriteEntries[118].Name, "MARK");
  BitmapPtr keen = reader.GetSpriteBM(0);
  ASSERT_EQ(keen->fWidth, 16);
  ASSERT_EQ(keen->fHeight, 24);
  EXPECT_EQ(row(keen, 0), "GGGGGGGGGGGGGGGG");  // G = 16: masked colour 0
  EXPECT_EQ(row(keen, 2), "GGGG06eeee20GGGG");
  EXPECT_EQ(row(keen, 5), "GG0e28e28f9f0GGG");
  EXPECT_EQ(row(keen, 23), "GGGGG0f77777780G");
}

TEST(LatchArchive, MissingFilesOfTheGameAreLogged) {
  std::string game = testing::GameDataDir();
  if (game.empty()) GTEST_SKIP() << "shareware game data not found";
  testing::TempDir dir;
  // With only the head in place, ReadAll must log one error for each data file and still finish.
  std::filesystem::copy_file(game + "/EGAHEAD.CK1", dir.File("EGAHEAD.CK1"));
  testing::LogCapture log;
  TVorticonGraphicsReader reader;
  reader.ReadAll(dir.Path() + "/", ".CK1");
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                             "ERROR: EGALATCH.CK1 is missing or cannot be read: its images stay blank.",
                             "ERROR: EGASPRIT.CK1 is missing or cannot be read: its images stay blank."}));
  EXPECT_EQ(reader.NumTiles, 611) << "the head is read all the same";
}

TEST(LatchArchive, ExportAllWritesThePNGFiles) {
  std::string game = testing::GameDataDir();
  if (game.empty()) GTEST_SKIP() << "shareware game data not found";
  testing::TempDir out;
  testing::LogCapture log;
  TVorticonGraphicsReader reader;
  reader.ReadAll(game + "/", ".CK1");
  EXPECT_EQ(reader.ExportAll(out.Path()), 0);
  EXPECT_TRUE(log.Lines().empty()) << log.Text();
  std::vector<std::string> files = ListDirectory(out.Path());
  EXPECT_EQ(files.size(), 1u + 1 + 18 + 119);
  // The checks by position rely on ListDirectory giving sorted names: FONT, then PIC, SPR and
  // TILES.
  EXPECT_EQ(files.front(), "FONT.PNG");
  EXPECT_EQ(files[1], "PIC0000_TITLE.PNG");
  EXPECT_EQ(files.back(), "TILES.PNG");

  // 611 tiles = 47 rows of 13.
  BitmapPtr tiles = LoadPNG(out.File("TILES.PNG"));
  ASSERT_NE(tiles, nullptr);
  EXPECT_EQ(tiles->fWidth, 208);
  EXPECT_EQ(tiles->fHeight, 752);
  // Tile 200 is in row 15, column 5; its first row reads f8069999999c9f80.
  EXPECT_EQ(tiles->fPixels[static_cast<size_t>(15 * 16 * 208 + 5 * 16 + 3)], 6);
  EXPECT_EQ((*tiles->fColorTable)[6], 0xFFAA5500u);

  BitmapPtr keen = LoadPNG(out.File("SPR0000_KEENWALKR1.PNG"));
  ASSERT_NE(keen, nullptr);
  EXPECT_EQ(keen->fPixels[0], 16);
  EXPECT_EQ((*keen->fColorTable)[16] >> 24, 0u) << "the sprite is written with its transparency";
}

TEST(LatchArchive, ExportAllLogsAFileItCannotWriteWithTheReason) {
  testing::TempDir dir;
  testing::LogCapture log;
  TSlordaxGraphicsReader reader;
  // With no latch planes and no sprites the tileset is the one file to export, so exactly one
  // failure is expected.
  reader.NumTiles = 1;
  std::vector<std::string> reasons;
  // The callback receives the same reason that ends the log line, so a caller can show it without
  // reading the log.
  reader.OnFileExported = [&](const std::string&, bool, const std::string& reason) {
    reasons.push_back(reason);
  };
  reader.ExportAll(dir.File("missing-folder"));
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"ERROR: Couldn't write " + dir.File("missing-folder") +
                                                   "/TILES.PNG: No such file or directory"}));
  EXPECT_EQ(reasons, std::vector<std::string>{"No such file or directory"});
}

}  // namespace
}  // namespace zentrova
