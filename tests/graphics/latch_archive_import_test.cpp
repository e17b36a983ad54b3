/*
 * Checks that edited pictures can be put back into a game's graphics archives and read again as
 * edited. The tests take an archive, either the small one built here or the shareware game's, put
 * PNG files in one temporary folder and have ImportLatchGraphics write the archive files to
 * another. ReadBack loads those with a fresh reader, so its comparisons rest on what reached the
 * disk, not on objects in memory. Tests of refusals compare the message and look that the output
 * folder stays empty.
 */
#include "graphics/latch_archive_import.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/file_system.hpp"
#include "graphics/image_import.hpp"
#include "graphics/palettes.hpp"
#include "image/png.hpp"
#include "support/image_fixtures.hpp"
#include "support/log_capture.hpp"
#include "support/png_check.hpp"
#include "support/temp_dir.hpp"

namespace zentrova {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Fills a bitmap with repeatable values below modulo: 16 keeps to the plain colours, 32 also
// reaches the mask values of sprites. Sixteen steps of 7 are a multiple of 16, so i / 16 is added
// to shift the next run: from start 0, pixels 0 to 2 are 0, 7, 14 and pixels 16 to 18 are 1, 8,
// 15.
BitmapPtr Pattern(int32_t width, int32_t height, uint8_t modulo, uint8_t start = 0) {
  BitmapPtr bitmap = CreateBitmap(width, height, EGAPalette(), 0);
  for (size_t i = 0; i < bitmap->fPixels.size(); ++i)
    bitmap->fPixels[i] = uint8_t((start + i * 7 + i / 16) % modulo);
  return bitmap;
}

// Two glyphs, 13 tiles (one row of the sheet), two pictures and two sprites.
TSlordaxGraphicsReader SmallArchive() {
  TLatchArchiveSet set;
  set.Font = Pattern(8, 16, 16);
  // Tiles are held as one column, 16 pixels wide and 13 * 16 = 208 high, while the sheet has 13
  // tiles side by side.
  set.Tiles = Pattern(16, 13 * 16, 16, 3);
  set.Pictures = {{"TITLE", Pattern(16, 4, 16)}, {"LOGO", Pattern(8, 3, 16, 5)}};
  set.Sprites = {{"WALKER", Pattern(8, 3, 32)}, {"JUMPER", Pattern(24, 5, 32, 1)}};
  return NewLatchArchive(set);
}

struct TFiles {
  Bytes head, latch, sprites;
  bool operator==(const TFiles&) const = default;
};

TFiles FilesIn(const testing::TempDir& dir, const std::string& ext = ".CK1") {
  return {dir.Read("EGAHEAD" + ext), dir.Read("EGALATCH" + ext), dir.Read("EGASPRIT" + ext)};
}

TVorticonGraphicsReader ReadBack(const testing::TempDir& dir) {
  TVorticonGraphicsReader reader;
  reader.ReadAll(dir.Path() + "/", ".CK1");
  return reader;
}

// What an editor saving RGB(A) makes of an image: every pixel its colour from the table.
void SaveAsRgba(const BitmapPtr& image, const std::string& path) {
  std::vector<uint16_t> samples;
  for (uint8_t v : image->fPixels) {
    // Colour and alpha are all that goes into the file; the index is lost, and the importer has to
    // find it again by colour.
    const uint32_t c = image->ColorOf(v);
    samples.insert(samples.end(), {uint16_t(c >> 16 & 0xFF), uint16_t(c >> 8 & 0xFF), uint16_t(c & 0xFF),
                                   uint16_t(c >> 24)});
  }
  const Bytes png = testing::SamplePng(samples, uint32_t(image->fWidth), uint32_t(image->fHeight), 6, 8);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
}

TEST(LatchArchiveImport, KeysMatchAnExportedNameWhateverFollowsTheNumber) {
  // Keys are upper case, drop leading zeros and ignore what follows the number. Eleven digits
  // exceed a 32-bit number, yet the key must carry them all.
  const std::pair<const char*, const char*> cases[] = {
      {"PIC0003_TITLE.PNG", "PIC3"}, {"pic3.png", "PIC3"},
      {"Spr0012_.png", "SPR12"},     {"TILES.PNG", "TILES"},
      {"font.png", "FONT"},          {"PIC0000_A_B.PNG", "PIC0"},
      {"notes.png", "NOTES"},        {"PIC12345678901.PNG", "PIC12345678901"},
  };
  for (const auto& [name, key] : cases) EXPECT_EQ(LatchImageKey(name), key) << name;
}

TEST(LatchArchiveImport, AnUnchangedExportGoesBackByteForByte) {
  TSlordaxGraphicsReader archive = SmallArchive();
  testing::TempDir original, exported, imported;
  // The reference files are written before the import gets the archive, so nothing it does to the
  // archive can alter them.
  WriteLatchArchives(archive, original.Path() + "/", ".CK1");
  archive.ExportAll(exported.Path());
  TLatchImportResult result =
      ImportLatchGraphics(archive, exported.Path(), imported.Path() + "/", ".CK1", false);
  EXPECT_EQ(result.replaced, 0u);
  EXPECT_EQ(result.written.size(), 3u);
  EXPECT_EQ(FilesIn(imported), FilesIn(original));
}

TEST(LatchArchiveImport, EditedImagesGoInWithTheirNewSizesAndReadBackAsEdited) {
  TSlordaxGraphicsReader archive = SmallArchive();
  testing::TempDir edits, out;
  // A picture twice as wide, saved as RGBA; a sprite whose clear pixels an editor turned to alpha 0;
  // the tile sheet grown by a row; the font as exported but one glyph pixel changed.
  BitmapPtr picture = Pattern(32, 4, 16, 9);
  SaveAsRgba(picture, edits.File("PIC0000_anything.png"));
  BitmapPtr sprite = archive.GetSpriteBM(1);
  sprite->fPixels[0] = 16;
  sprite->fPixels[1] = 4;
  SaveAsRgba(sprite, edits.File("spr1.png"));
  // This is 208 x 32 pixels, two rows of 13, so 26 tiles against the archive's 13.
  BitmapPtr tiles = Pattern(16 * 13, 32, 16, 1);
  ASSERT_TRUE(SavePNG(tiles, edits.File("TILES.PNG"), false));
  BitmapPtr font = archive.GetFontBM();
  font->fPixels[9] = (font->fPixels[9] + 1) % 16;
  ASSERT_TRUE(SavePNG(font, edits.File("FONT.PNG"), false));

  TLatchImportResult result = ImportLatchGraphics(archive, edits.Path(), out.Path() + "/", ".CK1", false);
  EXPECT_EQ(result.replaced, 4u);
  // The capture has to exist before the files are read, or messages logged by the reader would be
  // missed.
  testing::LogCapture log;
  TVorticonGraphicsReader reader = ReadBack(out);
  EXPECT_EQ(log.Text(), "");
  EXPECT_EQ(reader.GetPicBM(0)->fPixels, picture->fPixels);
  EXPECT_EQ(reader.GetPicBM(0)->fWidth, 32);
  // No file was supplied for picture 1. Picture 0 grew from 64 to 128 pixels, which shifts the
  // data behind it.
  EXPECT_EQ(reader.GetPicBM(1)->fPixels, Pattern(8, 3, 16, 5)->fPixels) << "moved, not changed";
  EXPECT_EQ(reader.GetSpriteBM(1)->fPixels, sprite->fPixels);
  EXPECT_EQ(reader.NumTiles, 26);
  // The reader hands out tiles as a column, so the sheet is rearranged to compare. A clone is used
  // because tiles is needed as a sheet again below.
  BitmapPtr column = tiles->Clone();
  column->RearrangeTiles(16, 16, 1);
  EXPECT_EQ(reader.GetTileBM()->fPixels, column->fPixels);
  EXPECT_EQ(reader.GetFontBM()->fPixels, font->fPixels);

  // Exported again, the edited files are what the editor saved, after the colour rules.
  testing::TempDir again;
  reader.ExportAll(again.Path());
  EXPECT_EQ(testing::InvalidPngFiles(again.Path()), std::vector<std::string>());
  const TImportColours plain{EGAPalette(), 1 << 20, "", false};
  // The export takes names from the archive, so the edit saved as PIC0000_anything.png comes back
  // as PIC0000_TITLE.PNG.
  EXPECT_EQ(ImportImage(again.File("PIC0000_TITLE.PNG"), plain).image->fPixels, picture->fPixels);
  EXPECT_EQ(ImportImage(again.File("TILES.PNG"), plain).image->fPixels, tiles->fPixels);
}

TEST(LatchArchiveImport, WhatCannotGoBackIsRefusedNamingTheFileAndNothingIsWritten) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, BitmapPtr>> files;
    const char* file;  // the one named
    const char* message;
  };
  // The sizes aim at single rules: 208 x 40 has the right width but two and a half rows, and 16 x
  // 8 has the font's 128 pixels in the wrong shape. When two files share a key, the second in name
  // order is the one reported.
  const Case cases[] = {
      {"a tile sheet of another width",
       {{"TILES.PNG", Pattern(200, 32, 16)}},
       "TILES.PNG",
       "is 200 x 32 pixels, but a tile sheet is 208 pixels wide (13 tiles a row) or 16 (one column), and "
       "whole "
       "rows of 16 pixels high"},
      {"a tile sheet of part rows",
       {{"TILES.PNG", Pattern(208, 40, 16)}},
       "TILES.PNG",
       "is 208 x 40 pixels, but a tile sheet is 208 pixels wide (13 tiles a row) or 16 (one column), and "
       "whole "
       "rows of 16 pixels high"},
      {"fewer tiles",
       {{"TILES.PNG", Pattern(16, 32, 16)}},
       "TILES.PNG",
       "holds 2 tiles, fewer than the game's 13: tiles can be added, not taken away"},
      {"a font of another size",
       {{"FONT.PNG", Pattern(16, 8, 16)}},
       "FONT.PNG",
       "is 16 x 8 pixels, but the font is 8 x 16 pixels"},
      {"a picture no whole bytes wide",
       {{"PIC0001_LOGO.PNG", Pattern(12, 3, 16)}},
       "PIC0001_LOGO.PNG",
       "cannot go into the game: picture 1 (LOGO) is 12 pixels wide, which is no multiple of 8"},
      {"a picture the game does not have",
       {{"PIC0002_NEW.PNG", Pattern(8, 3, 16)}},
       "PIC0002_NEW.PNG",
       "names picture 2, but the game has 2 pictures, 0 to 1"},
      {"a sprite the game does not have",
       {{"SPR0009.PNG", Pattern(8, 3, 16)}},
       "SPR0009.PNG",
       "names sprite 9, but the game has 2 sprites, 0 to 1"},
      {"two files for one picture",
       {{"PIC0001_LOGO.PNG", Pattern(8, 3, 16)}, {"pic1_old.png", Pattern(8, 3, 16)}},
       "pic1_old.png",
       "and PIC0001_LOGO.PNG are both PIC1 of the game"},
      {"a colour the game does not have", {}, "SPR0000_WALKER.PNG", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TSlordaxGraphicsReader archive = SmallArchive();
    testing::TempDir edits, out;
    for (const auto& [name, image] : c.files) ASSERT_TRUE(SavePNG(image, edits.File(name), false));
    std::string message = c.message ? c.message : "";
    // A null message marks the colour case. Pattern yields palette indices and cannot make a
    // foreign colour, so a 1 x 1 RGB file holding #010203 is written instead.
    if (!c.message) {
      edits.Write(c.file, testing::SamplePng({1, 2, 3}, 1, 1, 2, 8));
      message = "has pixel (0, 0) in #010203, which is none of the 16 colours of the game's palette";
    }
    try {
      ImportLatchGraphics(archive, edits.Path(), out.Path() + "/", ".CK1", false);
      ADD_FAILURE() << "imported";
    } catch (const ImageImportError& e) {
      EXPECT_EQ(e.Path(), edits.File(c.file));
      EXPECT_EQ(e.what(), edits.File(c.file) + " " + message);
    }
    // Guards against partial output: a refusal has to come before the first archive file is
    // created.
    EXPECT_TRUE(fs::is_empty(out.Path()));
  }
}

TEST(LatchArchiveImport, AFolderOfOtherPicturesIsRefusedAndStrayOnesAreListed) {
  TSlordaxGraphicsReader archive = SmallArchive();
  testing::TempDir edits, out;
  ASSERT_TRUE(SavePNG(Pattern(8, 8, 16), edits.File("holiday.png"), false));
  // The name ends in TILES but must not match, since the key is taken from the whole name.
  ASSERT_TRUE(SavePNG(Pattern(8, 8, 16), edits.File("BIGTILES.PNG"), false));
  try {
    ImportLatchGraphics(archive, edits.Path(), out.Path() + "/", ".CK1", false);
    ADD_FAILURE() << "imported";
  } catch (const ImageImportError& e) {
    EXPECT_EQ(e.what(), edits.Path() +
                            " holds none of the game's graphics (FONT.PNG, TILES.PNG, PICnnnn_NAME.PNG, "
                            "SPRnnnn_NAME.PNG, as the export names them)");
  }
  EXPECT_TRUE(fs::is_empty(out.Path()));
  EXPECT_THROW(ImportLatchGraphics(archive, edits.File("missing"), out.Path() + "/", ".CK1", false),
               ImageImportError);

  // One file with a known name makes the same folder acceptable. It is the archive's own picture,
  // so replaced stays 0, and the two strays are listed by path in name order.
  ASSERT_TRUE(SavePNG(archive.GetPicBM(1), edits.File("PIC0001_LOGO.PNG"), false));
  TLatchImportResult result = ImportLatchGraphics(archive, edits.Path(), out.Path() + "/", ".CK1", false);
  EXPECT_EQ(result.replaced, 0u);
  EXPECT_EQ(result.ignored,
            (std::vector<std::string>{edits.File("BIGTILES.PNG"), edits.File("holiday.png")}));
}

TEST(LatchArchiveImport, TheNearestColoursAreCounted) {
  TSlordaxGraphicsReader archive = SmallArchive();
  testing::TempDir edits, out;
  // Eight pixels of three samples each in a single row, not 8 x 3 pixels. The first becomes
  // #0102A8 and the rest are exact black, so the count is 1.
  std::vector<uint16_t> samples(8 * 3, 0);
  samples[0] = 1, samples[1] = 2, samples[2] = 0xA8;  // next to blue
  edits.Write("PIC0001.PNG", testing::SamplePng(samples, 8, 1, 2, 8));
  TLatchImportResult result = ImportLatchGraphics(archive, edits.Path(), out.Path() + "/", ".CK1", true);
  EXPECT_EQ(result.nearestPixels, 1);
  EXPECT_EQ(ReadBack(out).GetPicBM(1)->fPixels, (Bytes{1, 0, 0, 0, 0, 0, 0, 0}));
}

// The stream buffer iterator reads raw bytes without skipping white space, and {} is the end
// iterator. A file that cannot be opened yields an empty vector.
Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

TEST(LatchArchiveImport, TheSharewareGameComesBackByteForByteAndTakesAnEditedTitle) {
  const std::string game = testing::GameDataDir();
  if (game.empty()) GTEST_SKIP() << "shareware game data not found";
  TVorticonGraphicsReader archive;
  archive.ReadAll(game + "/", ".CK1");
  testing::TempDir exported, out;
  archive.ExportAll(exported.Path());
  // The first import gets a copy, which later serves as reference for the unedited pictures;
  // archive itself is kept for the second import.
  TVorticonGraphicsReader unchanged = archive;
  ImportLatchGraphics(unchanged, exported.Path(), out.Path() + "/", ".CK1", false);
  for (const char* name : {"EGAHEAD.CK1", "EGALATCH.CK1", "EGASPRIT.CK1"}) {
    EXPECT_EQ(out.Read(name), ReadFile(game + "/" + name)) << name;
  }

  // A mark in the title picture and a row of tiles more.
  testing::TempDir edits, edited;
  BitmapPtr title = archive.GetPicBM(0);
  for (int32_t y = 10; y < 20; ++y) {
    for (int32_t x = 40; x < 60; ++x) title->fPixels[static_cast<size_t>(y * title->fWidth + x)] = 14;
  }
  SaveAsRgba(title, edits.File("PIC0000_TITLE.PNG"));
  BitmapPtr tiles = archive.GetTileBM();
  // Growing needs the sheet form: there 16 more pixels of height add a whole row of 13 tiles, but
  // in a column just one tile.
  tiles->RearrangeTiles(16, 16, 13);
  BitmapPtr grown = CreateBitmap(tiles->fWidth, tiles->fHeight + 16, tiles->fColorTable, 4);
  // Both sheets have the same width, so the old pixels form the start of the new sheet and the
  // copy leaves the last 16 rows alone.
  std::copy(tiles->fPixels.begin(), tiles->fPixels.end(), grown->fPixels.begin());
  ASSERT_TRUE(SavePNG(grown, edits.File("TILES.PNG"), false));
  TLatchImportResult result = ImportLatchGraphics(archive, edits.Path(), edited.Path() + "/", ".CK1", false);
  EXPECT_EQ(result.replaced, 2u);
  testing::LogCapture log;
  TVorticonGraphicsReader reader = ReadBack(edited);
  EXPECT_EQ(log.Text(), "");
  EXPECT_EQ(reader.GetPicBM(0)->fPixels, title->fPixels);
  // 611 tiles are 47 full rows of 13, so the added row follows without a gap and makes 624.
  EXPECT_EQ(reader.NumTiles, 611 + 13);
  BitmapPtr column = grown->Clone();
  column->RearrangeTiles(16, 16, 1);
  EXPECT_EQ(reader.GetTileBM()->fPixels, column->fPixels);
  // Starts at 1 because picture 0 carries the mark.
  for (uint16_t i = 1; i < reader.NumPics; ++i)
    EXPECT_EQ(reader.GetPicBM(i)->fPixels, unchanged.GetPicBM(i)->fPixels) << i;
  EXPECT_EQ(edited.Read("EGASPRIT.CK1"), ReadFile(game + "/EGASPRIT.CK1")) << "the sprites are untouched";
}

}  // namespace
}  // namespace zentrova
