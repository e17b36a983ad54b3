/*
 * Checks the writing side: building an archive from images, replacing images in one, and putting
 * out its head, latch and sprite files. Written turns an archive into the bytes of the three files
 * and Read parses them again, so results can be compared as pixels or byte for byte. SmallSet
 * supplies a small archive whose sizes the expected numbers depend on, and OddHead a head with
 * bytes that no field accounts for. Two rules are tested throughout: what no edit touched comes
 * back unchanged, and a refused edit or write leaves archive and folder as they were.
 */
#include "graphics/latch_archive_writer.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "graphics/latch_archive.hpp"
#include "graphics/palettes.hpp"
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
using testing::WrittenBytes;

// A bitmap whose pixel i is value(i).
BitmapPtr Pattern(int32_t width, int32_t height, uint8_t (*value)(size_t)) {
  BitmapPtr bitmap = CreateBitmap(width, height, EGAPalette(), 0);
  // The pixels are numbered row by row from the top left. The value is a plain function pointer,
  // so only lambdas without captures can be passed.
  for (size_t i = 0; i < bitmap->fPixels.size(); ++i) bitmap->fPixels[i] = value(i);
  return bitmap;
}

// 7 and 16 share no factor, so each run of 16 pixels holds all 16 colours, and i / 16 starts the
// next run one colour further: pixel 0 is 0, pixel 16 is (112 + 1) % 16 = 1. Rows that change
// places would therefore show.
uint8_t Colours(size_t i) {
  return static_cast<uint8_t>((i * 7 + i / 16) % 16);
}
// Runs over 0 to 31, so the mask bit, worth 16, is set in some pixels and clear in others: pixel 3
// is 15, pixel 4 is 20, that is 16 + 4.
uint8_t MaskedColours(size_t i) {
  return static_cast<uint8_t>((i * 5 + i / 8) % 32);
}

// Two glyphs, three tiles, three pictures (one with an eight-letter name) and two sprites of odd sizes.
TLatchArchiveSet SmallSet(bool compressed) {
  // Bytes in each plane: the font takes 2 * 8 = 16, the tiles 3 * 32 = 96 and the pictures 8, 3
  // and 2, together 125; the sprites take 3 and 15, together 18. The tests below count on these
  // numbers, so a changed size here means changing them too.
  TLatchArchiveSet set;
  set.Font = Pattern(8, 16, Colours);
  set.Tiles = Pattern(16, 48, [](size_t i) { return static_cast<uint8_t>(15 - Colours(i)); });
  // EIGHTCHR and TWELVELETTER fill their name fields of 8 and 12 bytes, which leaves no room for a
  // closing zero, and the last picture has no name at all.
  set.Pictures = {{"TITLE", Pattern(16, 4, Colours)},
                  {"EIGHTCHR", Pattern(8, 3, Colours)},
                  {"", Pattern(8, 2, [](size_t i) { return static_cast<uint8_t>(i % 16); })}};
  set.Sprites = {{"WALKER", Pattern(8, 3, MaskedColours)}, {"TWELVELETTER", Pattern(24, 5, MaskedColours)}};
  set.Compressed = compressed;
  return set;
}

// The three files in the order EGAHEAD, EGALATCH, EGASPRIT. The defaulted comparison covers all
// their bytes at once.
struct Files {
  Bytes head, latch, sprites;
  bool operator==(const Files&) const = default;
};

// Calls the three stream writers directly, without the folders and backups of WriteLatchArchives.
// The archive is const, so it can be written again and again, as the before and after checks do.
Files Written(const TSlordaxGraphicsReader& archive) {
  return {WrittenBytes([&](TStream& out) { WriteLatchHeader(archive, out); }),
          WrittenBytes([&](TStream& out) { WriteLatchPlanes(archive, out); }),
          WrittenBytes([&](TStream& out) { WriteSpritePlanes(archive, out); })};
}

// The head goes first because the other two calls need its plane sizes and compression. The
// Vorticon reader serves both layouts: archives made from SmallSet have tiles in the first pair
// and so are read as plain.
TVorticonGraphicsReader Read(const Files& files) {
  TVorticonGraphicsReader reader;
  reader.ReadHeader(BytesStream(files.head));
  reader.ReadLatch(BytesStream(files.latch));
  reader.ReadSprites(BytesStream(files.sprites));
  return reader;
}

// The positions at which two files differ.
std::set<size_t> Differences(const Bytes& a, const Bytes& b) {
  std::set<size_t> at;
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    // The length checks come before the vectors are indexed. A position past the end of the
    // shorter file counts as a difference, so a change of length shows as well.
    if (i >= a.size() || i >= b.size() || a[i] != b[i]) at.insert(i);
  }
  return at;
}

TEST(LatchArchiveWriter, ANewArchiveReadsBackAsMade) {
  for (bool compressed : {true, false}) {
    SCOPED_TRACE(compressed ? "compressed" : "plain");
    testing::LogCapture log;
    const TLatchArchiveSet set = SmallSet(compressed);
    TVorticonGraphicsReader reader = Read(Written(NewLatchArchive(set)));
    EXPECT_EQ(reader.Compression != 0, compressed);
    ASSERT_EQ(reader.NumFont, 2);
    ASSERT_EQ(reader.NumTiles, 3);
    ASSERT_EQ(reader.NumPics, 3);
    ASSERT_EQ(reader.NumSprites, 2);
    EXPECT_EQ(reader.GetFontBM()->fPixels, set.Font->fPixels);
    EXPECT_EQ(reader.GetTileBM()->fPixels, set.Tiles->fPixels);
    for (uint16_t i = 0; i < 3; ++i) {
      EXPECT_EQ(reader.PicEntries[i].Name, set.Pictures[i].Name);
      EXPECT_EQ(reader.GetPicBM(i)->fWidth, set.Pictures[i].Image->fWidth);
      EXPECT_EQ(reader.GetPicBM(i)->fPixels, set.Pictures[i].Image->fPixels);
    }
    for (uint16_t i = 0; i < 2; ++i) {
      EXPECT_EQ(reader.SpriteEntries[i].Name, set.Sprites[i].Name);
      EXPECT_EQ(reader.GetSpriteBM(i)->fWidth, set.Sprites[i].Image->fWidth);
      EXPECT_EQ(reader.GetSpriteBM(i)->fPixels, set.Sprites[i].Image->fPixels);
      ASSERT_EQ(reader.SpriteEntries[i].Shifts.size(), 3u);
      // A shifted entry is one byte wider than the sprite itself: 2 for WALKER and 4 for
      // TWELVELETTER.
      EXPECT_EQ(reader.SpriteEntries[i].Shifts[2].Width, reader.SpriteEntries[i].Width + 1);
    }
    // Images one after the other, as in the game's own files: the second sprite at byte 3.
    EXPECT_EQ(reader.TilesOff, 16);
    EXPECT_EQ(reader.PicsOff, 16 + 96);
    // Offsets count from the start of their group. The third picture comes 8 + 3 bytes after
    // PicsOff, so at byte 112 + 11 = 123 of a plane.
    EXPECT_EQ(reader.PicEntries[2].Offset, 8 + 3);
    EXPECT_EQ(reader.SpriteEntries[1].Offset, 3);
    EXPECT_EQ(reader.LatchPlaneSize, 16 + 96 + 8 + 3 + 2);
    EXPECT_EQ(reader.SpritePlaneSize, 3 + 15);
    EXPECT_EQ(reader.LatchData.size(), 4u * reader.LatchPlaneSize);
    EXPECT_EQ(reader.SpriteData.size(), 5u * reader.SpritePlaneSize);
    EXPECT_EQ(log.Text(), "") << "nothing to complain about";
  }
}

TEST(LatchArchiveWriter, ExactBytesOfATinyArchive) {
  TLatchArchiveSet set;
  // Colour 9 is 1 + 8. With all 256 pixels alike, the tile's 32 bytes are 0xFF in those two planes
  // and 0 in the others.
  set.Tiles = CreateBitmap(16, 16, nullptr, 9);  // planes 0 and 3
  set.Pictures = {{"P", CreateBitmap(8, 1, nullptr, 0)}};
  // 6 is 2 + 4, and the leftmost pixel is the top bit of its byte, 0x80.
  set.Pictures[0].Image->fPixels[0] = 6;  // planes 1 and 2, leftmost pixel
  set.Sprites = {{"S", CreateBitmap(8, 1, nullptr, 16)}};
  set.Sprites[0].Image->fPixels[0] = 16 + 5;  // planes 0, 2 and the mask
  set.Compressed = false;

  // The expected head is written out by hand, so a mistake shared by reader and writer would still
  // show. What is not set here has to be 0, such as the font fields at 16 and 18 and the picture's
  // offset at 52.
  Bytes head;
  Put32(head, 0, 32 + 1);  // latch plane: the tile, then the picture
  Put32(head, 4, 1);       // sprite plane
  Put32(head, 8, 48);      // picture table
  Put32(head, 12, 64);     // sprite table
  Put16(head, 28, 1);      // one tile, at 0 after no font
  Put16(head, 34, 1);      // one picture, after the tile
  Put32(head, 36, 32);
  Put16(head, 40, 1);  // one sprite at 0; stored plainly
  Put16(head, 48, 1);  // width in bytes, height, offset, name
  Put16(head, 50, 1);
  PutText(head, 56, "P");
  for (size_t shift = 0; shift < 4; ++shift) {
    // Entry 0 is the sprite itself and 1 to 3 are its shifted forms, 32 bytes each.
    const size_t at = 64 + 32 * shift;
    Put16(head, at, shift == 0 ? 1 : 2);  // the shifted entries are a byte wider, at offset 0
    Put16(head, at + 2, 1);
    // The hit box is four words from byte 8 on. In an image of 8 by 1 pixels the last one is at
    // (7, 0), so right is 7 * 256 = 1792, and the shifted entries have the same box.
    Put16(head, at + 12, 7 << 8);  // hit box: left 0, top 0, right 7, bottom 0, in 1/256 pixels
    PutText(head, at + 16, "S");
    // Writing the zero takes the entry to its full 32 bytes; after the last one the head is 192
    // bytes long.
    Put32(head, at + 28, 0);  // handle
  }
  // Each plane has 33 bytes, 32 of tile and 1 of picture. The picture's byte is the last of its
  // plane: 33 + 32 = 65 in plane 1 and 66 + 32 = 98 in plane 2.
  Bytes latch(4 * 33, 0);
  std::fill_n(latch.begin(), 32, 0xFF);
  std::fill_n(latch.begin() + 3 * 33, 32, 0xFF);
  latch[33 + 32] = 0x80;
  latch[2 * 33 + 32] = 0x80;
  // Five sprite planes of one byte: colour 5 sets the top bit in planes 0 and 2, and all eight
  // pixels have the mask bit.
  const Files expected{head, latch, {0x80, 0, 0x80, 0, 0xFF}};
  EXPECT_EQ(Written(NewLatchArchive(set)), expected);

  set.Compressed = true;
  const Files compressed = Written(NewLatchArchive(set));
  EXPECT_EQ(compressed.head[46], 3) << "compressed, as the game's head says";
  // The four planes are packed as one stream, with the encoder's default coding.
  EXPECT_EQ(compressed.latch, testing::CompressedLZW(latch));
}

// A head of the Vorticon variant with something in every byte the reader passes over: the six
// unknown bytes, the unused first tile pair, bytes before and after the tables, a name's bytes after
// its end, an offset whose low part overlaps its paragraph part, shift entries that differ.
Bytes OddHead(uint16_t compression) {
  // The fields run to 54, a gap to 60, one picture entry to 76 and one sprite record to 204. Eight
  // more bytes follow, 212 in all.
  Bytes b;
  Put32(b, 0, 6);   // latch plane
  Put32(b, 4, 2);   // sprite plane
  Put32(b, 8, 60);  // picture table, after 6 bytes no field holds
  Put32(b, 12, 76);
  Put16(b, 16, 0);
  Put32(b, 18, 0);
  PutText(b, 22, "\x01\x02\x03\x04\x05\x06");
  // The count of 0 sends the Vorticon reader to the second pair. The offset beside it then belongs
  // to no field, so its value can come back only from the stored head.
  Put16(b, 28, 0);  // first tile pair: count 0, offset unused
  Put32(b, 30, 0xDEAD);
  Put16(b, 34, 0);  // the pair that counts
  Put32(b, 36, 0);
  Put16(b, 40, 1);
  Put32(b, 42, 0);
  Put16(b, 46, 1);
  Put32(b, 48, 0);
  Put16(b, 52, compression);
  PutText(b, 54, "gap!!!");
  Put16(b, 60, 1);
  Put16(b, 62, 2);
  Put32(b, 64, 3);
  // The explicit length keeps the zeros inside the text; from the bare literal the string would
  // end after AB. The name read is AB, so xyz survives in the stored bytes alone.
  PutText(b, 68, std::string("AB\0xyz\0\0", 8));
  for (size_t shift = 0; shift < 4; ++shift) {
    const size_t at = 76 + 32 * shift;
    Put16(b, at, static_cast<uint32_t>(7 + shift));
    Put16(b, at + 2, 1);
    // 0x35 could as well be stored as 5 with paragraph 3. The offset alone does not give these
    // bytes back, so an untouched entry has to keep its own split.
    Put16(b, at + 4, 0x25);  // low part 0x25 OR paragraph 1 << 4: offset 0x35
    Put16(b, at + 6, 1);
    Put32(b, at + 8, 0x11223344);
    // Width, hit box and handle differ from entry to entry, so shifted entries rebuilt from the
    // first one would not match.
    Put32(b, at + 12, static_cast<uint32_t>(0x55667788 + shift));
    PutText(b, at + 16, std::string("NAME\0\x7F", 6));
    Put32(b, at + 28, static_cast<uint32_t>(-1 - static_cast<int>(shift)));
  }
  PutText(b, 76 + 128, "TRAILER!");
  return b;
}

TEST(LatchArchiveWriter, WhatWasReadIsWrittenBackByteForByte) {
  // These 24 bytes are four planes of 6, and the 10 below are five planes of 2, the sizes OddHead
  // states.
  const Bytes latchPlanes = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                             13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
  const Bytes spritePlanes = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9};
  const Bytes after = {0, 0, 0};
  auto concat = [](Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  struct Case {
    const char* name;
    Files files;
  };
  // Each case adds something the fields do not tell: bytes after the data, a latch file that stops
  // at 9 of 24 bytes, or longer codes. The lengths 13 and 14 differ on purpose, as the coding has
  // to be remembered for each data file by itself.
  const Case cases[] = {
      {"plain, bytes after the latch planes", {OddHead(0), concat(latchPlanes, after), spritePlanes}},
      {"plain, a latch file shorter than its planes",
       {OddHead(0), Bytes(latchPlanes.begin(), latchPlanes.begin() + 9), spritePlanes}},
      {"compressed, bytes after the end code",
       {OddHead(1), concat(testing::CompressedLZW(latchPlanes), after),
        testing::CompressedLZW(spritePlanes)}},
      {"compressed at 13 bits",
       {OddHead(1), testing::CompressedLZW(latchPlanes, {13, false}),
        testing::CompressedLZW(spritePlanes, {14, false})}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::LogCapture log;
    const TVorticonGraphicsReader reader = Read(c.files);
    ASSERT_EQ(reader.Stored.HeadLayout, TLatchHeadLayout::SecondTilePair);
    ASSERT_EQ(reader.NumSprites, 1);
    // Byte 53 lies far outside the 2-byte sprite plane. Writing accepts that, because without an
    // edit nothing has to be moved.
    EXPECT_EQ(reader.SpriteEntries[0].Offset, 0x35);
    EXPECT_EQ(Written(reader), c.files);
    // Written again from what it wrote: still the same.
    EXPECT_EQ(Written(Read(Written(reader))), c.files);
  }
}

// Three pictures and two sprites made new; what changes when an image changes size.
TEST(LatchArchiveWriter, AChangedSizeMovesWhatFollowsAndNothingElse) {
  const TSlordaxGraphicsReader original = NewLatchArchive(SmallSet(false));
  const Files before = Written(original);
  // The edits go into a copy, since the second half of the test starts from the original again.
  TSlordaxGraphicsReader archive = original;
  const BitmapPtr wider = Pattern(24, 4, Colours);         // 12 bytes a plane instead of 8
  const BitmapPtr taller = Pattern(16, 5, MaskedColours);  // 10 bytes instead of 3
  // Pictures and sprites are keyed by index. What has no key, and a font or tileset left unset,
  // stays as it is.
  TLatchArchiveEdits edits;
  edits.Pictures[0] = wider;
  edits.Sprites[0] = taller;
  ApplyLatchEdits(archive, edits);
  const Files after = Written(archive);

  // Byte positions in the head. Picture entries start at 48, 64 and 80, sprite records at 96 and
  // 224, each with width at 0, height at 2 and offset at 4. One byte differs in each field because
  // the values stay below 256. The hit box of sprite 0, at 104, is not listed: it keeps its values
  // when the image grows.
  const std::set<size_t> changed = {
      0,                       // latch plane size: 125 + 4
      4,                       // sprite plane size: 18 + 7
      48,                      // picture 0: 3 bytes wide
      64 + 4,                  // picture 1: offset 8 + 4
      80 + 4,                  // picture 2: offset 11 + 4
      96,      128, 160, 192,  // sprite 0 and its shifted entries: 2 and 3 bytes wide
      98,      130, 162, 194,  // 5 rows
      224 + 4,                 // sprite 1: offset 3 + 7, in the low part
  };
  EXPECT_EQ(Differences(before.head, after.head), changed);

  // The images after the resized ones have moved within the planes, so they are compared as pixels
  // through one reader for the new files and one for the old.
  TVorticonGraphicsReader reader = Read(after);
  TVorticonGraphicsReader was = Read(before);
  EXPECT_EQ(reader.GetPicBM(0)->fPixels, wider->fPixels);
  EXPECT_EQ(reader.GetPicBM(1)->fPixels, was.GetPicBM(1)->fPixels);
  EXPECT_EQ(reader.GetPicBM(2)->fPixels, was.GetPicBM(2)->fPixels);
  EXPECT_EQ(reader.GetSpriteBM(0)->fPixels, taller->fPixels);
  EXPECT_EQ(reader.GetSpriteBM(1)->fPixels, was.GetSpriteBM(1)->fPixels);
  EXPECT_EQ(reader.GetTileBM()->fPixels, was.GetTileBM()->fPixels);
  // 16 pixels are 2 bytes, and the shifted entries keep their extra byte, which makes 3.
  EXPECT_EQ(reader.SpriteEntries[0].Shifts[0].Width, 3);
  EXPECT_EQ(reader.SpriteEntries[0].Shifts[0].Height, 5);

  // One more row of tiles: the tile count follows and the pictures move, their offsets kept.
  TSlordaxGraphicsReader grown = original;
  TLatchArchiveEdits more;
  // 64 rows are four tiles instead of three, 32 bytes more in each plane.
  more.Tiles = Pattern(16, 64, Colours);
  ApplyLatchEdits(grown, more);
  EXPECT_EQ(grown.NumTiles, 4);
  EXPECT_EQ(grown.PicsOff, original.PicsOff + 32);
  EXPECT_EQ(grown.PicEntries[2].Offset, original.PicEntries[2].Offset);
  // Only the plane size at 0 (125 + 32), the tile count at 28 and PicsOff at 36 (112 + 32) change.
  // Picture offsets count from PicsOff, so their entries can stay.
  EXPECT_EQ(Differences(before.head, Written(grown).head), (std::set<size_t>{0, 28, 36}));
  TVorticonGraphicsReader tiled = Read(Written(grown));
  EXPECT_EQ(tiled.GetTileBM()->fPixels, more.Tiles->fPixels);
  EXPECT_EQ(tiled.GetPicBM(2)->fPixels, was.GetPicBM(2)->fPixels);
  EXPECT_EQ(tiled.GetFontBM()->fPixels, was.GetFontBM()->fPixels);
}

TEST(LatchArchiveWriter, RefusesWhatTheFormatCannotHold) {
  // The exception names the offending image by kind and index; None and 0 mean that the total is
  // too large, not one image.
  struct Case {
    const char* name;
    void (*edit)(TLatchArchiveEdits&);
    TLatchImageKind kind;
    uint16_t index;
    const char* message;
  };
  // The large cases differ in which limit they meet. 4096 tiles fail on the tileset's own limit,
  // before the plane total is looked at; 2048 tiles pass it and need 65536 + 16 + 13 = 65565
  // bytes. A sprite of 257 * 256 bytes is too large alone, while one of 256 * 256 fills a plane
  // exactly and fails only with the 15 bytes of the other sprite.
  const Case cases[] = {
      {"picture 12 wide", [](TLatchArchiveEdits& e) { e.Pictures[1] = CreateBitmap(12, 4, nullptr, 0); },
       TLatchImageKind::Picture, 1, "picture 1 (EIGHTCHR) is 12 pixels wide, which is no multiple of 8"},
      {"empty picture", [](TLatchArchiveEdits& e) { e.Pictures[0] = CreateBitmap(0, 0, nullptr, 0); },
       TLatchImageKind::Picture, 0, "picture 0 (TITLE) is empty"},
      {"picture colour 16",
       [](TLatchArchiveEdits& e) {
         e.Pictures[2] = CreateBitmap(8, 2, nullptr, 15);
         // Pixel 13 of a picture 8 wide is at x = 5, y = 1. The message has no name in brackets
         // because picture 2 has none.
         e.Pictures[2]->fPixels[13] = 16;
       },
       TLatchImageKind::Picture, 2, "picture 2 has colour 16 at (5, 1); the format holds 0 to 15"},
      {"sprite colour 32",
       [](TLatchArchiveEdits& e) {
         // A sprite pixel has five bits, four of colour and one of mask, so 31 is the highest
         // value and 32 the first one refused.
         e.Sprites[1] = CreateBitmap(8, 2, nullptr, 31);
         e.Sprites[1]->fPixels[0] = 32;
       },
       TLatchImageKind::Sprite, 1,
       "sprite 1 (TWELVELETTER) has colour 32 at (0, 0); the format holds 0 to 31"},
      {"a picture the archive has not",
       [](TLatchArchiveEdits& e) { e.Pictures[3] = CreateBitmap(8, 1, nullptr, 0); },
       TLatchImageKind::Picture, 3, "picture 3 is not in the archive"},
      {"tiles 8 wide", [](TLatchArchiveEdits& e) { e.Tiles = CreateBitmap(8, 16, nullptr, 0); },
       TLatchImageKind::Tiles, 0, "the tileset is no column of 16 x 16 cells"},
      {"tiles cut off", [](TLatchArchiveEdits& e) { e.Tiles = CreateBitmap(16, 20, nullptr, 0); },
       TLatchImageKind::Tiles, 0, "the tileset is no column of 16 x 16 cells"},
      {"more tiles than the reader's bitmap holds",
       [](TLatchArchiveEdits& e) { e.Tiles = CreateBitmap(16, 16 * 4096, nullptr, 0); },
       TLatchImageKind::Tiles, 0, "the tileset is too large for its table"},
      {"font 16 wide", [](TLatchArchiveEdits& e) { e.Font = CreateBitmap(16, 8, nullptr, 0); },
       TLatchImageKind::Font, 0, "the font is no column of 8 x 8 cells"},
      {"latch beyond 64 KiB",
       [](TLatchArchiveEdits& e) { e.Tiles = CreateBitmap(16, 16 * 2048, nullptr, 0); },
       TLatchImageKind::None, 0,
       "the latch images would take 65565 bytes of each plane, more than the 65536 of an EGA plane"},
      {"a sprite larger than a plane",
       [](TLatchArchiveEdits& e) { e.Sprites[0] = CreateBitmap(8 * 257, 256, nullptr, 0); },
       TLatchImageKind::Sprite, 0, "sprite 0 (WALKER) is larger than an EGA plane"},
      {"sprites beyond 64 KiB",
       [](TLatchArchiveEdits& e) { e.Sprites[0] = CreateBitmap(8 * 256, 256, nullptr, 0); },
       TLatchImageKind::None, 0,
       "the sprite images would take 65551 bytes of each plane, more than the 65536 of an EGA plane"},
  };
  const TSlordaxGraphicsReader original = NewLatchArchive(SmallSet(true));
  const Files before = Written(original);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh copy, so an edit that went through by mistake could not affect the
    // next case.
    TSlordaxGraphicsReader archive = original;
    TLatchArchiveEdits edits;
    // The case's own edit comes after this one, so the empty picture, which also has index 0,
    // takes its place.
    edits.Pictures[0] = Pattern(16, 4, Colours);  // a good edit beside the bad one goes in neither
    c.edit(edits);
    try {
      ApplyLatchEdits(archive, edits);
      // Reached only when nothing was thrown; without it, a check that no longer refuses would go
      // unnoticed.
      ADD_FAILURE() << "no error";
    } catch (const LatchArchiveError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
      EXPECT_EQ(e.Kind(), c.kind);
      EXPECT_EQ(e.Index(), c.index);
    }
    // Comparing the written files covers fields, tables and planes together, so an edit applied
    // halfway would show.
    EXPECT_EQ(Written(archive), before) << "the archive is as it was";
  }
}

// Archives as a damaged head describes them: images that overlap or lie outside their planes.
TEST(LatchArchiveWriter, RefusesEditsADamagedArchiveCannotTake) {
  struct Case {
    const char* name;
    void (*damage)(TSlordaxGraphicsReader&);
    uint16_t picture;  // replaced by a picture of 24 x 4, the first one's size being 16 x 4
    const char* message;
  };
  // A resize moves the images behind it, which works only if each has bytes of its own inside the
  // planes. Offset 4 puts picture 1 inside bytes 0 to 7 of picture 0, offset 1000 is past the 125
  // bytes of a plane, and 70000 is more than the 65536 an EGA plane holds.
  const Case cases[] = {
      {"pictures sharing bytes, one of them resized",
       [](TSlordaxGraphicsReader& a) { a.PicEntries[1].Offset = a.PicEntries[0].Offset + 4; }, 0,
       "picture 1 (EIGHTCHR) shares bytes of the latch planes with picture 0 (TITLE), so no image there can "
       "change its size"},
      {"a picture beyond the planes, another resized",
       [](TSlordaxGraphicsReader& a) { a.PicEntries[2].Offset = 1000; }, 0,
       "picture 2 lies outside the latch planes, so no image there can change its size"},
      {"a picture beyond the planes replaced",
       [](TSlordaxGraphicsReader& a) {
         a.PicEntries[2].Offset = 1000;
         // 3 bytes by 4 rows is the size of the 24 x 4 replacement. No resize is involved, so it
         // is the picture's own position that gets refused, with a shorter message.
         a.PicEntries[2].Width = 3;
         a.PicEntries[2].Height = 4;
       },
       2, "picture 2 lies outside the latch planes"},
      {"planes larger than EGA's", [](TSlordaxGraphicsReader& a) { a.LatchPlaneSize = 70000; }, 0,
       "the latch planes are said to take 70000 bytes each, which no EGA plane holds, so no image in them "
       "can "
       "be replaced"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TSlordaxGraphicsReader archive = NewLatchArchive(SmallSet(false));
    c.damage(archive);
    // Taken after the damage: such an archive can still be written, and the refused edit must not
    // change what comes out.
    const Files before = Written(archive);
    TLatchArchiveEdits edits;
    edits.Pictures[c.picture] = Pattern(24, 4, Colours);
    try {
      ApplyLatchEdits(archive, edits);
      ADD_FAILURE() << "no error";
    } catch (const LatchArchiveError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    EXPECT_EQ(Written(archive), before);
  }
}

TEST(LatchArchiveWriter, RefusesNewArchivesTheFormatCannotHold) {
  struct Case {
    const char* name;
    void (*change)(TLatchArchiveSet&);
    // A std::string, so that the comparison with what() is one of text; two char pointers would be
    // compared by address.
    std::string message;
  };
  // Names of 9 and 13 characters are one longer than their fields. A zero inside a name would end
  // it early when it is read back, so it is refused too, and the message shows it as a question
  // mark.
  const Case cases[] = {
      {"no tiles", [](TLatchArchiveSet& s) { s.Tiles = nullptr; }, "the tileset is missing"},
      {"picture name of 9", [](TLatchArchiveSet& s) { s.Pictures[0].Name = "NINELETRS"; },
       "picture 0 (NINELETRS) has a name longer than the 8 characters its entry holds"},
      {"sprite name of 13", [](TLatchArchiveSet& s) { s.Sprites[1].Name = "THIRTEENCHARS"; },
       "sprite 1 (THIRTEENCHARS) has a name longer than the 12 characters its entry holds"},
      {"a zero in a name", [](TLatchArchiveSet& s) { s.Sprites[0].Name = std::string("A\0B", 3); },
       "sprite 0 (A?B) has a zero byte in its name"},
      {"sprite 12 wide", [](TLatchArchiveSet& s) { s.Sprites[0].Image = CreateBitmap(12, 1, nullptr, 0); },
       "sprite 0 (WALKER) is 12 pixels wide, which is no multiple of 8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TLatchArchiveSet set = SmallSet(true);
    c.change(set);
    try {
      // The result is dropped because the call is expected to throw before it returns one.
      NewLatchArchive(set);
      ADD_FAILURE() << "no error";
    } catch (const LatchArchiveError& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
}

TEST(LatchArchiveWriter, AnArchiveThatCannotBeWrittenLeavesNoFile) {
  struct Case {
    const char* name;
    void (*change)(TSlordaxGraphicsReader&);
    const char* message;
  };
  // Each change sets members directly, past the checks of NewLatchArchive and ApplyLatchEdits, so
  // the writer has to find the fault by itself. A picture table at 40 would lie over the 48 bytes
  // of fields, and Shifts already holds the three entries that follow the sprite's own.
  const Case cases[] = {
      {"another family's head",
       [](TSlordaxGraphicsReader& a) { a.Stored.HeadLayout = TLatchHeadLayout::Foreign; },
       "the archive's head is of a layout this writer does not know"},
      {"a table over the fields", [](TSlordaxGraphicsReader& a) { a.PicEntryStart = 40; },
       "the picture and sprite tables would overlap each other or the head's fields"},
      {"a count the table does not hold", [](TSlordaxGraphicsReader& a) { a.NumPics = 4; },
       "the archive counts 4 pictures and 2 sprites but its tables hold 3 and 2"},
      {"a fifth shift entry",
       [](TSlordaxGraphicsReader& a) { a.SpriteEntries[1].Shifts.push_back(a.SpriteEntries[1].Shifts[0]); },
       "sprite 1 (TWELVELETTER) has more shifted entries than the 3 its record holds"},
      {"an offset below the sprites' base", [](TSlordaxGraphicsReader& a) { a.SpriteEntries[1].Offset = -1; },
       "sprite 1 (TWELVELETTER) has an offset its entry cannot hold"},
  };
  testing::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TSlordaxGraphicsReader archive = NewLatchArchive(SmallSet(true));
    c.change(archive);
    try {
      WriteLatchArchives(archive, dir.Path() + "/", ".CK1");
      ADD_FAILURE() << "no error";
    } catch (const LatchArchiveError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    // The cases share one folder, so it has to be empty after each refusal: the checks come before
    // the first file is opened.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
  }

  TSlordaxGraphicsReader archive = NewLatchArchive(SmallSet(true));
  try {
    // The archive is valid this time; it is the folder that does not exist. The head is the file
    // named in the error.
    WriteLatchArchives(archive, dir.Path() + "/missing/", ".CK1");
    ADD_FAILURE() << "no error";
  } catch (const FileWriteError& e) {
    EXPECT_EQ(e.Path(), dir.Path() + "/missing/EGAHEAD.CK1");
  }
  WriteLatchArchives(archive, dir.Path() + "/", ".CK1");
  EXPECT_EQ(Files({dir.Read("EGAHEAD.CK1"), dir.Read("EGALATCH.CK1"), dir.Read("EGASPRIT.CK1")}),
            Written(archive));
}

TEST(LatchArchiveWriter, ReplacesTheFilesUnderTheCaseTheirNamesHaveAndKeepsBackups) {
  testing::TempDir dir;
  // Head and sprite file exist under other spellings and the latch file is missing. Only the
  // sprite file has a backup already, so it alone stands in the way of TBackup::Keep.
  dir.Write("egahead.ck1", std::string("old head"));
  dir.Write("EgaSprit.ck1", std::string("old sprites"));
  dir.Write("EgaSprit.ck1.bak", std::string("older sprites"));
  TSlordaxGraphicsReader archive = NewLatchArchive(SmallSet(true));
  EXPECT_THROW(WriteLatchArchives(archive, dir.Path() + "/", ".CK1", TBackup::Keep), FileWriteError);
  // The head has no older backup to lose, yet it is untouched as well: the backups are checked for
  // all the files before the first one is replaced.
  EXPECT_EQ(dir.Read("egahead.ck1"), Bytes({'o', 'l', 'd', ' ', 'h', 'e', 'a', 'd'}));
  EXPECT_FALSE(std::filesystem::exists(dir.File("EGALATCH.CK1")))
      << "nothing is written while a backup would be lost";

  WriteLatchArchives(archive, dir.Path() + "/", ".CK1", TBackup::Overwrite);
  // Existing files keep their spelling, while the one that was missing gets the upper-case name.
  EXPECT_EQ(Files({dir.Read("egahead.ck1"), dir.Read("EGALATCH.CK1"), dir.Read("EgaSprit.ck1")}),
            Written(archive));
  // Overwrite still makes backups; it differs from Keep in letting an older one be replaced.
  EXPECT_EQ(dir.Read("egahead.ck1.bak"), Bytes({'o', 'l', 'd', ' ', 'h', 'e', 'a', 'd'}));
  // This holds where the file system tells upper from lower case; elsewhere both spellings name
  // the same file.
  EXPECT_FALSE(std::filesystem::exists(dir.File("EGAHEAD.CK1")));
}

// Binary mode matters on platforms that translate line ends in text mode. A file that cannot be
// opened gives an empty result.
Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

TEST(LatchArchiveWriter, TheSharewareGameComesBackByteForByte) {
  const std::string game = testing::GameDataDir();
  if (game.empty()) GTEST_SKIP() << "shareware game data not found";
  const Files files{ReadFile(game + "/EGAHEAD.CK1"), ReadFile(game + "/EGALATCH.CK1"),
                    ReadFile(game + "/EGASPRIT.CK1")};
  TVorticonGraphicsReader reader;
  reader.ReadAll(game + "/", ".CK1");
  EXPECT_EQ(Written(reader), files);

  // Every image put back as the reader gives it out: still the game's own files.
  TLatchArchiveEdits edits;
  // The sizes are the same, so nothing moves. Each image goes from planes to pixels and back, and
  // both data files must still be packed into the same bytes.
  edits.Font = reader.GetFontBM();
  edits.Tiles = reader.GetTileBM();
  for (uint16_t i = 0; i < reader.NumPics; ++i) edits.Pictures[i] = reader.GetPicBM(i);
  for (uint16_t i = 0; i < reader.NumSprites; ++i) edits.Sprites[i] = reader.GetSpriteBM(i);
  ApplyLatchEdits(reader, edits);
  EXPECT_EQ(Written(reader), files);

  testing::TempDir out;
  WriteLatchArchives(reader, out.Path() + "/", ".CK1");
  EXPECT_EQ(out.Read("EGAHEAD.CK1"), files.head);
  EXPECT_EQ(out.Read("EGALATCH.CK1"), files.latch);
  EXPECT_EQ(out.Read("EGASPRIT.CK1"), files.sprites);
}

TEST(LatchArchiveWriter, AnEditedSharewarePictureReadsBackWithEverythingElseAsItWas) {
  const std::string game = testing::GameDataDir();
  if (game.empty()) GTEST_SKIP() << "shareware game data not found";
  TVorticonGraphicsReader original;
  original.ReadAll(game + "/", ".CK1");
  TVorticonGraphicsReader edited = original;
  TLatchArchiveEdits edits;
  edits.Pictures[3] = Pattern(40, 7, Colours);  // HIGHSCOR, 17 x 24 bytes before
  ApplyLatchEdits(edited, edits);
  // Capturing starts after the edit, so the empty log speaks for the reading of the new files.
  testing::LogCapture log;
  TVorticonGraphicsReader reader = Read(Written(edited));
  EXPECT_EQ(log.Text(), "");
  EXPECT_EQ(reader.GetPicBM(3)->fPixels, edits.Pictures[3]->fPixels);
  // The picture shrinks from 17 * 24 = 408 bytes a plane to 5 * 7 = 35, so each latch plane loses
  // 373 bytes and leaves no gap.
  EXPECT_EQ(reader.LatchPlaneSize, original.LatchPlaneSize + 5 * 7 - 17 * 24);
  for (uint16_t i = 0; i < original.NumPics; ++i) {
    if (i != 3) {
      EXPECT_EQ(reader.GetPicBM(i)->fPixels, original.GetPicBM(i)->fPixels) << i;
    }
  }
  EXPECT_EQ(reader.GetTileBM()->fPixels, original.GetTileBM()->fPixels);
  EXPECT_EQ(reader.GetFontBM()->fPixels, original.GetFontBM()->fPixels);
  for (uint16_t i = 0; i < original.NumSprites; ++i) {
    EXPECT_EQ(reader.GetSpriteBM(i)->fPixels, original.GetSpriteBM(i)->fPixels) << i;
  }
  // Sprites have a file of their own, which an edit of a latch picture must leave alone to the
  // last byte.
  EXPECT_EQ(Written(reader).sprites, Written(original).sprites);
}

}  // namespace
}  // namespace zentrova
