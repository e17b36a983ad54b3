/*
 * Writes small image sets as latch archives and checks them from two sides: read back through
 * TVorticonGraphicsReader, and byte by byte in the header and the planes. SmallSet builds a valid
 * set, which single tests then alter before handing it to WriteLatchArchives. Sets that do not fit
 * the format, and files that cannot be created, have to end in GameFileError.
 */
#include "tools/latch_archive_writer.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "graphics/latch_archive.hpp"
#include "graphics/palettes.hpp"
#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"

namespace zentrova {
namespace {

using Bytes = std::vector<uint8_t>;

// A bitmap whose pixel i is value(i).
BitmapPtr Pattern(int32_t width, int32_t height, uint8_t (*value)(size_t)) {
  BitmapPtr bitmap = CreateBitmap(width, height, EGAPalette(), 0);
  for (size_t i = 0; i < bitmap->fPixels.size(); ++i) bitmap->fPixels[i] = value(i);
  return bitmap;
}

// Values stay within 0 to 15, the range of four colour planes. The i / 16 term shifts the pattern
// from one run of 16 pixels to the next: pixel 0 is 0, pixel 16 is 113 % 16 = 1. Swapped rows
// therefore show up.
uint8_t Colours(size_t i) {
  return static_cast<uint8_t>((i * 7 + i / 16) % 16);
}
// Values reach 31 because sprites have a fifth plane, the mask, whose bit is worth 16.
uint8_t MaskedColours(size_t i) {
  return static_cast<uint8_t>((i * 5 + i / 8) % 32);
}

// Two glyphs, three tiles, two pictures (one with an eight-letter name) and two sprites of odd sizes,
// so that the second sprite has to start on the next paragraph.
TLatchArchiveSet SmallSet(bool compressed) {
  TLatchArchiveSet set;
  set.Font = Pattern(8, 16, Colours);
  // Inverted colours make the tiles differ from the font from the first pixel on, 15 against 0, so
  // data taken from the wrong section is noticed.
  set.Tiles = Pattern(16, 48, [](size_t i) { return static_cast<uint8_t>(15 - Colours(i)); });
  set.Pictures = {{"TITLE", Pattern(16, 4, Colours)}, {"EIGHTCHR", Pattern(8, 3, Colours)}};
  // TWELVELETTER has the longest length a sprite name may have, as EIGHTCHR has for pictures;
  // names one letter longer are refused in a later test.
  set.Sprites = {{"WALKER", Pattern(8, 3, MaskedColours)}, {"TWELVELETTER", Pattern(24, 5, MaskedColours)}};
  set.Compressed = compressed;
  return set;
}

class LatchArchiveWriterTest : public ::testing::Test {
 protected:
  std::string Dir() const { return dir.Path() + "/"; }
  testing::TempDir dir;
  testing::LogCapture log;
};

TEST_F(LatchArchiveWriterTest, TheReaderGetsBackEveryPixelAndName) {
  // The second round writes over the files of the first, and a new reader is used for each.
  for (bool compressed : {true, false}) {
    SCOPED_TRACE(compressed ? "compressed" : "plain");
    const TLatchArchiveSet set = SmallSet(compressed);
    WriteLatchArchives(set, Dir(), ".CK1");

    TVorticonGraphicsReader reader;
    reader.ReadAll(Dir(), ".CK1");
    EXPECT_EQ(reader.Compression != 0, compressed);
    ASSERT_EQ(reader.NumFont, 2);
    ASSERT_EQ(reader.NumTiles, 3);
    ASSERT_EQ(reader.NumPics, 2);
    ASSERT_EQ(reader.NumSprites, 2);
    EXPECT_EQ(reader.GetFontBM()->fPixels, set.Font->fPixels);
    EXPECT_EQ(reader.GetTileBM()->fPixels, set.Tiles->fPixels);
    for (uint16_t i = 0; i < 2; ++i) {
      BitmapPtr pic = reader.GetPicBM(i);
      EXPECT_EQ(reader.PicEntries[i].Name, set.Pictures[i].Name);
      EXPECT_EQ(pic->fWidth, set.Pictures[i].Image->fWidth);
      EXPECT_EQ(pic->fPixels, set.Pictures[i].Image->fPixels);
      BitmapPtr sprite = reader.GetSpriteBM(i);
      EXPECT_EQ(reader.SpriteEntries[i].Name, set.Sprites[i].Name);
      EXPECT_EQ(sprite->fWidth, set.Sprites[i].Image->fWidth);
      EXPECT_EQ(sprite->fPixels, set.Sprites[i].Image->fPixels);
    }
    // The first sprite takes 3 bytes a plane; the second begins on the next paragraph.
    EXPECT_EQ(reader.SpriteEntries[1].Offset, 16);
    // The sprites take 1 * 3 = 3 and 3 * 5 = 15 bytes a plane, and each is rounded up to 16.
    EXPECT_EQ(reader.SpritePlaneSize, 16 + 16);
    // One plane stores a bit per pixel: two glyphs of 8 bytes, three tiles of 32, then pictures of
    // 2 * 4 = 8 and 1 * 3 = 3 bytes. Pictures are not padded, unlike sprites.
    EXPECT_EQ(reader.LatchPlaneSize, 16 + 96 + 8 + 3);
    EXPECT_EQ(reader.LatchData.size(), 4u * reader.LatchPlaneSize) << log.Text();
    EXPECT_EQ(reader.SpriteData.size(), 5u * reader.SpritePlaneSize);
  }
}

TEST_F(LatchArchiveWriterTest, PlainFilesHoldThePlanesOneAfterTheOther) {
  TLatchArchiveSet set = SmallSet(false);
  // Glyph row 0 of the font: colour 9 (planes 0 and 3) in the leftmost pixel, 6 (planes 1, 2) in the last.
  std::fill(set.Font->fPixels.begin(), set.Font->fPixels.begin() + 8, 0);
  set.Font->fPixels[0] = 9;
  set.Font->fPixels[7] = 6;
  WriteLatchArchives(set, Dir(), ".CK1");
  const Bytes latch = dir.Read("EGALATCH.CK1");
  const size_t plane = 16 + 96 + 8 + 3;
  ASSERT_EQ(latch.size(), 4 * plane);
  // The font opens each plane, so the first byte of a plane is row 0 of glyph 0. The leftmost
  // pixel is the top bit, 0x80, and the last one is bit 0.
  EXPECT_EQ(latch[0], 0x80);
  EXPECT_EQ(latch[plane], 0x01);
  EXPECT_EQ(latch[2 * plane], 0x01);
  EXPECT_EQ(latch[3 * plane], 0x80);
  EXPECT_EQ(dir.Read("EGASPRIT.CK1").size(), 5u * 32);

  // The header: plane sizes, table positions, and the counts in the layout both header readers share.
  const Bytes head = dir.Read("EGAHEAD.CK1");
  // 48 fixed bytes, 16 for each picture record and 128 for each sprite record, which is four
  // pixel-shift entries of 32 bytes: 336 in all.
  ASSERT_EQ(head.size(), 48u + 2 * 16 + 2 * 128);
  // Words are stored low byte first. The bytes are promoted to int, which is why the plane size is
  // cast to int for the comparison.
  auto word = [&](size_t at) { return head[at] | head[at + 1] << 8; };
  EXPECT_EQ(word(0), static_cast<int>(plane));
  EXPECT_EQ(word(8), 48);        // picture table
  EXPECT_EQ(word(12), 48 + 32);  // sprite table
  EXPECT_EQ(word(16), 2);        // glyphs
  EXPECT_EQ(word(28), 3);        // tiles
  EXPECT_EQ(word(30), 16);       // tiles after the font
  EXPECT_EQ(word(46), 0);        // stored plainly
  // Every pixel-shift entry of a sprite record describes the same image.
  const size_t second = 48 + 32 + 128;
  for (size_t shift = 1; shift < 4; ++shift) {
    EXPECT_TRUE(
        std::equal(head.begin() + second, head.begin() + second + 32, head.begin() + second + 32 * shift));
  }
}

TEST_F(LatchArchiveWriterTest, RefusesWhatTheFormatCannotHold) {
  struct Case {
    const char* name;
    void (*change)(TLatchArchiveSet&);
  };
  // The limit counts bytes of one plane: 2048 tiles of 32 bytes are 65536 before font and pictures
  // are added. A height of 20 leaves a tile of only 4 rows.
  const Case cases[] = {
      {"no tiles", [](TLatchArchiveSet& s) { s.Tiles = nullptr; }},
      {"tiles 8 wide", [](TLatchArchiveSet& s) { s.Tiles = CreateBitmap(8, 16, nullptr, 0); }},
      {"tiles cut off", [](TLatchArchiveSet& s) { s.Tiles = CreateBitmap(16, 20, nullptr, 0); }},
      {"font 16 wide", [](TLatchArchiveSet& s) { s.Font = CreateBitmap(16, 8, nullptr, 0); }},
      {"picture 12 wide", [](TLatchArchiveSet& s) { s.Pictures[0].Image = CreateBitmap(12, 4, nullptr, 0); }},
      {"empty picture", [](TLatchArchiveSet& s) { s.Pictures[0].Image = CreateBitmap(0, 0, nullptr, 0); }},
      {"picture colour 16", [](TLatchArchiveSet& s) { s.Pictures[0].Image->fPixels[5] = 16; }},
      {"sprite colour 32", [](TLatchArchiveSet& s) { s.Sprites[1].Image->fPixels[7] = 32; }},
      {"picture name of 9", [](TLatchArchiveSet& s) { s.Pictures[0].Name = "NINELETRS"; }},
      {"sprite name of 13", [](TLatchArchiveSet& s) { s.Sprites[0].Name = "THIRTEENCHARS"; }},
      {"latch beyond 64 KiB", [](TLatchArchiveSet& s) { s.Tiles = CreateBitmap(16, 16 * 2048, nullptr, 0); }},
      {"sprites beyond 64 KiB",
       [](TLatchArchiveSet& s) {
         // A row takes 256 bytes in a plane, so 257 rows make 65792.
         s.Sprites.push_back({"BIG", CreateBitmap(8 * 256, 257, nullptr, 0)});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The set is built anew for each case, so one change cannot cause the refusal expected of the
    // next.
    TLatchArchiveSet set = SmallSet(true);
    c.change(set);
    EXPECT_THROW(WriteLatchArchives(set, Dir(), ".CK1"), GameFileError);
    // The checks have to come before the first file is created. The cases share one folder, so a
    // header left behind by one would fail the later ones too.
    EXPECT_FALSE(std::filesystem::exists(dir.File("EGAHEAD.CK1"))) << "nothing is written";
  }
}

TEST_F(LatchArchiveWriterTest, FilesThatCannotBeCreatedAreReported) {
  try {
    // The header is the file named in the message, so it is the first whose creation fails.
    WriteLatchArchives(SmallSet(true), Dir() + "missing/", ".CK1");
    FAIL() << "no error";
  } catch (const GameFileError& e) {
    EXPECT_EQ(std::string(e.what()), "Couldn't create " + Dir() + "missing/EGAHEAD.CK1");
  }
  EXPECT_THROW(WriteWholeFile(dir.Path(), {1, 2}), GameFileError) << "a folder is no file";
  WriteWholeFile(dir.File("bytes"), {1, 2, 3});
  EXPECT_EQ(dir.Read("bytes"), (Bytes{1, 2, 3}));
}

}  // namespace
}  // namespace zentrova
