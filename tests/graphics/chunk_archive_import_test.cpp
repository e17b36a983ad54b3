/*
 * Checks that graphics exported from a chunked archive can be edited and put back into its three
 * files: head, dictionary and graphics. A test opens an archive held in memory, exports or draws
 * pictures, saves them under their export names in a folder, and imports that folder into an
 * output folder. The result is compared byte for byte where nothing was edited, and otherwise by
 * opening the new files and exporting them again. Input that can't go back must raise an error
 * naming the file and leave the output folder empty.
 */
#include "graphics/chunk_archive_import.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "base/file_system.hpp"
#include "codecs/huffman.hpp"
#include "graphics/chunk_head.hpp"
#include "graphics/image_import.hpp"
#include "graphics/palettes.hpp"
#include "image/png.hpp"
#include "streams/file_stream.hpp"
#include "support/byte_fixtures.hpp"
#include "support/chunk_archive_builder.hpp"
#include "support/image_fixtures.hpp"
#include "support/log_capture.hpp"
#include "support/png_check.hpp"
#include "support/recording_channel.hpp"
#include "support/temp_dir.hpp"

namespace zentrova {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;

// Binary mode keeps line ends as they are. A file that can't be opened gives an empty result.
Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Head, dictionary, graphics: the same order as the members of TChunkArchiveFiles, which FilesIn
// relies on.
const std::array<std::string, 3> NAMES = {"EGAHEAD.TST", "EGADICT.TST", "EGAGRAPH.TST"};

// A reader of an archive's files, with the layout given (or detected when none is).
struct TOpened {
  // Passing a null layout leaves its detection to the reader. The dictionary, graphics, head and
  // layout are all in place before Init is called.
  explicit TOpened(const TChunkArchiveFiles& files, int width = 4,
                   GraphicsInfoPtr info = testing::SmallChunkedGameInfo())
      : reader(std::make_shared<TEGAGraphReader>()) {
    reader->SetUserChannel(&channel);
    reader->dict = ReadHuffDictionary(testing::BytesStream(files.dictionary));
    reader->in = testing::BytesStream(files.graphics);
    // The head is read against the size of the graphics, so both must come from the same set of
    // files.
    reader->head = ReadEGAHEAD(testing::BytesStream(files.head), width == 4 ? 1 : 2,
                               static_cast<int64_t>(files.graphics.size()));
    reader->info = std::move(info);
    // EXPECT rather than ASSERT, since the latter returns from its function and can't be used in a
    // constructor.
    EXPECT_TRUE(reader->Init(0, 1, 2));
  }
  // Declared first, so it already captures while the reader is being set up.
  testing::LogCapture log;
  // The reader keeps a pointer to this channel. Declared ahead of the reader, it is destroyed
  // after it.
  testing::RecordingChannel channel;
  std::shared_ptr<TEGAGraphReader> reader;
};

// The small game; with bytes after its head's last entry (which its reader counts as one more chunk).
TChunkArchiveFiles SmallGame(bool threeBytes = false, bool trailing = false) {
  const testing::ChunkArchive archive = testing::BuildSmallChunkedGame().archive;
  TChunkArchiveFiles files{archive.head, archive.dict, archive.graph};
  if (trailing)
    files.graphics.insert(files.graphics.end(), {'E', 'N', 'D', 0, 'O', 'F', ' ', 'F', 'I', 'L', 'E'});
  // Drops the high byte of each little-endian four-byte entry, which loses nothing while the
  // offsets fit in 24 bits.
  if (threeBytes) {
    Bytes head;
    for (size_t at = 0; at < files.head.size(); at += 4) {
      head.insert(head.end(), files.head.begin() + at, files.head.begin() + at + 3);
    }
    files.head = head;
  }
  return files;
}

TChunkArchiveFiles FilesIn(const testing::TempDir& dir) {
  return {dir.Read(NAMES[0]), dir.Read(NAMES[1]), dir.Read(NAMES[2])};
}

// The export's picture of a name as its indices, read with the independent checker.
Bytes ExportedPixels(const std::string& path) {
  // The checker returns an empty string on success, and otherwise a text that the failure then
  // shows.
  testing::TCheckedPicture picture;
  EXPECT_EQ(testing::ReadIndexedPng(path, picture), "") << path;
  return picture.pixels;
}

// An exported image of the reader, by file name.
BitmapPtr ExportedImage(TEGAGraphReader& reader, const std::string& name) {
  // Stays null when no export has the name. The visit goes through all exports without stopping
  // early. Callers that draw on the picture clone it first.
  BitmapPtr found;
  reader.ForEachExport([&](const TChunkExport& item) {
    if (item.name == name) found = item.image;
  });
  return found;
}

TEST(ChunkArchiveImport, TheUnchangedExportComesBackByteForByte) {
  // Four-byte entries, three-byte entries, and bytes behind the last chunk, each of which must
  // survive the way out and back.
  for (auto [threeBytes, trailing] :
       {std::pair{false, false}, std::pair{true, false}, std::pair{false, true}}) {
    SCOPED_TRACE(std::string(threeBytes ? "3-byte entries" : "4-byte entries") +
                 (trailing ? ", bytes after" : ""));
    const TChunkArchiveFiles files = SmallGame(threeBytes, trailing);
    TOpened opened(files, threeBytes ? 3 : 4);
    testing::TempDir exported, out;
    opened.reader->ExportAll(exported.Path());
    TChunkImportResult result = ImportChunkArchive(*opened.reader, files, threeBytes ? 3 : 4, exported.Path(),
                                                   out.Path(), NAMES, false, false);
    // Files that match what the archive already holds don't count as replaced, although the folder
    // has every export in it.
    EXPECT_EQ(result.replaced, 0u);
    EXPECT_TRUE(result.ignored.empty());
    // Compares whole files, so re-coding a chunk to different but equivalent bytes would fail
    // here.
    EXPECT_EQ(FilesIn(out), files);
  }
}

TEST(ChunkArchiveImport, EditedGraphicsReadBackAsEditedAndTheRestAsItWas) {
  const TChunkArchiveFiles files = SmallGame();
  TOpened opened(files);
  TEGAGraphReader& reader = *opened.reader;
  testing::TempDir exported, edits, out, again;
  reader.ExportAll(exported.Path());

  // A picture made wider, a masked picture with a clear pixel saved as alpha 0, a sprite, an 8x8
  // and a 16x16 tile, a glyph of the font, and the text chunk.
  BitmapPtr picture = CreateBitmap(24, 8, ExportedImage(reader, "UNMASKED 0 CHUNK 4.PNG")->fColorTable, 0);
  // Runs through the values 0 to 15, so each of the sixteen colours goes into the archive.
  for (size_t i = 0; i < picture->fPixels.size(); ++i) picture->fPixels[i] = uint8_t(i % 16);
  ASSERT_TRUE(SavePNG(picture, edits.File("UNMASKED 0 CHUNK 4.PNG"), false));
  BitmapPtr masked = ExportedImage(reader, "MASKED 0 CHUNK 6.PNG")->Clone();
  // 16 is the clear pixel in this picture.
  masked->fPixels[0] = 16;
  masked->fPixels[1] = 9;
  std::vector<uint16_t> samples;
  for (uint8_t v : masked->fPixels) {
    // The clear pixel gets an arbitrary colour with alpha 0, so it must be recognised by its alpha
    // and not by matching a palette colour.
    const uint32_t c = v == 16 ? 0x00123456u : masked->ColorOf(v);
    // Splits a colour with alpha in its top byte into red, green, blue, alpha samples.
    samples.insert(samples.end(), {uint16_t(c >> 16 & 0xFF), uint16_t(c >> 8 & 0xFF), uint16_t(c & 0xFF),
                                   uint16_t(c >> 24)});
  }
  // Saved under a lower-case name, which must still be matched with the export.
  edits.Write("masked 0 chunk 6.png", testing::SamplePng(samples, 8, 8, 6, 8));
  BitmapPtr sprite = ExportedImage(reader, "SPRITE 1 CHUNK 8.PNG")->Clone();
  std::fill(sprite->fPixels.begin(), sprite->fPixels.begin() + 8, 20);
  ASSERT_TRUE(SavePNG(sprite, edits.File("SPRITE 1 CHUNK 8.PNG"), true));
  BitmapPtr tile8 = ExportedImage(reader, "TILE8.PNG")->Clone();
  std::fill(tile8->fPixels.begin() + 64, tile8->fPixels.begin() + 128, 12);
  ASSERT_TRUE(SavePNG(tile8, edits.File("TILE8.PNG"), false));
  BitmapPtr tile16 = ExportedImage(reader, "TILE16.PNG")->Clone();
  // Columns 32 to 47 of the first sixteen rows: the third tile of the sheet.
  for (int32_t y = 0; y < 16; ++y) std::fill_n(tile16->fPixels.begin() + y * tile16->fWidth + 32, 16, 14);
  ASSERT_TRUE(SavePNG(tile16, edits.File("TILE16.PNG"), false));
  BitmapPtr font = ExportedImage(reader, "FONT 0.PNG")->Clone();
  // Glyphs lie sixteen to a row. 'A' is 65, so it sits in column 1 of row 4, with its corner at x
  // 5, y 32.
  const int32_t aX = 'A' % 16 * 5, aY = 'A' / 16 * 8;  // the cells are 5 x 8
  const size_t top = static_cast<size_t>(aY) * font->fWidth + aX;
  std::swap(font->fPixels[top], font->fPixels[top + 2]);  // a black and a white pixel of 'A'
  // Makes sure the two pixels did differ; swapping equal ones would leave the glyph unedited and
  // the count of replaced files below one short.
  ASSERT_NE(font->fPixels[top], font->fPixels[top + 2]);
  ASSERT_TRUE(SavePNG(font, edits.File("FONT 0.PNG"), false));
  edits.Write("CHUNK 47.TXT", std::string("GOODBYE\r\n"));

  TChunkImportResult result =
      ImportChunkArchive(reader, files, 4, edits.Path(), out.Path(), NAMES, false, false);
  // One for each file edited: a whole tile sheet or font counts once, however many of its chunks
  // change.
  EXPECT_EQ(result.replaced, 7u);
  // From here on only the written files are used, through a fresh reader, so an error in the
  // import can't hide behind the old archive.
  TOpened written(FilesIn(out));
  EXPECT_EQ(written.log.Text().find("WARNING"), std::string::npos) << written.log.Text();
  written.reader->ExportAll(again.Path());
  EXPECT_EQ(ExportedPixels(again.File("UNMASKED 0 CHUNK 4.PNG")), picture->fPixels);
  EXPECT_EQ(ExportedPixels(again.File("MASKED 0 CHUNK 6.PNG")), masked->fPixels);
  EXPECT_EQ(ExportedPixels(again.File("SPRITE 1 CHUNK 8.PNG")), sprite->fPixels);
  EXPECT_EQ(ExportedPixels(again.File("TILE8.PNG")), tile8->fPixels);
  EXPECT_EQ(ExportedPixels(again.File("TILE16.PNG")), tile16->fPixels);
  EXPECT_EQ(ExportedPixels(again.File("FONT 0.PNG")), font->fPixels);
  EXPECT_EQ(again.Read("CHUNK 47.TXT"), (Bytes{'G', 'O', 'O', 'D', 'B', 'Y', 'E', '\r', '\n'}));
  // Everything not edited must export as before, which also catches chunks whose offsets went
  // wrong when others changed size. The masked picture is named outright because its edit has a
  // lower-case name that the exists check may not find.
  for (const std::string& name : ListDirectory(exported.Path())) {
    // The font's chunk as bytes changes with its glyph.
    if (name == "log.txt" || fs::exists(edits.File(name)) || name == "MASKED 0 CHUNK 6.PNG" ||
        name == "FONT 0.BIN")
      continue;
    EXPECT_EQ(again.Read(name), exported.Read(name)) << name << " as it was";
  }
}

TEST(ChunkArchiveImport, WhatCannotGoBackIsRefusedNamingTheFile) {
  const TChunkArchiveFiles files = SmallGame();
  TOpened opened(files);
  TEGAGraphReader& reader = *opened.reader;
  auto image = [&](const std::string& name) { return ExportedImage(reader, name)->Clone(); };
  BitmapPtr emptyTileDrawn = image("TILE16.PNG");
  // Turns a chunk number into a tile number: the sheet's tiles start at chunk 11, so chunk 15 is
  // tile 4.
  const int32_t emptyTile = testing::SmallChunkedGame::EMPTY_TILE - 11;
  // The first row's pixel 64, the top left corner of tile 4.
  emptyTileDrawn->fPixels[static_cast<size_t>(16 * emptyTile)] = 7;
  BitmapPtr wideGlyph = image("FONT 0.PNG");
  // 'C' has no pixels (width 0): anything in its cell lies beyond it.
  wideGlyph->fPixels[static_cast<size_t>(('C' / 16 * 8 + 2) * wideGlyph->fWidth + 'C' % 16 * 5 + 1)] = 15;
  // Twelve pixels are one and a half bytes of eight.
  BitmapPtr oddPicture = CreateBitmap(12, 8, image("UNMASKED 1 CHUNK 5.PNG")->fColorTable, 1);
  struct Case {
    const char* name;
    std::string file;
    BitmapPtr picture;
    bool transparent;
    std::string message;
  };
  // Each message gives what was found and what the archive can take, and the test compares the
  // full text, so a change of wording in the importer has to be made here too.
  const std::vector<Case> cases = {
      {"a sprite of another size", "SPRITE 0 CHUNK 7.PNG",
       CreateBitmap(8, 16, EGAMaskedPalette(*EGAPalette()), 0), true,
       "is 8 x 16 pixels, but sprite 0 is 16 x 16 pixels: sprites keep their size"},
      {"a tile sheet of another size", "TILE16M.PNG",
       CreateBitmap(16, 16, EGAMaskedPalette(*EGAPalette()), 0), true,
       "is 16 x 16 pixels, but the tile sheet is 288 x 16 pixels (18 tiles): a tile sheet keeps its size"},
      {"the empty tile drawn", "TILE16.PNG", emptyTileDrawn, false,
       "draws tile 4, whose chunk (15) is empty in the archive, so it cannot be put back"},
      {"a glyph drawn beyond its width", "FONT 0.PNG", wideGlyph, false,
       "draws glyph 67 at (1, 2) of its cell, beyond its width of 0: a glyph may be no wider than its width"},
      {"a picture no whole bytes wide", "UNMASKED 1 CHUNK 5.PNG", oddPicture, false,
       "is 12 pixels wide; the archive keeps widths in whole bytes of 8 pixels"},
      {"a graphic the archive does not hold", "SPRITE 2 CHUNK 9.PNG", CreateBitmap(8, 8, EGAPalette(), 0),
       false,
       "is named as a graphic of the archive, but the archive holds no such graphic (its chunk may be "
       "empty)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir edits, out;
    ASSERT_TRUE(SavePNG(c.picture, edits.File(c.file), c.transparent));
    try {
      ImportChunkArchive(reader, files, 4, edits.Path(), out.Path(), NAMES, false, false);
      // Reached only when the import didn't throw.
      ADD_FAILURE() << "imported";
    } catch (const ImageImportError& e) {
      EXPECT_EQ(e.what(), edits.File(c.file) + " " + c.message);
    }
    // A refused import may leave no file behind, so nothing can be written before all edits have
    // been accepted.
    EXPECT_TRUE(fs::is_empty(out.Path()));
  }
  // FONT 0.BIN making 'A' a pixel wider than the cells of the FONT 0.PNG edited with it.
  testing::TempDir fontEdits, fontOut;
  Bytes fontChunk;
  reader.ForEachExport([&](const TChunkExport& item) {
    if (item.name == "FONT 0.BIN") fontChunk = item.bytes;
  });
  // The widths are a byte a glyph and start at byte 514, so that of 'A' is byte 579. Going from 5
  // to 6 makes it the widest glyph and widens every cell.
  fontChunk[2 + 2 * 256 + 'A'] = 6;
  fontEdits.Write("FONT 0.BIN", fontChunk);
  BitmapPtr grid = image("FONT 0.PNG");
  // Some change is needed for the picture to count as edited. It is still drawn with the old
  // cells, 16 x 5 = 80 pixels across, where the new widths call for 96.
  grid->fPixels[0] = grid->fPixels[0] == 15 ? 0 : 15;
  ASSERT_TRUE(SavePNG(grid, fontEdits.File("FONT 0.PNG"), false));
  try {
    ImportChunkArchive(reader, files, 4, fontEdits.Path(), fontOut.Path(), NAMES, false, false);
    ADD_FAILURE() << "imported";
  } catch (const ImageImportError& e) {
    EXPECT_EQ(e.what(),
              fontEdits.File("FONT 0.PNG") +
                  " is 80 x 128 pixels, but the font's 16 x 16 cells of 6 x 8 pixels (as wide as its widest "
                  "glyph, 65) make 96 x 128 pixels: a glyph may be no wider than its cell");
  }
  EXPECT_TRUE(fs::is_empty(fontOut.Path()));

  testing::TempDir unrelated, out;
  // A folder without a single file named like an export is an error too, not an import that does
  // nothing.
  ASSERT_TRUE(SavePNG(CreateBitmap(8, 8, EGAPalette(), 0), unrelated.File("holiday.png"), false));
  EXPECT_THROW(ImportChunkArchive(reader, files, 4, unrelated.Path(), out.Path(), NAMES, false, false),
               ImageImportError);
  EXPECT_TRUE(fs::is_empty(out.Path()));
}

// A chunk given bytes the dictionary has no code for: refused, or coded with a new dictionary.
TEST(ChunkArchiveImport, BytesTheDictionaryCannotCodeNeedANewDictionary) {
  testing::ChunkArchiveBuilder builder;
  builder.Add({'A', 'B', 'A', 'B'});
  builder.Add({'A', 'A'});
  const testing::ChunkArchive built = builder.Build();
  TChunkArchiveFiles files{built.head, built.dict, built.graph};
  // A dictionary that codes A and B only.
  files.dictionary.assign(1020, 0);
  testing::Put16(files.dictionary, 4 * 254, 'A');
  testing::Put16(files.dictionary, 4 * 254 + 2, 'B');
  // The chunks coded with it: A is the bit 0, B the bit 1, least significant first.
  files.graphics = {4, 0, 0, 0, 0x0A, 2, 0, 0, 0, 0x00};
  // Chunks at 0 and 5, then 10 as the end of the data.
  files.head = {0, 0, 0, 0, 5, 0, 0, 0, 10, 0, 0, 0};
  TOpened opened(files, 4, std::make_shared<TGraphicsInfo>());
  testing::TempDir edits, out;
  edits.Write("CHUNK 1.TXT", std::string("ABC"));
  // Counts all chunks as plain ones, so that chunk 1 can be given by a text file.
  opened.reader->info->ExternStart = 0;
  try {
    ImportChunkArchive(*opened.reader, files, 4, edits.Path(), out.Path(), NAMES, false, false);
    ADD_FAILURE() << "imported";
  } catch (const ImageImportError& e) {
    EXPECT_EQ(e.what(),
              edits.File("CHUNK 1.TXT") +
                  " cannot go into the archive: chunk 1 holds the byte value 67, for which the archive's "
                  "dictionary has no code");
    // The kind lets a caller tell this refusal, which a new dictionary would cure, from the
    // others.
    EXPECT_EQ(e.Kind(), ImageImportError::TKind::Coding);
  }
  EXPECT_TRUE(fs::is_empty(out.Path()));
  // The last argument allows a new dictionary to be made.
  ImportChunkArchive(*opened.reader, files, 4, edits.Path(), out.Path(), NAMES, false, true);
  TOpened written(FilesIn(out), 4, std::make_shared<TGraphicsInfo>());
  // The chunk that wasn't edited has to be coded anew as well, since its old code means nothing
  // under the new dictionary.
  EXPECT_EQ(written.reader->ExpandNormalChunk(0, INT64_MAX), (Bytes{'A', 'B', 'A', 'B'}));
  EXPECT_EQ(written.reader->ExpandNormalChunk(1, INT64_MAX), (Bytes{'A', 'B', 'C'}));
}

// The CGA and VGA pixel formats go back as they are read: a picture of each, 8 x 4 pixels, edited.
TEST(ChunkArchiveImport, CgaAndVgaPicturesGoBackInTheirOwnFormats) {
  struct Case {
    const char* name;
    std::function<std::shared_ptr<TEGAGraphReader>()> make;
    uint16_t recordWidth;  // CGA: bytes of 4 pixels; VGA: pixels
    size_t bytes;
  };
  // Both pictures are 8 x 4 pixels: at four pixels a byte that takes 2 x 4 = 8 bytes, at one pixel
  // a byte 32.
  const Case cases[] = {
      {"CGA", [] { return std::make_shared<TCGAGraphReader>(); }, 2, 8},
      {"VGA", [] { return std::make_shared<TVGAGraphReader>(); }, 8, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ChunkArchiveBuilder builder;
    builder.Add(testing::PictureTable({{c.recordWidth, 4}}));
    Bytes pixels(c.bytes);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 29 + 3);
    builder.Add(pixels);
    const testing::ChunkArchive built = builder.Build();
    const TChunkArchiveFiles files{built.head, built.dict, built.graph};
    testing::LogCapture log;
    testing::RecordingChannel channel;
    // The layout set outright: a table in chunk 0 for the picture in chunk 1.
    auto open = [&](const testing::ChunkArchive& archive) {
      std::shared_ptr<TEGAGraphReader> reader = c.make();
      reader->SetUserChannel(&channel);
      testing::OpenChunkArchive(*reader, archive, std::make_shared<TGraphicsInfo>());
      // Puts the plain chunks behind the picture, so that chunk 1 isn't taken for one.
      reader->info->ExternStart = 2;
      reader->UnmaskCount = 1;
      reader->UnmaskStart = 1;
      // The table in chunk 0 has one record, so its first four bytes are all that is needed.
      reader->UnmaskInfo = {
          reader->ReadPictureInfo(testing::BytesStream(reader->ExpandNormalChunk(0, 4)), 0)};
      return reader;
    };
    std::shared_ptr<TEGAGraphReader> reader = open(built);
    BitmapPtr picture = ExportedImage(*reader, "UNMASKED 0 CHUNK 1.PNG");
    ASSERT_TRUE(picture);
    ASSERT_EQ(std::make_pair(picture->fWidth, picture->fHeight), std::make_pair(8, 4));
    BitmapPtr edited = picture->Clone();
    // Changes every third pixel and keeps the new values in 0 to 3, which the four colours of CGA
    // can hold.
    for (size_t i = 0; i < edited->fPixels.size(); i += 3)
      edited->fPixels[i] = uint8_t((edited->fPixels[i] + 1) % 4);
    testing::TempDir edits, out;
    ASSERT_TRUE(SavePNG(edited, edits.File("UNMASKED 0 CHUNK 1.PNG"), false));
    ImportChunkArchive(*reader, files, 4, edits.Path(), out.Path(), NAMES, false, false);
    std::shared_ptr<TEGAGraphReader> again =
        open({out.Read(NAMES[0]), out.Read(NAMES[1]), out.Read(NAMES[2]), {}});
    EXPECT_EQ(again->GetUnMaskedBitmap(0)->fPixels, edited->fPixels);
  }
}

TEST(ChunkArchiveImport, TheSharedArchiveComesBackByteForByteAndTakesEditedGraphics) {
  const std::string dir = testing::ChunkedArchiveDir();
  if (dir.empty()) GTEST_SKIP() << "the shared chunked archive (kdreams) is not present";
  const TChunkArchiveFiles files{ReadFile(dir + "/EGAHEAD.KDR"), ReadFile(dir + "/EGADICT.KDR"),
                                 ReadFile(dir + "/KDREAMS.EGA")};
  const std::array<std::string, 3> names = {"EGAHEAD.KDR", "EGADICT.KDR", "KDREAMS.EGA"};
  // No layout is given, so this test also covers detecting it.
  TOpened opened(files, 4, nullptr);
  testing::TempDir exported, out;
  opened.reader->ExportAll(exported.Path());
  ImportChunkArchive(*opened.reader, files, 4, exported.Path(), out.Path(), names, false, false);
  for (const std::string& name : names) EXPECT_EQ(out.Read(name), ReadFile(dir + "/" + name)) << name;

  // A picture, a tile and a glyph edited.
  testing::TempDir edits, edited, again;
  BitmapPtr picture = ExportedImage(*opened.reader, "UNMASKED 0 CHUNK 4.PNG")->Clone();
  std::fill_n(picture->fPixels.begin(), 64, 14);
  ASSERT_TRUE(SavePNG(picture, edits.File("UNMASKED 0 CHUNK 4.PNG"), false));
  BitmapPtr tiles = ExportedImage(*opened.reader, "TILE16.PNG")->Clone();
  // Columns 80 to 95, the sixth tile of the sheet.
  for (int32_t y = 0; y < 16; ++y) std::fill_n(tiles->fPixels.begin() + y * tiles->fWidth + 16 * 5, 16, 4);
  ASSERT_TRUE(SavePNG(tiles, edits.File("TILE16.PNG"), false));
  BitmapPtr font = ExportedImage(*opened.reader, "FONT 0.PNG")->Clone();
  // The cell size is taken from the sheet, always 16 x 16 cells, as this font's measures aren't
  // known here.
  const int32_t cellWidth = font->fWidth / 16, cellHeight = font->fHeight / 16;
  const size_t glyph = static_cast<size_t>('A' / 16 * cellHeight) * font->fWidth + 'A' % 16 * cellWidth;
  // Switches between two values, so the pixel changes whatever it was.
  font->fPixels[glyph] = font->fPixels[glyph] == 15 ? 0 : 15;
  ASSERT_TRUE(SavePNG(font, edits.File("FONT 0.PNG"), false));
  TChunkImportResult result =
      ImportChunkArchive(*opened.reader, files, 4, edits.Path(), edited.Path(), names, false, false);
  EXPECT_EQ(result.replaced, 3u);
  TOpened written(TChunkArchiveFiles{edited.Read(names[0]), edited.Read(names[1]), edited.Read(names[2])}, 4,
                  nullptr);
  written.reader->ExportAll(again.Path());
  EXPECT_EQ(ExportedPixels(again.File("UNMASKED 0 CHUNK 4.PNG")), picture->fPixels);
  EXPECT_EQ(ExportedPixels(again.File("TILE16.PNG")), tiles->fPixels);
  EXPECT_EQ(ExportedPixels(again.File("FONT 0.PNG")), font->fPixels);
  size_t same = 0;
  for (const std::string& name : ListDirectory(exported.Path())) {
    if (name == "log.txt" || fs::exists(edits.File(name)) || name == "FONT 0.BIN") continue;
    EXPECT_EQ(again.Read(name), exported.Read(name)) << name;
    ++same;
  }
  // Guards the loop above: with few files compared, it would pass without showing much.
  EXPECT_GT(same, 300u);
}

}  // namespace
}  // namespace zentrova
