/*
 * Builds PICS archives in memory, loads them through the EGA, CGA and VGA readers and compares the
 * result with what was put in. Formats() supplies reader factories and layout numbers, Archive()
 * and Small() describe the contents, Build() turns them into bytes and Loaded() hands those bytes
 * to a new reader. Several tests overwrite header fields or cut the bytes before loading, so they
 * depend on exact positions in the built archive. Header position warnings are checked on standard
 * output, other messages through LogCapture; either capture has to begin before the load.
 */
#include "graphics/pics_archive.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "base/file_system.hpp"
#include "graphics/palettes.hpp"
#include "support/byte_fixtures.hpp"
#include "support/image_fixtures.hpp"
#include "support/log_capture.hpp"
#include "support/pics_builder.hpp"
#include "support/pics_exports.hpp"
#include "support/png_check.hpp"
#include "support/temp_dir.hpp"

namespace zentrova {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::BytesStream;
using testing::PatternBitmap;
using testing::Put16;
using testing::Put32;

// The three pixel formats, each with the readers' colours.
struct Format {
  const char* name;
  std::shared_ptr<TPics> (*create)();
  uint8_t planes, bitsPerPixel;
  // Two to the power of planes times bitsPerPixel: 4 x 1 gives 16, 1 x 2 gives 4 and 1 x 8 gives
  // 256. Pattern() reduces its values by this number, so a pixel never needs a bit the planes
  // cannot store.
  int colours;
  ColorTable palette;
};

// EGA has to stay first, because the tests that need a single format take Formats()[0] and compare
// with the EGA palette and plane layout. The lambdas capture nothing, which lets them convert to
// the plain function pointer in create.
std::vector<Format> Formats() {
  return {{"EGA", [] { return std::shared_ptr<TPics>(new TEGAPics); }, 4, 1, 16, EGAPalette()},
          {"CGA", [] { return std::shared_ptr<TPics>(new TCGAPics); }, 1, 2, 4, CGAPalette()},
          {"VGA", [] { return std::shared_ptr<TPics>(new TVGAPics); }, 1, 8, 256, GreyPalette()}};
}

// Pixels that differ in every bit a format holds, from place to place and item to item.
BitmapPtr Pattern(int32_t w, int32_t h, int colours, int seed) {
  // For x = 5, y = 2, seed 3 and 16 colours the sum is 35 + 26 + 93 + 0 = 154, and 154 % 16 = 10.
  // The seed shifts the whole pattern, so a reader that returns the wrong item is noticed.
  return PatternBitmap(w, h, [=](int32_t x, int32_t y) {
    return static_cast<uint8_t>((x * 7 + y * 13 + seed * 31 + (x * y) % 5) % colours);
  });
}

// A font of 32 glyphs, 16 tiles, two pictures and two sprites in the format's layout.
testing::TPicsArchive Archive(const Format& f) {
  testing::TPicsArchive a;
  a.planes = f.planes;
  a.bitsPerPixel = f.bitsPerPixel;
  // Glyphs and tiles are stacked in one column: 32 glyphs of 8 rows make a bitmap 8 wide and 256
  // high.
  a.font = Pattern(8, 32 * 8, f.colours, 1);
  a.tiles = Pattern(16, 16 * 16, f.colours, 2);
  a.pictures = {{"TITLE", Pattern(24, 5, f.colours, 3)}, {"ARROW", Pattern(8, 3, f.colours, 4)}};
  // Mask values are only 0 and 1, set along diagonals where x + y is a multiple of 3, so both
  // transparent and opaque pixels occur in every row.
  auto mask = [](int32_t w, int32_t h) {
    return PatternBitmap(w, h,
                         [](int32_t x, int32_t y) { return static_cast<uint8_t>((x + y) % 3 == 0 ? 1 : 0); });
  };
  // The hit box has eight different bytes, so a swapped half or a wrong byte order changes the
  // value. ZOMBIE gives none and keeps the builder's default.
  a.sprites = {{"DAVE", Pattern(16, 10, f.colours, 5), mask(16, 10), 0x0102030405060708u},
               {"ZOMBIE", Pattern(8, 4, f.colours, 6), mask(8, 4)}};
  return a;
}

std::shared_ptr<TPics> Loaded(const Format& f, const Bytes& file) {
  std::shared_ptr<TPics> reader = f.create();
  // EXPECT is used because the ASSERT macros return without a value and cannot stand in a function
  // that returns one. The reader is therefore returned even when loading failed, and f.name tells
  // which format it was.
  EXPECT_TRUE(reader->LoadPicsFile(BytesStream(file))) << f.name;
  return reader;
}

TEST(PicsArchive, SegmentedOffsetsAndRecords) {
  // Two little-endian words, first the offset part 5, then the segment 0x123 = 291. A segment
  // counts 16-byte paragraphs, so the position is 5 + 4656 = 4661.
  Bytes b = {0x05, 0x00, 0x23, 0x01};
  EXPECT_EQ(ReadSegmentedOffset(*BytesStream(b)).Value(), 5 + 16 * 0x123);

  Bytes image;
  Put16(image, 0, 3);
  Put16(image, 2, 7);
  // Offsets are signed: 0xFFFFFFF0 has to come back as -16 and not as a large positive number.
  Put32(image, 4, 0xFFFFFFF0u);
  // The name fills bytes 8 to 15, the end of the 16-byte record, and leaves no room for a
  // terminating zero. The reader must stop at the field's width.
  testing::PutText(image, 8, "PICTURE8");
  std::optional<TImageEntry> entry = ReadImageEntry(BytesStream(image));
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->Width, 3);
  EXPECT_EQ(entry->Height, 7);
  EXPECT_EQ(entry->Offset, -16);
  EXPECT_EQ(entry->Name, "PICTURE8") << "eight characters fill the field";

  Bytes sprite(32, 0);
  Put16(sprite, 0, 2);
  Put32(sprite, 4, 40);
  Put32(sprite, 8, 60);
  // The hit box is stored as two 32-bit halves with the low half first, so 0x11223344 ends up in
  // the lower bits of the 64-bit value.
  Put32(sprite, 12, 0x11223344);
  Put32(sprite, 16, 0x55667788);
  testing::PutText(sprite, 20, "DAVE");
  std::optional<TPicSpriteEntry> read = ReadPicSpriteEntry(BytesStream(sprite));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Offset, 40);
  EXPECT_EQ(read->MaskOffset, 60);
  EXPECT_EQ(read->HitBox, 0x5566778811223344u);
  EXPECT_EQ(read->Name, "DAVE");

  // A null stream gives an empty optional, not a record filled with zeros.
  EXPECT_FALSE(ReadImageEntry(nullptr));
  EXPECT_FALSE(ReadPicSpriteEntry(nullptr));
  TImageEntry made = CreateImageEntry(4, 5, 6);
  EXPECT_EQ(made.Width, 4);
  EXPECT_EQ(made.Height, 5);
  EXPECT_EQ(made.Offset, 6);
  EXPECT_EQ(made.Name, "");
}

TEST(PicsArchive, AFileLargerThanAnyArchiveIsRefusedUnread) {
  testing::TempDir dir;
  dir.Write("EGAPICS.XYZ", std::vector<uint8_t>{});
  // One byte over the limit of 64 x 1024 x 1024 = 67108864. Growing an empty file sets its length
  // without the test having to write that much data.
  std::filesystem::resize_file(dir.File("EGAPICS.XYZ"), TPics::MAX_FILE_BYTES + 1);  // sparse
  testing::LogCapture log;
  TEGAPics reader;
  EXPECT_FALSE(reader.LoadPicsFile(dir.File("EGAPICS.XYZ")));
  EXPECT_TRUE(log.Contains("ERROR: The PICS file is too large (67108865 bytes; at most 67108864)."));
}

TEST(PicsArchive, EveryFormatGivesBackItsPixels) {
  for (const Format& f : Formats()) {
    testing::TPicsArchive archive = Archive(f);
    testing::LogCapture log;
    std::shared_ptr<TPics> reader = Loaded(f, archive.Build());
    EXPECT_EQ(reader->NumPlanes, f.planes) << f.name;
    EXPECT_EQ(reader->BitsPerPixel, f.bitsPerPixel) << f.name;
    EXPECT_EQ(*reader->palette, *f.palette) << f.name;
    EXPECT_EQ(reader->FontCount, 32) << f.name;
    EXPECT_EQ(reader->TileCount, 16) << f.name;
    ASSERT_EQ(reader->ImageCount, 2) << f.name;
    ASSERT_EQ(reader->SpriteCount, 2) << f.name;
    EXPECT_EQ(reader->Images[1].Name, "ARROW") << f.name;
    EXPECT_EQ(reader->Sprites[0].HitBox, 0x0102030405060708u) << f.name;

    // ASSERT_NE leaves only this lambda, so a missing picture is reported and the remaining calls
    // of same() still run. It also keeps the null pointer from being dereferenced below.
    auto same = [&](const BitmapPtr& got, const BitmapPtr& want, const std::string& what) {
      ASSERT_NE(got, nullptr) << f.name << " " << what;
      EXPECT_EQ(got->fWidth, want->fWidth) << f.name << " " << what;
      EXPECT_EQ(got->fHeight, want->fHeight) << f.name << " " << what;
      EXPECT_EQ(got->fPixels, want->fPixels) << f.name << " " << what;
      EXPECT_EQ(*got->fColorTable, *reader->palette) << f.name << " " << what;
      // The palettes are equal in content but are different objects, so changing the colours of
      // one bitmap cannot alter the reader's palette.
      EXPECT_NE(got->fColorTable, reader->palette) << f.name << " " << what << ": a copy of its own";
    };
    same(reader->GetFontBM(), archive.font, "font");
    same(reader->GetTileBM(), archive.tiles, "tiles");
    same(reader->GetPicBM(0), archive.pictures[0].pixels, "picture 0");
    same(reader->GetPicBM(1), archive.pictures[1].pixels, "picture 1");
    same(reader->GetSpriteBM(0), archive.sprites[0].colours, "sprite 0");
    same(reader->GetSpriteBM(1), archive.sprites[1].colours, "sprite 1");
    // Valid indices are 0 and 1. An index equal to the count gives null and, as the log check
    // below shows, writes no message.
    EXPECT_EQ(reader->GetPicBM(2), nullptr) << f.name;
    EXPECT_EQ(reader->GetSpriteBM(2), nullptr) << f.name;
    EXPECT_TRUE(log.Lines().empty()) << f.name << "\n" << log.Text();
  }
}

TEST(PicsArchive, CountsAreReadWhenTheHeaderHasRoomElseWorkedOut) {
  const Format ega = Formats()[0];
  testing::TPicsArchive archive = Archive(ega);
  // Image records at 48: the counts are read from 40 to 47, whatever the positions say.
  Bytes withCounts = archive.Build();
  // The reader decides from this position whether there are counts, so the test first makes sure
  // the builder left bytes 40 to 47 free for them.
  EXPECT_EQ(testing::GetSegmented(withCounts, testing::PICS_IMAGE_ENTRIES), 48u);
  // The four words count glyphs, tiles, images and sprites, in that order. Each is set to
  // something other than the real 32, 16, 2 and 2, so the expected values can only come from these
  // words.
  Put16(withCounts, testing::PICS_COUNTS, 5);
  Put16(withCounts, testing::PICS_COUNTS + 2, 3);
  Put16(withCounts, testing::PICS_COUNTS + 4, 1);
  Put16(withCounts, testing::PICS_COUNTS + 6, 0);
  std::shared_ptr<TPics> reader = Loaded(ega, withCounts);
  EXPECT_EQ(reader->FontCount, 5);
  EXPECT_EQ(reader->TileCount, 3);
  EXPECT_EQ(reader->ImageCount, 1);
  EXPECT_EQ(reader->SpriteCount, 0);
  EXPECT_EQ(reader->Images.size(), 1u);
  EXPECT_TRUE(reader->Sprites.empty());

  // Image records at 40 (40 > 40 - 8): no counts; each comes from the distance of two positions.
  archive.counts = false;
  Bytes without = archive.Build();
  EXPECT_EQ(testing::GetSegmented(without, testing::PICS_IMAGE_ENTRIES), 40u);
  reader = Loaded(ega, without);
  // The distance is divided by the size of an item. The two 16-byte image records, for example,
  // run from 40 to 72, where the sprite records begin: 32 / 16 = 2.
  EXPECT_EQ(reader->FontCount, 32);
  EXPECT_EQ(reader->TileCount, 16);
  EXPECT_EQ(reader->ImageCount, 2);
  EXPECT_EQ(reader->SpriteCount, 2);
  EXPECT_EQ(reader->Sprites[1].Name, "ZOMBIE");
  EXPECT_EQ(reader->GetTileBM()->fPixels, archive.tiles->fPixels);
}

TEST(PicsArchive, HeaderWarningsGoToTheStandardOutput) {
  const Format ega = Formats()[0];
  testing::TPicsArchive archive = Archive(ega);
  Bytes file = archive.Build();
  const uint32_t blue = testing::GetSegmented(file, testing::PICS_BLUE_PLANE);
  const uint32_t tiles = testing::GetSegmented(file, testing::PICS_TILE_START);
  // The font 11 bytes late, and the tile position with an offset part of 20 (one paragraph less).
  testing::PutSegmented(file, testing::PICS_FONT_START, blue + 11);
  // The new offset part is at least 20, which breaks the rule that it stays below 16, while the
  // segment is one paragraph lower. The position read is therefore tiles + 20 - 16 = tiles + 4.
  Put16(file, testing::PICS_TILE_START, tiles % 16 + 20);
  Put16(file, testing::PICS_TILE_START + 2, (tiles - tiles % 16 - 16) / 16 + 0);
  ::testing::internal::CaptureStdout();
  std::shared_ptr<TPics> reader = Loaded(ega, file);
  // Order matters in this comparison: the offset part is reported while the positions are read,
  // the font distance only after that.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "WARNING: Unexpected Offset value : " + std::to_string(tiles % 16 + 20) +
                " (Value should be smaller than 16.)\n"
                "WARNING: FontStart differs from BluePlaneStart by 11! ... FIXED!\n");
  // The font should start exactly where the blue plane does. The 11 bytes of difference are taken
  // off the font, tile, image and sprite starts alike, which keeps the distances between them.
  EXPECT_EQ(reader->FontStart, static_cast<int32_t>(blue));
  EXPECT_EQ(reader->TileStart, static_cast<int32_t>(tiles + 4 - 11)) << "20 - 16 = 4 later, then moved back";
  EXPECT_EQ(reader->ImageStart,
            static_cast<int32_t>(testing::GetSegmented(file, testing::PICS_IMAGE_START) - 11));
  EXPECT_EQ(reader->SpriteStart,
            static_cast<int32_t>(testing::GetSegmented(file, testing::PICS_SPRITE_START) - 11));
}

TEST(PicsArchive, PixmapsByNameWithTheSpriteMask) {
  const Format ega = Formats()[0];
  testing::TPicsArchive archive = Archive(ega);
  std::shared_ptr<TPics> reader = Loaded(ega, archive.Build());
  const ColorTable palette = EGAPalette();
  const std::vector<uint32_t>& colours = *palette;

  // Blanks around the name and upper or lower case do not matter, but the whole name has to match,
  // as "TITLES" shows.
  PixmapPtr title = reader->GetImage("  title ");
  ASSERT_NE(title, nullptr);
  ASSERT_EQ(title->Width(), 24);
  // Row 2, column 5 of a picture 24 wide is index 2 * 24 + 5 = 53. Pattern() put colour 10 there.
  EXPECT_EQ(title->GetPixel(5, 2), colours[archive.pictures[0].pixels->fPixels[2 * 24 + 5]]);
  EXPECT_EQ(reader->GetImage("TITLES"), nullptr);
  EXPECT_EQ(reader->GetImage("DAVE"), nullptr) << "sprites are no images";

  PixmapPtr dave = reader->GetSprite("dave");
  ASSERT_NE(dave, nullptr);
  ASSERT_EQ(dave->Width(), 16);
  ASSERT_EQ(dave->Height(), 10);
  const TBitmap& mask = *archive.sprites[0].mask;
  const TBitmap& pixels = *archive.sprites[0].colours;
  int wrong = 0;
  for (int32_t y = 0; y < 10; ++y) {
    for (int32_t x = 0; x < 16; ++x) {
      const size_t i = static_cast<size_t>(y * 16 + x);
      // The mask image is decoded like any picture: where it is not 0 the sprite is see-through.
      uint32_t want = mask.fPixels[i] != 0 ? 0x00000000u : colours[pixels.fPixels[i]];
      // For a transparent pixel only the alpha byte is compared, so whatever colour lies beneath
      // it is accepted. An opaque pixel has to match in all 32 bits. Counting the mismatches gives
      // one failure instead of up to 160.
      wrong += (dave->GetPixel(x, y) & (mask.fPixels[i] != 0 ? 0xFF000000u : 0xFFFFFFFFu)) != want;
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(reader->GetSprite("NOBODY"), nullptr);

  PixmapPtr font = reader->GetFont();
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->Height(), 32 * 8);
  PixmapPtr tiles = reader->GetTiles();
  ASSERT_NE(tiles, nullptr);
  // Row 17 is the second row of tile 1, which proves that the tiles follow one another in a single
  // column.
  EXPECT_EQ(tiles->GetPixel(3, 17), colours[archive.tiles->fPixels[17 * 16 + 3]]);

  // Before a load, the font and tile getters return null.
  TEGAPics empty;
  EXPECT_EQ(empty.GetFontBM(), nullptr);
  EXPECT_EQ(empty.GetFont(), nullptr);
  EXPECT_EQ(empty.GetTileBM(), nullptr);
  EXPECT_EQ(empty.GetTiles(), nullptr);
}

TEST(PicsArchive, HasNoMaskedPalette) {
  TVGAPics reader;
  try {
    reader.GetMaskedPalette(*reader.palette);
    // Reached only if the call returns normally; without it a missing exception would let the test
    // pass.
    ADD_FAILURE() << "no error raised";
  } catch (const NotImplementedError& e) {
    EXPECT_STREQ(e.what(), "TPics doesn't implement GetMaskedPalette!");
  }
}

TEST(PicsArchive, ExportWritesEveryPictureWithSafeAndDistinctNames) {
  const Format ega = Formats()[0];
  testing::TPicsArchive archive = Archive(ega);
  // Only the last part of the path may survive in the file name, giving PIC_UP.PNG inside the
  // target directory.
  archive.pictures.push_back({"../../UP", Pattern(8, 2, 16, 7)});
  archive.pictures.push_back({"title", Pattern(8, 2, 16, 8)});    // the name of picture 0, in other case
  archive.pictures.push_back({"title_2", Pattern(8, 2, 16, 9)});  // the name the twin above was given
  archive.pictures.push_back({"Title", Pattern(8, 2, 16, 10)});   // a third of one name goes on counting
  // Both sprites now share one name, so the second is written as SPR_DAVE_2.PNG.
  archive.sprites[1].name = "DAVE";
  std::shared_ptr<TPics> reader = Loaded(ega, archive.Build());
  testing::TempDir out;
  std::vector<std::pair<std::string, bool>> told;
  // Records the calls in order, which lets the test check the sequence font, tiles, pictures,
  // sprites as well as the names.
  reader->OnFileExported = [&](const std::string& path, bool written, const std::string&) {
    told.emplace_back(FilePart(path), written);
  };
  EXPECT_EQ(reader->ExportAll(out.Path()), 0);
  // Names are compared without regard to case but written in their own case. "Title" finds
  // PIC_TITLE taken, then finds PIC_title_2 taken too, and so becomes PIC_Title_3.
  const std::vector<std::string> names = {
      "FONT.PNG",        "TILES.PNG",         "PIC_TITLE.PNG",   "PIC_ARROW.PNG", "PIC_UP.PNG",
      "PIC_title_2.PNG", "PIC_title_2_2.PNG", "PIC_Title_3.PNG", "SPR_DAVE.PNG",  "SPR_DAVE_2.PNG"};
  std::vector<std::pair<std::string, bool>> expected;
  for (const std::string& name : names) expected.emplace_back(name, true);
  EXPECT_EQ(told, expected);
  std::vector<std::string> sorted = names;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(ListDirectory(out.Path()), sorted) << "nothing written elsewhere";

  // Each picture as an independent decoder reads it: cells 16 to a row, sprites colour | mask.
  std::vector<testing::TExpectedPicture> pictures = testing::ExpectedExports(archive);
  ASSERT_EQ(pictures.size(), names.size());
  // The expected pictures come in export order, so the names can be assigned by index.
  for (size_t i = 0; i < names.size(); ++i) pictures[i].file = names[i];
  EXPECT_EQ(testing::CompareExports(out.Path(), pictures, 16), "");
}

// Two 8 x 1 pictures A and B and an 8 x 1 sprite S with its mask: the header and counts take 48
// bytes, the records 48 to 111, and the planes of 4 bytes (A, B, S, mask) start at 112, 116, 120, 124.
testing::TPicsArchive Small() {
  testing::TPicsArchive a;
  a.pictures = {{"A", Pattern(8, 1, 16, 1)}, {"B", Pattern(8, 1, 16, 2)}};
  a.sprites = {{"S", Pattern(8, 1, 16, 3), Pattern(8, 1, 2, 4)}};
  return a;
}

std::string Outside(const std::string& what) {
  return "WARNING: The PICS " + what +
         " lies outside the file in part or whole; the missing bytes read as 0.";
}

TEST(PicsArchive, DamagedFilesGiveALogLineAndWhatCanBeRead) {
  const testing::TPicsArchive small = Small();
  const Bytes good = small.Build();
  // 48 bytes of header, 64 of records and 4 planes of 4 bytes make 128. The fixed positions in the
  // cases below hold only for this layout.
  ASSERT_EQ(good.size(), 128u);
  const Bytes a = small.pictures[0].pixels->fPixels;
  struct Case {
    // Shown when the case fails. The other members are the change to a copy of the good file, the
    // exact log lines expected from the load, and a check of what is still readable.
    const char* name;
    std::function<void(Bytes&)> damage;
    std::vector<std::string> log;
    std::function<void(TPics&)> check;
  };
  const Case cases[] = {
      {"counts beyond the records",
       [](Bytes& b) {
         // Sets the image count. After the cut, 88 - 48 = 40 bytes remain for records: two image
         // records of 16 bytes, then 8 bytes, too few for the 32-byte sprite record. The planes
         // from 112 onwards are gone as well.
         Put16(b, testing::PICS_COUNTS + 4, 60000);
         b.resize(88);  // two image records, then a part of the sprite record
       },
       {"WARNING: The PICS file has room for only 2 of its 60000 image records.",
        "WARNING: The PICS file has room for only 0 of its 1 sprite records.", Outside("picture \"A\""),
        Outside("picture \"B\"")},
       [](TPics& r) {
         EXPECT_EQ(r.ImageCount, 2);
         EXPECT_EQ(r.SpriteCount, 0);
         EXPECT_EQ(r.GetPicBM(1)->fPixels, Bytes(8, 0)) << "none of its bytes are there";
       }},
      {"planes cut short",
       [](Bytes& b) { b.resize(126); },  // the last plane holds only A and B
       {Outside("sprite \"S\""), Outside("mask of sprite \"S\"")},
       [&](TPics& r) {
         // Bytes 124 and 125 survive, so A still has its bit from the last plane.
         EXPECT_EQ(r.GetPicBM(0)->fPixels, a);
         BitmapPtr s = r.GetSpriteBM(0);
         // The last plane's byte for S would be byte 126, which is missing, so bit 3 reads as 0.
         // The first pixel, colour 13, becomes 5.
         for (size_t i = 0; i < 8; ++i)
           EXPECT_EQ(s->fPixels[i], small.sprites[0].colours->fPixels[i] & 7) << i;
       }},
      {"glyph and tile counts beyond the file",
       [](Bytes& b) {
         // The limits in the messages match the file size divided by one plane's share of an item:
         // 128 / 8 = 16 glyphs and 128 / 32 = 4 tiles.
         Put16(b, testing::PICS_COUNTS, 0xFFFF);
         Put16(b, testing::PICS_COUNTS + 2, 0xFFFF);
       },
       {"WARNING: The PICS file has room for only 16 of its 65535 font glyphs.",
        "WARNING: The PICS file has room for only 4 of its 65535 tiles.", Outside("font"),
        Outside("tileset")},
       [](TPics& r) {
         EXPECT_EQ(r.GetTileBM()->fHeight, 4 * 16);
         EXPECT_EQ(r.GetFontBM()->fHeight, 16 * 8);
       }},
      {"a picture larger than the file, another without pixels",
       [](Bytes& b) {
         // Width and height in A's record at 48, with the width counted in bytes. Their product,
         // 4294836225, does not fit a signed 32-bit integer. The word at 64 is B's width.
         Put16(b, 48, 0xFFFF);
         Put16(b, 50, 0xFFFF);
         Put16(b, 64, 0);
       },
       {"ERROR: The PICS picture \"A\" (65535 x 65535 bytes) is larger than the whole file; it is left out.",
        "WARNING: The PICS picture \"B\" has no pixels (0 x 1 bytes); it is left out."},
       [](TPics& r) {
         EXPECT_EQ(r.GetPicBM(0), nullptr);
         EXPECT_EQ(r.GetPicBM(1), nullptr);
         EXPECT_EQ(r.GetImage("A"), nullptr);
         EXPECT_NE(r.GetSpriteBM(0), nullptr);
       }},
      {"sprite offsets far outside",
       [](Bytes& b) {
         // The sprite record starts at 48 + 2 * 16 = 80. Adding the first plane's start, 112, to
         // 0x7FFFFFF0 passes the signed 32-bit limit, and 0x80000000 is the lowest negative
         // offset.
         Put32(b, 80 + 4, 0x7FFFFFF0u);
         Put32(b, 80 + 8, 0x80000000u);
       },
       {Outside("sprite \"S\""), Outside("mask of sprite \"S\"")},
       [](TPics& r) {
         EXPECT_EQ(r.GetSpriteBM(0)->fPixels, Bytes(8, 0));
         EXPECT_NE(r.GetSprite("S"), nullptr);
       }},
      {"planes on top of each other",
       [](Bytes& b) { testing::PutSegmented(b, testing::PICS_RED_PLANE, 118); },
       {"WARNING: The planes of the PICS file overlap: the items take 4 bytes of a plane, but plane 3 "
        "starts 2 bytes after plane 2."},
       [](TPics& r) { EXPECT_NE(r.GetPicBM(0), nullptr); }},
      {"counts worked out from the positions below 0",
       [](Bytes& b) {
         // No counts (image records at 40), and the sprite records 16 bytes before the image records.
         b = testing::TPicsArchive{.counts = false}.Build();
         // The distance is 24 - 40 = -16 bytes, which gives -16 / 16 = -1 image records.
         testing::PutSegmented(b, testing::PICS_SPRITE_ENTRIES, 24);
       },
       {"WARNING: The PICS header gives -1 image records; none are read."},
       [](TPics& r) {
         EXPECT_EQ(r.ImageCount, 0);
         EXPECT_EQ(r.SpriteCount, 0);
       }},
  };
  for (const Case& c : cases) {
    Bytes file = good;
    c.damage(file);
    testing::LogCapture log;
    std::shared_ptr<TPics> reader = Loaded(Formats()[0], file);
    // Compared before any picture is requested, so these messages must come from the load itself,
    // in this order and without extra ones.
    EXPECT_EQ(log.Lines(), c.log) << c.name;
    c.check(*reader);
    testing::TempDir out;
    reader->ExportAll(out.Path());  // whatever can be read is written, and nothing else happens
  }
}

TEST(PicsArchive, FilesThatCannotBeReadAreRefused) {
  testing::TempDir dir;
  TEGAPics reader;
  EXPECT_FALSE(reader.LoadPicsFile(dir.File("EGAPICS.DD2"))) << "no such file";
  EXPECT_FALSE(reader.LoadPicsFile(StreamPtr())) << "no stream";
  // An empty file, one byte less than the 40 bytes of positions, and complete positions with the
  // counts cut off in the middle.
  for (size_t length : {0, 39, 44}) {
    Bytes header(length, 0);
    if (length > 16) testing::PutSegmented(header, testing::PICS_IMAGE_ENTRIES, 48);  // counts expected
    testing::LogCapture log;
    EXPECT_FALSE(reader.LoadPicsFile(BytesStream(header))) << length << " bytes";
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"ERROR: The PICS file ends inside its header."})
        << length;
  }
}

}  // namespace
}  // namespace zentrova
