#include "tiles/extended_tilesets.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "app/viewer_state.hpp"
#include "base/file_system.hpp"
#include "graphics/latch_archive.hpp"
#include "graphics/palettes.hpp"
#include "image/png.hpp"
#include "streams/file_redirect.hpp"
#include "streams/memory_stream.hpp"
#include "support/headless_view.hpp"
#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"
#include "support/tileset_builder.hpp"

namespace zentrova {
namespace {

using testing::Bytes;
using Lines = std::vector<std::string>;
using Table = TVorticonTileAttributes::Table;

// Sixteen greys that all differ, alpha 0xFF: entry 5 is 0xFF050505. The shared pointer lets a test
// tell a shared palette from an equal copy.
ColorTable Palette16() {
  auto palette = std::make_shared<std::vector<uint32_t>>();
  for (uint32_t i = 0; i < 16; ++i) palette->push_back(0xFF000000u | (i * 0x101010u));
  return palette;
}

// The stream gets its own copy of the bytes, so a temporary such as the result of Build() may be
// passed.
std::shared_ptr<TMemoryStream> Stream(const Bytes& bytes) {
  return std::make_shared<TMemoryStream>(std::make_shared<Bytes>(bytes));
}

// Cuts the flat list into one table per frame, the shape in which the reader keeps animations: 4
// frames of 2 tiles take words 0-1, 2-3, 4-5 and 6-7. The list must hold at least frames x tiles
// words.
std::vector<Table> Frames(const std::vector<uint16_t>& words, size_t frames, size_t tiles) {
  std::vector<Table> result;
  for (size_t f = 0; f < frames; ++f) {
    result.emplace_back(words.begin() + static_cast<std::ptrdiff_t>(f * tiles),
                        words.begin() + static_cast<std::ptrdiff_t>((f + 1) * tiles));
  }
  return result;
}

// rfind with position 0 can match only at the start, so a line that merely mentions a warning
// further on is not taken.
Lines Warnings(const Lines& lines) {
  Lines warnings;
  std::copy_if(lines.begin(), lines.end(), std::back_inserter(warnings),
               [](const std::string& line) { return line.rfind("WARNING", 0) == 0; });
  return warnings;
}

// The rule the table asks for: the last dot splits the name, blanks around it go and at most three
// characters of extension stay. A name without a dot, or of dots and blanks alone, comes back as
// it was.
TEST(TidyDosFileName, BlanksAroundTheDotAndLongExtensions) {
  const std::pair<const char*, const char*> cases[] = {
      {"TILES1  .CK1", "TILES1.CK1"},  // blanks before the dot
      {"TILES1.  CK1", "TILES1.CK1"},  // and after it
      {"A.LONGEXT", "A.LON"},          // three characters of extension
      {"A.B.CDEF", "A.B.CDE"},         // only the last dot splits
      {"TILES1.CK1", "TILES1.CK1"},    // already tidy
      {"X.", "X."},                    //
      {"NODOT", "NODOT"},              // no dot: unchanged
      {"A B", "A B"},                  //
      {". .", ". ."},                  // dots and blanks only: unchanged
      {"", ""},                        //
      {"  .CK1", ".CK1"},              // a base of blanks only
  };
  for (const auto& [raw, tidy] : cases) EXPECT_EQ(TidyDosFileName(raw), tidy) << '"' << raw << '"';
}

class TilesetFileTest : public ::testing::Test {
 protected:
  // Each call overwrites the file of that name in the test's folder, so one test can run many
  // cases in turn, and the palette handed over is the fixture's own object.
  TilesetPtr Read(const Bytes& bytes, const std::string& name = "TILES1.CK1") {
    dir.Write(name, bytes);
    return TEnhancedVorticonsTileset::ReadTileset(dir.File(name), palette);
  }

  testing::TempDir dir;
  testing::LogCapture log;
  ColorTable palette = Palette16();
};

// The log is compared whole, so a change of the reader's wording has to be made here as well. The
// offsets follow from the layout: 22 + 5 x 2 = 32, 32 + 2 x 4 x 2 = 48, 48 + 4 x 64 = 304.
TEST_F(TilesetFileTest, HeadedFile) {
  testing::THeadedTileset fixture;  // 2 tiles, 4 frames
  TilesetPtr tileset = Read(fixture.Build());
  ASSERT_NE(tileset, nullptr);
  EXPECT_EQ(log.Lines(), (Lines{"Trying to open tileset file TILES1.CK1 ... OK", "  Number of tiles?: 2",
                                "  Animations:       4", "  Tile Plane Size:  64", "  Attribute Offset: 22",
                                "  Animation Offset: 32", "  Tiles Offset:     48", "  End Offset?:      304",
                                "Tile images loaded! 2 tiles toal"}));
  EXPECT_EQ(tileset->TileCount, 2);
  ASSERT_NE(tileset->TileBitmap, nullptr);
  EXPECT_EQ(tileset->TileBitmap->fWidth, 16);
  EXPECT_EQ(tileset->TileBitmap->fHeight, 32);
  EXPECT_EQ(tileset->TileBitmap->fPixels, testing::TilePattern(2));
  // Compares pointers, not colours: a copy with equal entries would fail.
  EXPECT_EQ(tileset->TileBitmap->fColorTable, palette) << "shares the palette it was given";

  const auto& attributes = tileset->tileinf;
  ASSERT_NE(attributes, nullptr);
  EXPECT_EQ(attributes->SlopeType, 1);
  EXPECT_EQ(attributes->numtiles, 2);
  EXPECT_EQ(attributes->maxanims, 4);
  // The headed layout has no table of frame counts, so this one is expected to exist but hold
  // zeros.
  EXPECT_EQ(attributes->numframes, (Table{0, 0}));
  // The stored bytes are 0xFF and 0xFE. Widened without the sign they would be 0x00FF and 0x00FE,
  // and GetBehavior(1) could not give -2.
  EXPECT_EQ(attributes->behavior, (Table{0xFFFF, 0xFFFE})) << "signed bytes widened with their sign";
  EXPECT_EQ(attributes->GetBehavior(1), -2);
  EXPECT_EQ(attributes->block_down, (Table{17, 18}));
  EXPECT_EQ(attributes->block_left, (Table{33, 34}));
  EXPECT_EQ(attributes->block_up, (Table{49, 50}));
  EXPECT_EQ(attributes->block_right, (Table{65, 66}));
  // The file holds the numbers times 32. The reader has to undo that for its tables to match
  // Anims().
  EXPECT_EQ(attributes->anims, Frames(fixture.Anims(), 4, 2));
}

// None of these headers stops the reader: it logs at most a warning and goes on. The warnings are
// compared as a complete list, so an extra one fails a case too.
TEST_F(TilesetFileTest, HeaderAnomaliesAreWarnedAboutAndRead) {
  struct Case {
    const char* name;
    testing::THeadedTileset fixture;
    Lines warnings;
    uint16_t maxanims;
  };
  testing::THeadedTileset six;
  six.animations = 6;  // the table holds 8 frames
  testing::THeadedTileset eight;
  eight.animations = 8;
  testing::THeadedTileset moreTables;
  moreTables.tiles = 3;
  // Three tiles need a plane of 3 x 32 = 96 bytes, images of two give 64. The tables follow the 3
  // in the header, the image count follows the plane.
  moreTables.pixels = testing::TilePattern(2);
  testing::THeadedTileset wrongEnd;
  // 5 is not tiles offset plus planes and draws a warning, while the 0 below counts as not given
  // and passes in silence.
  wrongEnd.endOffset = 5;
  testing::THeadedTileset noEnd;
  noEnd.endOffset = 0;
  const Case cases[] = {
      {"animations 6", six, {"WARNING: Animations should be either 4 or 8! Setting it to 8."}, 8},
      {"animations 8", eight, {}, 8},
      {"tables for 3 tiles, images of 2",
       moreTables,
       {"WARNING: Tile plane size does NOT match number of tiles."},
       4},
      {"wrong end offset", wrongEnd, {"WARNING: End offset does not match tiles offset and plane size."}, 4},
      {"end offset not given", noEnd, {}, 4},
  };
  for (const Case& c : cases) {
    testing::LogCapture caseLog;
    TilesetPtr tileset = Read(c.fixture.Build());
    ASSERT_NE(tileset, nullptr) << c.name;
    EXPECT_EQ(Warnings(caseLog.Lines()), c.warnings) << c.name;
    EXPECT_EQ(tileset->tileinf->maxanims, c.maxanims) << c.name;
    // For a stored 6 the fixture writes 8 frames, so a reader that took the 6 at its word would
    // return two tables too few.
    EXPECT_EQ(tileset->tileinf->anims, Frames(c.fixture.Anims(), c.maxanims, c.fixture.tiles)) << c.name;
    EXPECT_EQ(tileset->tileinf->numtiles, c.fixture.tiles) << c.name;
    EXPECT_EQ(tileset->TileCount, 2) << c.name << ": the images come from the plane size";
  }
}

// The file stores no tile count; it has to come from the size, 5600 + 140 a tile. 700 is the
// largest set whose animation table fits, since 700 x 8 = 5600.
TEST_F(TilesetFileTest, HeaderlessFiles) {
  for (uint16_t tiles : {1, 100, 700}) {
    testing::LogCapture caseLog;
    testing::THeaderlessTileset fixture;
    fixture.tiles = tiles;
    Bytes file = fixture.Build();
    ASSERT_EQ(file.size(), 5600u + 140u * tiles);
    TilesetPtr tileset = Read(file);
    ASSERT_NE(tileset, nullptr) << tiles;
    EXPECT_EQ(caseLog.Lines(), (Lines{"Trying to open tileset file TILES1.CK1 ... OK",
                                      "File appears to be headerless (as used by KESTRANE).",
                                      "  Number of tiles: " + std::to_string(tiles),
                                      "Tile images loaded! " + std::to_string(tiles) + " tiles toal"}));
    EXPECT_EQ(tileset->TileCount, tiles);
    EXPECT_EQ(tileset->TileBitmap->fPixels, testing::TilePattern(tiles));
    const auto& attributes = tileset->tileinf;
    ASSERT_NE(attributes, nullptr);
    EXPECT_EQ(attributes->SlopeType, 0);
    EXPECT_EQ(attributes->maxanims, 4);
    std::vector<uint16_t> info = fixture.TileInfo();
    // TILEINFO keeps one run of N words per field: numframes first, behaviour second, block_right
    // last. That is why these tables can be cut from the two ends of the list.
    EXPECT_EQ(attributes->numframes, Table(info.begin(), info.begin() + tiles));
    EXPECT_EQ(attributes->behavior, Table(info.begin() + tiles, info.begin() + 2 * tiles));
    EXPECT_EQ(attributes->block_right, Table(info.end() - tiles, info.end()));
    EXPECT_EQ(attributes->anims, Frames(fixture.Anims(), 4, tiles));
  }
}

// Plane p of an odd plane size ends half-way through a row; the rest of that row gets nothing from
// plane p rather than the first byte of plane p + 1.
TEST_F(TilesetFileTest, OddPlaneSizeKeepsThePlanesApart) {
  testing::THeadedTileset fixture;
  fixture.tiles = 1;
  // 33 bytes a plane is one whole tile (32) and half a row more. Plane p starts at 33p, so byte 32
  // ends plane 0 and byte 33 opens plane 1.
  fixture.planes.assign(4 * 33, 0);
  fixture.planes[32] = 0x80;      // plane 0, its last byte: row 16, pixel 0
  fixture.planes[33] = 0xFF;      // plane 1, row 0, pixels 0..7
  fixture.planes[3 * 33] = 0x01;  // plane 3, row 0, pixel 7
  TilesetPtr tileset = Read(fixture.Build());
  ASSERT_NE(tileset, nullptr);
  const TBitmap& bm = *tileset->TileBitmap;
  ASSERT_EQ(bm.fHeight, 17);  // (33 + 1) / 2 rows
  EXPECT_EQ(tileset->TileCount, 1);
  Bytes expected(16 * 17, 0);
  // Plane 1 alone gives colour 2; pixel 7 also has plane 3, which adds 8 and makes 10. In row 16
  // only pixel 0 is set: a read of plane 0 that ran on into plane 1 would turn pixels 8 to 15 of
  // that row into 1.
  std::fill_n(expected.begin(), 8, 2);
  expected[7] = 2 | 8;
  expected[16 * 16] = 1;
  EXPECT_EQ(bm.fPixels, expected);
}

TEST_F(TilesetFileTest, RejectedFiles) {
  const Bytes good = testing::THeadedTileset{}.Build();  // 304 bytes
  // Starts from a good fixture and changes only what the case names, so a refusal can be traced to
  // those fields.
  auto headed = [](auto change) {
    testing::THeadedTileset fixture;
    change(fixture);
    return fixture.Build();
  };
  // 701 tiles need 701 x 8 = 5608 bytes of animation, 8 more than the 5600 left after the planes.
  Bytes manyHeaderless(5600 + 140 * 701, 0);  // third word 0: headerless, 701 tiles
  struct Case {
    const char* name;
    Bytes file;
    Lines tail;  // the last log lines
  };
  // Several cases sit just past a limit of the 304-byte file: planes from 49 end at 305,
  // attributes from 300 at 310, animations from 290 at 306. A header needs 22 bytes, a plane 32
  // for one tile, and 5601 bytes leave less than the 140 of one headerless tile.
  const Case cases[] = {
      {"empty", {}, {"Trying to open tileset file TILES1.CK1 ... ", "ERROR: file is too small"}},
      {"18 bytes",
       Bytes(good.begin(), good.begin() + 18),
       {"Trying to open tileset file TILES1.CK1 ... ", "ERROR: file is too small"}},
      {"header cut off at 21 bytes",
       Bytes(good.begin(), good.begin() + 21),
       {"Trying to open tileset file TILES1.CK1 ... OK", "ERROR: file is too small"}},
      {"plane size 31",
       headed([](auto& f) { f.planeSize = 31; }),
       {"ERROR: Plane size is too small for a 16x16 pixel tile!"}},
      {"tiles offset 0", headed([](auto& f) { f.tilesOffset = 0; }), {"ERROR: Invalid tile offset!"}},
      {"tiles offset negative",
       headed([](auto& f) {
         // Written as 0xFFFFFFFF because -1 would make the fixture put in the true offset; the
         // reader sees a signed -1.
         f.tilesOffset = 0xFFFFFFFF;
         f.endOffset = 0;
       }),
       {"  Tiles Offset:     -1", "  End Offset?:      0", "ERROR: Invalid tile offset!"}},
      {"tiles offset at the end",
       headed([](auto& f) { f.tilesOffset = 304; }),
       {"ERROR: Invalid tile offset!"}},
      {"planes past the end",
       headed([](auto& f) { f.tilesOffset = 49; }),
       {"ERROR: Invalid plane size or tile offset!"}},
      {"plane size 65535 in 304 bytes",
       headed([](auto& f) { f.planeSize = 65535; }),
       {"ERROR: Invalid plane size or tile offset!"}},
      {"attribute tables past the end",
       headed([](auto& f) { f.attributeOffset = 300; }),
       {"ERROR: Invalid attribute offset!"}},
      {"attribute offset negative",
       headed([](auto& f) { f.attributeOffset = 0x80000000; }),
       {"ERROR: Invalid attribute offset!"}},
      {"animation table past the end",
       headed([](auto& f) { f.animationOffset = 290; }),
       {"ERROR: Invalid animation offset!"}},
      {"8 animation frames where 4 would fit",
       headed([](auto& f) {
         // 22 + 5 x 2 + 2 x 8 x 2 + 256 bytes. The table is then said to start 16 bytes before the
         // end, while 8 frames need 32; a check that always counted 4 frames would let it through.
         f.animations = 8;              // 320 bytes in all
         f.animationOffset = 320 - 16;  // room for 4 frames of 2 tiles
       }),
       {"ERROR: Invalid animation offset!"}},
      {"headerless, 701 tiles",
       manyHeaderless,
       {"  Number of tiles: 701",
        "ERROR: The animation table of 701 tiles reaches past the end of the file!"}},
      {"headerless, no tiles", Bytes(5601, 0), {"  Number of tiles: 0", "ERROR: Invalid tile offset!"}},
  };
  for (const Case& c : cases) {
    testing::LogCapture caseLog;
    EXPECT_EQ(Read(c.file), nullptr) << c.name;
    Lines lines = caseLog.Lines();
    // Guards the iterator arithmetic below: stepping back further than the list is long would be
    // undefined.
    ASSERT_GE(lines.size(), c.tail.size()) << c.name;
    EXPECT_EQ(Lines(lines.end() - static_cast<std::ptrdiff_t>(c.tail.size()), lines.end()), c.tail) << c.name;
  }
  testing::LogCapture missingLog;
  EXPECT_EQ(TEnhancedVorticonsTileset::ReadTileset(dir.File("NOFILE.CK1"), palette), nullptr);
  EXPECT_EQ(missingLog.Lines(), (Lines{"Trying to open tileset file NOFILE.CK1 ... ERROR"}));
}

TEST_F(TilesetFileTest, StreamSourceIsReadFromItsStartAndStaysOpen) {
  auto stream = Stream(testing::THeadedTileset{}.Build());
  // Position 100 lies in the tile planes, so a reader that went on from the current position would
  // take image data for a header.
  stream->Seek(100);
  TilesetPtr tileset = TEnhancedVorticonsTileset::ReadTileset(stream, palette);
  ASSERT_NE(tileset, nullptr);
  EXPECT_EQ(tileset->TileBitmap->fPixels, testing::TilePattern(2));
  EXPECT_EQ(log.Lines().front(), "Trying to open tileset file  ... OK") << "a stream has no file name";
  EXPECT_EQ(stream->Size(), 304) << "still open";
}

TEST(ExtendedTilesetsGame, SharewareTilesRoundTrip) {
  std::string game = testing::GameDataDir();
  if (game.empty()) GTEST_SKIP() << "shareware game data not found";
  testing::LogCapture log;
  TVorticonGraphicsReader reader;
  reader.SetPalette(*EGAPalette());
  reader.ReadAll(game + "/", ".CK1");
  BitmapPtr tiles = reader.GetTileBM();
  ASSERT_NE(tiles, nullptr);
  ASSERT_EQ(tiles->fHeight, 611 * 16);
  // The game's own tiles stored as an extended tileset come back pixel for pixel.
  testing::THeadedTileset fixture;
  // At 611 tiles the header and table words still fit in 16 bits: the plane is 611 x 32 = 19552
  // bytes, the largest animation entry 610 x 32 = 19520. The attribute bytes wrap, but only the
  // images are compared.
  fixture.tiles = 611;
  fixture.pixels = tiles->fPixels;
  TilesetPtr tileset = TEnhancedVorticonsTileset::ReadTileset(Stream(fixture.Build()), EGAPalette());
  ASSERT_NE(tileset, nullptr);
  EXPECT_EQ(tileset->TileCount, 611);
  EXPECT_EQ(tileset->TileBitmap->fPixels, tiles->fPixels);
}

class TilesetManagerTest : public ::testing::Test {
 protected:
  // The hook is global and may hold references to locals of the test that set it. Clearing it here
  // keeps later tests from calling it with those references dead.
  void TearDown() override { FileRedirectHook() = nullptr; }
  // Writes the list and loads it. The result is expected to be 1 when a listed file exists and 0
  // when none does; the number of files goes to the log.
  int LoadList(const Bytes& list) {
    game.Write("TILEHEAD.CK1", list);
    return manager.LoadHeader(GameDir(), ".CK1", "TILEHEAD");
  }
  std::string GameDir() const { return game.Path() + "/"; }
  // Counts the line the reader logs first, which tells fresh reads from cached ones. The list file
  // is announced in other words and so is not counted.
  static size_t OpenAttempts(const testing::LogCapture& capture) {
    Lines lines = capture.Lines();
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
      return line.rfind("Trying to open tileset file ", 0) == 0;
    }));
  }

  testing::TempDir game;
  testing::LogCapture log;
  TEnhancedVorticonTilesetManager manager;
};

// The list is 16 + 4 bytes. A short last entry is still read as a name, and the first name matches
// TILES1.CK1 on disk only because the blanks before its dot are removed.
TEST_F(TilesetManagerTest, ListWithAShortFinalEntry) {
  game.Write("TILES1.CK1", testing::THeadedTileset{}.Build());
  Bytes list = testing::TilesetList({"TILES1  .CK1", "T2.C"}, 4);
  ASSERT_EQ(list.size(), 20u);
  EXPECT_EQ(LoadList(list), 1);
  EXPECT_EQ(log.Lines(),
            (Lines{"Trying to open tileset list file TILEHEAD.CK1 ... OK",
                   "WARNING: Final entry is 4 bytes instead of 16 bytes.", "Number of entries: 2",
                   "\t00: \"TILES1.CK1\"       (non-truncated: \"TILES1  .CK1\")", "\t01: \"T2.C\"",
                   "WARNING: Tileset file T2.C does not exist!", "Tileset files present in game dir: 1"}));
  EXPECT_EQ(manager.TilesetFiles, (Lines{"TILES1.CK1", "T2.C"}));
  EXPECT_EQ(manager.GameDir, GameDir());
}

// Empty names stay in TilesetFiles because the position in the list is the number GetTileSet
// takes; dropping them would shift the names after them. The third name has 16 characters and so
// no closing 0 in its entry.
TEST_F(TilesetManagerTest, EmptyEntriesAndFullLengthNames) {
  EXPECT_EQ(LoadList(testing::TilesetList({"", "A.LONGEXT", "ABCDEFGHIJKL.MNO", ""})), 0)
      << "no listed file exists";
  EXPECT_EQ(
      log.Lines(),
      (Lines{"Trying to open tileset list file TILEHEAD.CK1 ... OK", "Number of entries: 4",
             "\t01: \"A.LON\"            (non-truncated: \"A.LONGEXT\")", "\t02: \"ABCDEFGHIJKL.MNO\"",
             "(The other entries are just empty strings.)", "WARNING: Tileset file A.LON does not exist!",
             "WARNING: Tileset file ABCDEFGHIJKL.MNO does not exist!",
             "Tileset files present in game dir: 0"}));
  EXPECT_EQ(manager.TilesetFiles, (Lines{"", "A.LON", "ABCDEFGHIJKL.MNO", ""}));
}

// The list names files of the game folder: a name with a path in it is refused, not read from
// wherever it points, and a FIFO under a listed name is not waited for.
TEST_F(TilesetManagerTest, NamesLeadingOutOfTheGameFolderAndFifosAreNotRead) {
  // The game folder lies one level down, so ../OUTSIDE.CK1 names a good tileset that could be
  // loaded. The null results below then show a refusal, not a missing file.
  const std::string gameDir = GameDir() + "game/";
  std::filesystem::create_directories(gameDir + "SUB");
  game.Write("OUTSIDE.CK1", testing::THeadedTileset{}.Build());
  game.Write("game/SUB/T.CK1", Bytes{});
  // Opening a FIFO for reading normally blocks until a writer comes, so a manager that tried it
  // would hang the test.
  ASSERT_EQ(mkfifo((gameDir + "FIFO.CK1").c_str(), 0600), 0);
  // The backslash form must be refused too, though on a POSIX system it is an ordinary character
  // in a name.
  const Lines names{"../OUTSIDE.CK1", "..\\OUTSIDE.CK1", "SUB/T.CK1", "..", "FIFO.CK1"};
  game.Write("game/TILEHEAD.CK1", testing::TilesetList(names));
  EXPECT_EQ(manager.LoadHeader(gameDir, ".CK1", "TILEHEAD"), 0);
  Lines errors;
  for (const std::string& name : Lines(names.begin(), names.end() - 1))
    errors.push_back("ERROR: Tileset file name " + name +
                     " leads out of the game dir; the entry is ignored!");
  errors.push_back("WARNING: Tileset file FIFO.CK1 is not a file!");
  Lines problems;
  for (const std::string& line : log.Lines())
    if (line.rfind("ERROR", 0) == 0 || line.rfind("WARNING", 0) == 0) problems.push_back(line);
  EXPECT_EQ(problems, errors);
  EXPECT_TRUE(log.Contains("Tileset files present in game dir: 0"));
  // Refused names are blanked but keep their place, so the FIFO is still number 4. It stays
  // listed, and GetTileSet has to turn it down.
  EXPECT_EQ(manager.TilesetFiles, (Lines{"", "", "", "", "FIFO.CK1"}));
  for (int32_t n = 0; n < 5; ++n) EXPECT_EQ(manager.GetTileSet(n), nullptr) << n;
}

// A folder without a list is reported by the one log line and the result 0, and leaves no entries
// behind.
TEST_F(TilesetManagerTest, NoListFile) {
  EXPECT_EQ(manager.LoadHeader(GameDir(), ".CK1", "TILEHEAD"), 0);
  EXPECT_EQ(log.Lines(), (Lines{"Trying to open tileset list file TILEHEAD.CK1 ... ERROR"}));
  EXPECT_TRUE(manager.TilesetFiles.empty());
}

// Names are compared without regard to case: three spellings give one warning, under the first
// spelling, and later one shared tileset. The file is written in capitals, so entry 0 in small
// letters also has to find it on disk.
TEST_F(TilesetManagerTest, EntriesDifferingInCaseShareOneCheckAndOneTileset) {
  Bytes list = testing::TilesetList({"tiles1.ck1", "TILES1.CK1", "Tiles1.Ck1"});
  EXPECT_EQ(LoadList(list), 0);
  EXPECT_EQ(Warnings(log.Lines()), (Lines{"WARNING: Tileset file tiles1.ck1 does not exist!"}));

  testing::LogCapture second;
  game.Write("TILES1.CK1", testing::THeadedTileset{}.Build());
  EXPECT_EQ(manager.LoadHeader(GameDir(), ".CK1", "TILEHEAD"), 1);
  EXPECT_TRUE(second.Contains("Tileset files present in game dir: 1"));
  TilesetPtr first = manager.GetTileSet(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(manager.GetTileSet(1), first);
  EXPECT_EQ(manager.GetTileSet(2), first);
  EXPECT_EQ(manager.Tilesets.size(), 1u);
  // The cache finds the tileset under the capital name although the entry in small letters asked
  // for it first.
  EXPECT_EQ(manager.Tilesets.count("TILES1.CK1"), 1u);
}

TEST_F(TilesetManagerTest, CacheKeepsTilesetsAndRetriesFailures) {
  LoadList(testing::TilesetList({"A.CK1", "", "B.CK1"}));
  testing::LogCapture lookups;
  // Before the list, an empty entry, one past the end and far beyond it: none of them may lead to
  // an open.
  for (int32_t n : {-1, 1, 3, 1000}) EXPECT_EQ(manager.GetTileSet(n), nullptr) << n;
  EXPECT_TRUE(lookups.Lines().empty()) << "no entry, nothing to open";

  EXPECT_EQ(manager.GetTileSet(0), nullptr);
  EXPECT_EQ(manager.GetTileSet(0), nullptr);
  EXPECT_EQ(lookups.Lines(), (Lines{"Trying to open tileset file A.CK1 ... ERROR",
                                    "Trying to open tileset file A.CK1 ... ERROR"}))
      << "a failure is not kept";
  // The file appears only now. Two failures and this success make three attempts; had the failure
  // been cached, the manager would still answer null.
  game.Write("A.CK1", testing::THeadedTileset{}.Build());
  TilesetPtr a = manager.GetTileSet(0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(manager.GetTileSet(0), a);
  EXPECT_EQ(OpenAttempts(lookups), 3u) << "the second request comes from the cache";
}

TEST_F(TilesetManagerTest, PaletteIsACopyOfSixteenColours) {
  EXPECT_EQ(*manager.Palette, std::vector<uint32_t>(16, 0)) << "all 0 until set";
  std::vector<uint32_t> colours(20);
  // Twenty colours that all differ, four more than the palette holds; the surplus is expected to
  // be cut off.
  for (uint32_t i = 0; i < colours.size(); ++i) colours[i] = 0xFF000000u | i;
  manager.SetPalette(colours);
  std::vector<uint32_t> expected(colours.begin(), colours.begin() + 16);
  colours[0] = 0x12345678;  // the caller's array stays the caller's
  EXPECT_EQ(*manager.Palette, expected);
  // The 14 entries not given go back to 0 and do not keep the colours of the earlier call.
  manager.SetPalette({0xFFAAAAAA, 0xFFBBBBBB});
  expected.assign(16, 0);
  expected[0] = 0xFFAAAAAA;
  expected[1] = 0xFFBBBBBB;
  EXPECT_EQ(*manager.Palette, expected);

  game.Write("A.CK1", testing::THeadedTileset{}.Build());
  LoadList(testing::TilesetList({"A.CK1"}));
  TilesetPtr a = manager.GetTileSet(0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->TileBitmap->fColorTable, manager.Palette);
}

// The existence check looks at the disk and not through the hook, so A.CK1 has to be there as
// well. Three tiles against two tell which of the files was read, and the exact list of requests
// shows that the check does not ask the hook.
TEST_F(TilesetManagerTest, FilesComeThroughTheRedirectHook) {
  game.Write("A.CK1", testing::THeadedTileset{}.Build());  // only here to pass the existence check
  testing::THeadedTileset three;
  three.tiles = 3;
  Lines asked;
  FileRedirectHook() = [&](const std::string& path) -> StreamPtr {
    asked.push_back(FilePart(path));
    if (FilePart(path) == "TILEHEAD.CK1") return Stream(testing::TilesetList({"A.CK1"}));
    if (FilePart(path) == "A.CK1") return Stream(three.Build());
    return nullptr;
  };
  EXPECT_EQ(manager.LoadHeader(GameDir(), ".CK1", "TILEHEAD"), 1);
  TilesetPtr a = manager.GetTileSet(0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->TileCount, 3) << "the hook's file, not the one on disk";
  EXPECT_EQ(asked, (Lines{"TILEHEAD.CK1", "A.CK1"}));

  // A hook that has nothing leaves the plain path.
  FileRedirectHook() = [](const std::string&) -> StreamPtr { return nullptr; };
  // Without this the cached set of three tiles would be returned and no file opened.
  manager.Tilesets.clear();
  a = manager.GetTileSet(0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->TileCount, 2);
}

TEST_F(TilesetManagerTest, ExportWritesEachDistinctNameOnce) {
  testing::TempDir out;
  testing::THeadedTileset many;
  many.tiles = 26;
  const std::string sub = game.File("GAME") + "/";
  ASSERT_TRUE(CreateFolder(sub));
  testing::TempDir files;
  files.Write("one", testing::THeadedTileset{}.Build());
  files.Write("many", many.Build());
  std::filesystem::copy_file(files.File("one"), sub + "TILES1.CK1");
  std::filesystem::copy_file(files.File("many"), sub + "TILES2.CK1");
  std::filesystem::copy_file(files.File("one"), game.File("T3.CK1"));  // beside the game folder
  game.Write("GAME/TILEHEAD.CK1",
             testing::TilesetList({"TILES1.CK1", "", "TILES1.CK1", "tiles1.ck1", "../T3.CK1", "MISSING.CK1",
                                   "TILES2.CK1", "..T4.CK1"}));
  std::filesystem::copy_file(files.File("one"), sub + "..T4.CK1");
  ASSERT_EQ(manager.LoadHeader(sub, ".CK1", "TILEHEAD"), 1);
  manager.SetPalette(*EGAPalette());
  std::vector<std::pair<std::string, bool>> told;
  manager.OnFileExported = [&](const std::string& path, bool written, const std::string&) {
    told.emplace_back(FilePart(path), written);
  };

  EXPECT_EQ(manager.ExportAll(out.Path()), 0);
  // A list entry never chooses the folder: one that leads out of the game folder is not read at all,
  // and dots that lead nowhere stay in the name.
  EXPECT_EQ(ListDirectory(out.Path()), (Lines{"TILES_..T4.CK1.PNG", "TILES_TILES1.CK1.PNG",
                                              "TILES_TILES2.CK1.PNG", "TILES_tiles1.ck1.PNG"}));
  EXPECT_EQ(told, (std::vector<std::pair<std::string, bool>>{{"TILES_TILES1.CK1.PNG", true},
                                                             {"TILES_tiles1.ck1.PNG", true},
                                                             {"TILES_TILES2.CK1.PNG", true},
                                                             {"TILES_..T4.CK1.PNG", true}}));

  BitmapPtr column = LoadPNG(out.File("TILES_TILES1.CK1.PNG"));
  ASSERT_NE(column, nullptr);
  EXPECT_EQ(column->fWidth, 16) << "2 tiles are no multiple of 13: one column";
  EXPECT_EQ(column->fPixels, testing::TilePattern(2));
  BitmapPtr rows = LoadPNG(out.File("TILES_TILES2.CK1.PNG"));
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(rows->fWidth, 208);
  EXPECT_EQ(rows->fHeight, 32);
  BitmapPtr expected = manager.GetTileSet(6)->TileBitmap->Clone();
  expected->RearrangeTiles(16, 16, 13);
  EXPECT_EQ(rows->fPixels, expected->fPixels);
  EXPECT_EQ(*rows->fColorTable, *manager.Palette);
  EXPECT_EQ(manager.GetTileSet(6)->TileBitmap->fHeight, 26 * 16) << "the tileset itself is not rearranged";
}

TEST_F(TilesetManagerTest, ExportLogsAFileItCannotWriteWithTheReason) {
  game.Write("A.CK1", testing::THeadedTileset{}.Build());
  LoadList(testing::TilesetList({"A.CK1"}));
  bool toldWritten = true;
  std::string toldReason;
  manager.OnFileExported = [&](const std::string&, bool written, const std::string& reason) {
    toldWritten = written;
    toldReason = reason;
  };
  const std::string folder = game.File("missing/folder");
  manager.ExportAll(folder);
  EXPECT_FALSE(toldWritten);
  EXPECT_EQ(toldReason, "No such file or directory");
  EXPECT_TRUE(log.Contains("ERROR: Couldn't write " + JoinPath(folder, "TILES_A.CK1.PNG") +
                           ": No such file or directory"));
}

}  // namespace
}  // namespace zentrova
