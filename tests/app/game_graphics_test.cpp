/*
 * Runs the viewer's graphics loading on small game folders made for each case, and on the
 * shareware game where its data is present. A setup puts configuration, folder and extension into
 * the viewer state, the test writes the game files, and LoadGameGraphics then chooses a reader by
 * the kind of game and fills palette, tiles, attributes and sprites in that same state. Files have
 * to be in place before this call, since later changes show up only after a reload. Results are
 * read from the state, the log, the recorded dialogs, the pixels of an offscreen window and
 * exported pictures.
 */
#include "app/game_graphics.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/commands.hpp"
#include "app/game_files.hpp"
#include "app/level_png_export.hpp"
#include "app/level_road.hpp"
#include "app/startup.hpp"
#include "app/viewer_channel.hpp"
#include "base/file_system.hpp"
#include "graphics/hov_reader.hpp"
#include "graphics/latch_archive.hpp"
#include "graphics/latch_archive_writer.hpp"
#include "graphics/palettes.hpp"
#include "graphics/pics_archive.hpp"
#include "graphics/plane_archive.hpp"
#include "image/png.hpp"
#include "level/level_export.hpp"
#include "level/level_loading.hpp"
#include "streams/file_redirect.hpp"
#include "support/byte_fixtures.hpp"
#include "support/chunk_archive_builder.hpp"
#include "support/headless_view.hpp"
#include "support/level_builder.hpp"
#include "support/log_capture.hpp"
#include "support/pics_builder.hpp"
#include "support/pics_exports.hpp"
#include "support/png_check.hpp"
#include "support/recording_channel.hpp"
#include "support/temp_dir.hpp"
#include "support/tileset_builder.hpp"

namespace zentrova {
namespace {

using Bytes = std::vector<uint8_t>;

// An EGAHEAD of the Vorticon layout holding only tiles: the tile count, latch planes just large
// enough for them, no font, pictures or sprites, nothing compressed. Without an EGALATCH the tiles
// read as colour 0.
Bytes TilesOnlyHead(uint16_t tiles) {
  std::vector<uint16_t> words(24, 0);
  // 611 tiles give 19552. From 2048 tiles on, the product no longer fits the 16-bit word.
  words[0] = static_cast<uint16_t>(tiles * 32);  // latch plane size: 2 bytes x 16 rows per tile
  words[14] = tiles;
  return testing::WordsToBytes(words);
}

// TILEINFO: six tables of one word per record, the first (animation frames) all `frames`.
Bytes TileInfo(size_t records, uint16_t frames = 1, size_t extra = 0) {
  Bytes bytes(12 * records + extra, 0);
  // Only the low byte of each word is set, so frames has to stay below 256. The other five tables
  // remain zero, and the extra bytes lie behind the last table, where they make up no whole
  // record.
  for (size_t i = 0; i < records; ++i) bytes[2 * i] = static_cast<uint8_t>(frames);
  return bytes;
}

// A one-pixel PNG with this colour table.
Bytes PalettePng(size_t colours) {
  auto table = std::make_shared<std::vector<uint32_t>>();
  // Each entry is a different multiple of one base colour, so a shifted or shortened table is
  // noticed. Entry 3 is 4 * 0A0B0C = 282C30. Up to 21 entries no colour channel carries over into
  // the next.
  for (uint32_t i = 0; i < colours; ++i) table->push_back(0xFF000000u | (i + 1) * 0x0A0B0Cu);
  testing::TempDir dir;
  // EXPECT is used because ASSERT returns without a value, which a function returning bytes does
  // not allow.
  EXPECT_TRUE(SavePNG(CreateBitmap(1, 1, table, 0), dir.File("p.png"), false));
  return dir.Read("p.png");
}

TIniParser Ini(const std::string& text) {
  // The folder lasts only for this call, so the parser has to be loaded before returning.
  testing::TempDir dir;
  dir.Write("Zentrova.ini", text);
  TIniParser ini;
  ini.LoadIniFile(dir.File("Zentrova.ini"), true);
  return ini;
}

std::vector<std::string> Tail(const std::vector<std::string>& lines, size_t from) {
  // The minimum turns a start beyond the end into an empty result instead of an iterator outside
  // the vector.
  return std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(std::min(from, lines.size())),
                                  lines.end());
}

// The log of loading a Vorticons game without palette.png, with its tile count and the lines of its
// level 1 sprites.
std::vector<std::string> LoadingLines(int32_t tiles, const std::vector<std::string>& sprites) {
  // The positions matter as well as the texts: a test below inserts the lines about missing data
  // files at index 3, right after the start of the tile graphics. A line added before that point
  // shifts the place.
  std::vector<std::string> lines{"Trying to load game palette from palette.png ... ERROR",
                                 "",
                                 "Trying to load tile graphics ...",
                                 "Trying to open tileset list file TILEHEAD.CK1 ... ERROR",
                                 "No valid \"Trelmax\" (V2) tilesets present.",
                                 "Trying to load tile attributes ... OK",
                                 "",
                                 "Tile graphics loaded. " + std::to_string(tiles) + " tiles total",
                                 "Trying to load sprite graphics ...",
                                 "Sprite section for level 1 is SPRITES.CK1"};
  lines.insert(lines.end(), sprites.begin(), sprites.end());
  lines.push_back("Sprite graphics loading done.");
  return lines;
}

// A game folder and a viewer on the offscreen window, up to the point where the graphics load.
struct TGameSetup {
  explicit TGameSetup(const std::string& ext, const std::string& config = "") {
    // The folder member already exists when this body runs, so its path can go into the state. The
    // redirect hook is installed last, when folder and extension are set.
    state.Config = Ini(config);
    state.GameDir = game.Path() + "/";
    state.GameExt = ext;
    state.LevelNumber = 1;
    InstallFileRedirectHook(state);  // the session takes it back
  }

  testing::TempDir game;
  testing::HeadlessView view;
  // A reference into the view, so it has to be declared after it. The folder is declared before
  // both and is therefore removed after the view is gone.
  TViewerState& state = view.state;
};

TEST(GameGraphics, LogsEveryStepInOrder) {
  // The configuration asks for sprite 0 although the head describes no sprites: that has to end in
  // a log line for this info value, not in a failed load.
  TGameSetup setup(".CK1", "[SPRITES.CK1]\nmax_object = 1\nobject1.sprite = 0\n");
  TViewerState& state = setup.state;
  setup.game.Write("EGAHEAD.CK1", TilesOnlyHead(3));
  setup.game.Write("TILEINFO.CK1", TileInfo(3));
  // Capturing starts after the setup, so the list below holds the messages of the load alone.
  testing::LogCapture log;
  LoadGameGraphics(state);
  std::vector<std::string> expected =
      LoadingLines(3, {"ERROR: cannot load sprite for info value 1 (sprite number: 0)"});
  // The folder holds the head alone: the two data files are said to be missing where they are read.
  expected.insert(expected.begin() + 3,
                  {"ERROR: EGALATCH.CK1 is missing or cannot be read: its images stay blank.",
                   "ERROR: EGASPRIT.CK1 is missing or cannot be read: its images stay blank."});
  EXPECT_EQ(log.Lines(), expected);
  // The reader is kept in the state as its base type, so the cast shows which kind was chosen.
  ASSERT_NE(dynamic_cast<TVorticonGraphicsReader*>(state.GameReader.get()), nullptr);
  ASSERT_NE(state.TileImage, nullptr);
  EXPECT_EQ(state.TileImage->FrameCount(), 3);
  EXPECT_EQ(state.TileImage->FrameWidth(), 16);
  EXPECT_EQ(state.TileImage->FrameHeight(), 16);
  ASSERT_NE(state.TileAttributes, nullptr);
  EXPECT_EQ(state.TileAttributes->numtiles, 3);
  // A tile with one frame stays itself whatever frame is asked for, so tile 2 gives 2.
  EXPECT_EQ(state.TileAttributes->GetAnim(2, 5), 2) << "the animation table is made";
  ASSERT_NE(state.HexDigitImage, nullptr);
  EXPECT_EQ(state.HexDigitImage->FrameCount(), 16);
  EXPECT_EQ(state.HexDigitImage->FrameWidth(), 8);
  EXPECT_EQ(state.HexDigitImage->FrameHeight(), 8);
  EXPECT_TRUE(setup.view.dialogs.Records().empty());
}

// An extended tileset replaces the tiles of the game's own archive and brings attributes with it.
// The three sources hold 3, 2 and 5 tiles, so the tile count tells which one is on show.
TEST(GameGraphics, ExtendedTilesetsReplaceTilesAndAttributesPerLevel) {
  TGameSetup setup(".CK1");
  TViewerState& state = setup.state;
  setup.game.Write("EGAHEAD.CK1", TilesOnlyHead(3));
  setup.game.Write("TILEINFO.CK1", TileInfo(3));
  // The place in the list is the level number: entry 0 is empty, entry 1 serves level 1 and entry
  // 2 serves level 2.
  setup.game.Write("TILEHEAD.CK1", testing::TilesetList({"", "ONE.TLS", "TWO.TLS"}));
  testing::THeadedTileset one, two;
  one.tiles = 2;
  two.tiles = 5;
  setup.game.Write("ONE.TLS", one.Build());
  setup.game.Write("TWO.TLS", two.Build());
  setup.game.Write("LEVEL02.CK1", testing::TLevelFixture().PlainBytes());
  testing::LogCapture log;
  LoadGameGraphics(state);
  EXPECT_TRUE(log.Contains("Using \"Trelmax\" (V2) tilesets."));
  EXPECT_FALSE(log.Contains("Trying to load tile attributes ... OK")) << "the tileset brings its own";
  ASSERT_NE(state.ExtendedTilesets, nullptr);
  EXPECT_EQ(state.TileCount, 2) << "level 1 shows ONE.TLS";
  ASSERT_NE(state.TileAttributes, nullptr);
  // TILEINFO.CK1 is zero in its behaviour table, so a value of -2 can only come from the tileset.
  EXPECT_EQ(state.TileAttributes->GetBehavior(1), -2);
  state.LevelNumber = 2;
  // Loading the level is enough to change the tileset; the graphics are not loaded a second time.
  ASSERT_EQ(LoadLevel(state, ""), 0);
  EXPECT_EQ(state.TileCount, 5) << "level 2 shows TWO.TLS";
  EXPECT_EQ(state.TileImage->FrameCount(), 5);
  EXPECT_EQ(state.TileAttributes->GetBehavior(4), -5);
}

TEST(GameGraphics, InstallTilesCutsWholeTilesAndKeepsTheImageWithoutABitmap) {
  testing::HeadlessView view;
  TViewerState& state = view.state;
  // 40 rows divided by 16 give 2, and the remaining 8 rows must not become a third tile.
  BitmapPtr tiles = CreateBitmap(16, 40, nullptr, 1);  // two whole tiles and half of one
  InstallTiles(state, tiles);
  EXPECT_EQ(state.TileBitmap, tiles);
  EXPECT_EQ(state.TileCount, 2);
  ASSERT_NE(state.TileImage, nullptr);
  EXPECT_EQ(state.TileImage->FrameCount(), 2);
  ImagePtr image = state.TileImage;
  // Without a bitmap only the bitmap is cleared. The cut image and the count stay as they were,
  // and the same image object is still in place.
  InstallTiles(state, nullptr);
  EXPECT_EQ(state.TileBitmap, nullptr);
  EXPECT_EQ(state.TileImage, image);
  EXPECT_EQ(state.TileCount, 2);
}

// The palette picture is optional. A missing or unreadable one leaves the EGA colours, a readable
// one replaces all 16 entries, and whichever holds must reach the state, the reader, the tiles and
// the digits alike.
TEST(GameGraphics, PaletteFromTheGameFolder) {
  struct Case {
    const char* name;
    Bytes file;  // empty: no palette.png
    const char* result;
    size_t colours;  // of the picture that are taken; the rest of the 16 are 0
  };
  const std::vector<uint32_t> ega = *EGAPalette();
  for (const Case& c : std::vector<Case>{{"no file", {}, "ERROR", 0},
                                         {"4 colours", PalettePng(4), "OK", 4},
                                         {"20 colours", PalettePng(20), "OK", 16},
                                         {"not a picture", Bytes(100, 'x'), "ERROR", 0}}) {
    TGameSetup setup(".CK1");
    TViewerState& s = setup.state;
    testing::TempDir& folder = setup.game;
    folder.Write("EGAHEAD.CK1", TilesOnlyHead(2));
    if (!c.file.empty()) folder.Write("palette.png", c.file);
    testing::LogCapture log;
    LoadGameGraphics(s);
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_EQ(log.Lines()[0], std::string("Trying to load game palette from palette.png ... ") + c.result)
        << c.name;
    std::vector<uint32_t> expected = ega;
    if (c.colours > 0) {
      // The picture is loaded back instead of computing its colours again, so the expectation uses
      // the colours as the PNG loader delivers them.
      BitmapPtr picture = LoadPNG(folder.File("palette.png"));
      // Starting from zeros matters for the picture of 4 colours: entries 4 to 15 must be 0 and
      // not keep their EGA values. The table says 16 for the picture of 20 colours, which keeps
      // the copy within the 16 entries.
      expected.assign(16, 0);
      std::copy_n(picture->fColorTable->begin(), c.colours, expected.begin());
    }
    EXPECT_EQ(*s.GamePalette, expected) << c.name;
    EXPECT_EQ(*s.GameReader->palette, expected) << c.name << ": the reader reads with it";
    ASSERT_NE(s.TileBitmap, nullptr);
    EXPECT_EQ(*s.TileBitmap->fColorTable, expected) << c.name;
    // The digits of exported pictures take the tiles' colours (16 here: the table is no longer).
    EXPECT_EQ(*s.HexDigitBitmap->fColorTable, expected) << c.name;
  }
}

// The number of records is the file size divided by 12, rounded down: 12 * 612 + 6 = 7350 bytes
// still give 612. It is independent of the tile count, which comes from the head and stays 611
// even when the attributes are missing or refused.
TEST(GameGraphics, TileInfoSizeDecidesHowManyRecordsAreRead) {
  struct Case {
    const char* name;
    Bytes file;       // empty: no TILEINFO
    int32_t records;  // -1: no attributes
  };
  for (const Case& c : std::vector<Case>{{"12 x 612 bytes", TileInfo(612), 612},
                                         {"12 x 612 + 6 bytes", TileInfo(612, 1, 6), 612},
                                         {"12 x 611 bytes", TileInfo(611), 611},
                                         {"12 x 610 bytes", TileInfo(610), 610},
                                         {"missing", {}, -1},
                                         {"animation frames 3 are no animation", TileInfo(611, 3), -1}}) {
    TGameSetup setup(".CK1");
    TViewerState& s = setup.state;
    setup.game.Write("EGAHEAD.CK1", TilesOnlyHead(611));
    if (!c.file.empty()) setup.game.Write("TILEINFO.CK1", c.file);
    testing::LogCapture log;
    LoadGameGraphics(s);
    EXPECT_EQ(s.TileCount, 611) << c.name;
    EXPECT_TRUE(
        log.Contains(std::string("Trying to load tile attributes ... ") + (c.records < 0 ? "ERROR" : "OK")))
        << c.name << "\n"
        << log.Text();
    // A frame count that forms no animation makes the whole table unusable: the attributes are
    // then null, not partly filled.
    if (c.records < 0) {
      EXPECT_EQ(s.TileAttributes, nullptr) << c.name;
    } else {
      ASSERT_NE(s.TileAttributes, nullptr) << c.name;
      EXPECT_EQ(s.TileAttributes->numtiles, c.records) << c.name;
      EXPECT_EQ(s.TileAttributes->numframes.size(), static_cast<size_t>(c.records)) << c.name;
    }
  }
}

TEST(GameGraphics, TheKindDecidesTheReaderAndWhetherTileInfoIsRead) {
  struct Case {
    std::string ext, alias;  // alias "": none
    bool vorticons;          // a Vorticons reader and TILEINFO, else the plain latch reader alone
  };
  for (const Case& c : std::vector<Case>{{".CK2", "", true},
                                         {".CK3", "", true},
                                         {".SLO", "", false},
                                         {".XYZ", " .ck3 ", true},
                                         {".XYZ", ".slo", false},
                                         {".CK1", ".SLO", false}}) {
    TGameSetup setup(c.ext);
    TViewerState& s = setup.state;
    if (!c.alias.empty()) s.Config.SetString("ALIAS", c.ext, c.alias);
    setup.game.Write("EGAHEAD" + c.ext, TilesOnlyHead(2));
    // Written for every kind, so where no attributes are loaded the reason is the kind and not a
    // missing file.
    setup.game.Write("TILEINFO" + c.ext, TileInfo(2));
    testing::LogCapture log;
    LoadGameGraphics(s);
    std::string name = c.ext + " as \"" + c.alias + "\"";
    ASSERT_NE(dynamic_cast<TSlordaxGraphicsReader*>(s.GameReader.get()), nullptr) << name;
    // A Vorticons reader also passes the cast above, so this second cast is what tells the two
    // kinds apart.
    EXPECT_EQ(dynamic_cast<TVorticonGraphicsReader*>(s.GameReader.get()) != nullptr, c.vorticons) << name;
    EXPECT_EQ(s.TileCount, 2) << name;
    EXPECT_EQ(log.Contains("Trying to load tile attributes ... OK"), c.vorticons) << name;
    EXPECT_EQ(s.TileAttributes != nullptr, c.vorticons) << name;
    EXPECT_TRUE(log.Contains("Tile graphics loaded. 2 tiles total")) << name;
    EXPECT_TRUE(setup.view.dialogs.Records().empty()) << name;
  }
}

std::string PlaneReaderName(const TGraphicsReader* reader) {
  // The first cast that succeeds gives the name. A null reader fails each of them and ends as the
  // empty name, which the tables use for no reader.
  if (dynamic_cast<const TEGAPics*>(reader)) return "TEGAPics";
  if (dynamic_cast<const TDave2GraphicsReader*>(reader)) return "TDave2GraphicsReader";
  if (dynamic_cast<const TNinjaGraphicsReader*>(reader)) return "TNinjaGraphicsReader";
  if (dynamic_cast<const TRoverGraphicsReader*>(reader)) return "TRoverGraphicsReader";
  if (dynamic_cast<const THovGraphicsReader*>(reader)) return "THovGraphicsReader";
  return reader ? "another reader" : "";
}

TEST(GameGraphics, PlaneArchiveGamesGetTheirReaders) {
  struct Case {
    std::string ext;
    std::vector<std::pair<std::string, Bytes>> files;
    std::string reader;  // "" for none
    int32_t tiles, tileSize;
  };
  // At four bits per pixel a tile of 16 x 16 takes 128 bytes and one of 32 x 32 takes 512, so the
  // lengths stand for 3 and 2 tiles.
  const Bytes threeTiles(3 * 128, 0), twoBigTiles(2 * 512, 0);
  const Bytes pics = testing::Dave2Archive().Build(), cut(10, 0);  // 16 tiles; a cut-off header
  // For .DD2 the picture archive goes before the plain tile file. A cut-off archive falls back to
  // the tile file if there is one and otherwise leaves the game without a reader. For .HOV the 8
  // placeholder tiles appear whether the head is damaged or absent.
  for (const Case& c : std::vector<Case>{
           {".NIN", {{"EGATILES.NIN", threeTiles}}, "TNinjaGraphicsReader", 3, 16},
           {".DD2", {{"EGATILES.DD2", threeTiles}}, "TDave2GraphicsReader", 3, 16},
           {".DD2", {}, "", 0, 16},
           {".DD2", {{"EGAPICS.DD2", pics}}, "TEGAPics", 16, 16},
           {".DD2", {{"egapics.dd2", pics}}, "TEGAPics", 16, 16},
           {".DD2", {{"EGAPICS.DD2", pics}, {"EGATILES.DD2", threeTiles}}, "TEGAPics", 16, 16},
           {".DD2", {{"EGAPICS.DD2", cut}, {"EGATILES.DD2", threeTiles}}, "TDave2GraphicsReader", 3, 16},
           {".DD2", {{"EGAPICS.DD2", cut}}, "", 0, 16},
           {".ROV", {{"EGABTILE.ROV", twoBigTiles}}, "TRoverGraphicsReader", 2, 32},
           {".HOV", {{"EGAHEAD.HOV", Bytes(10, 0)}}, "", 8, 16},
           {".HOV", {}, "", 8, 16},
       }) {
    TGameSetup setup(c.ext);
    TViewerState& s = setup.state;
    // A level must be present because the scroll limits are worked out from its size as well as
    // from the tile size.
    s.CurrentMap = testing::MakeLevel(64, 64, [](int32_t, int32_t) { return uint16_t{0}; });
    for (const auto& [name, bytes] : c.files) setup.game.Write(name, bytes);
    testing::LogCapture log;
    LoadGameGraphics(s);
    std::string name = c.ext + (c.files.empty() ? "" : " with " + c.files[0].first);
    EXPECT_EQ(PlaneReaderName(s.GameReader.get()), c.reader) << name;
    EXPECT_EQ(s.TileCount, c.tiles) << name;
    EXPECT_EQ(s.TileSize, c.tileSize) << name;
    // No unsupported-extension message; a game without tiles says which files were looked for.
    if (c.tiles > 0) {
      EXPECT_TRUE(setup.view.dialogs.Records().empty()) << name;
    } else {
      ASSERT_EQ(setup.view.dialogs.Records().size(), 1u) << name;
      // The cases without tiles are all .DD2 games, so the expected text can name that extension
      // directly.
      EXPECT_NE(setup.view.dialogs.Records()[0].text.find(
                    "Looked for in " + NearestExistingFolder(s.GameDir) + ":\nEGAPICS.DD2"),
                std::string::npos)
          << setup.view.dialogs.Records()[0].text;
    }
    if (c.tileSize == 32) {
      // Tiles of 32 pixels show 640 / 32 = 20 columns, so the limit is 64 - 20 = 44. With 16
      // pixels it would be 24.
      EXPECT_EQ(s.MaxScrollX, 64 - 640 / 32) << "the view limits follow the tile size";
    }
  }
}

// A level copied away from its game: the view is a wall of numbers, and one notice and a log line say
// which files were looked for where, and which of them are not there.
TEST(GameGraphics, AGameWithoutItsGraphicsFilesNamesTheFilesLookedFor) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, Bytes>> files;
    std::string missing;
  };
  // The order is part of the expectation, since both the notice and the log line list the files
  // this way.
  const std::string all = "EGAHEAD.CK1, EGALATCH.CK1, EGASPRIT.CK1, TILEHEAD.CK1";
  const Case cases[] = {
      {"no graphics files", {}, all},
      {"a head without tiles", {{"EGAHEAD.CK1", Bytes(10, 0)}}, "EGALATCH.CK1, EGASPRIT.CK1, TILEHEAD.CK1"},
  };
  for (const Case& c : cases) {
    // In the second case EGAHEAD.CK1 exists but is too short to give tiles. It is still listed as
    // looked for and drops out of the files not found.
    TGameSetup setup(".CK1");
    for (const auto& [name, bytes] : c.files) setup.game.Write(name, bytes);
    testing::LogCapture log;
    LoadGameGraphics(setup.state);
    EXPECT_EQ(setup.state.TileImage, nullptr) << c.name;
    ASSERT_EQ(setup.view.dialogs.Records().size(), 1u) << c.name;
    const TDialogRecord& notice = setup.view.dialogs.Records()[0];
    EXPECT_EQ(notice.kind, DialogKind::Message);
    const std::string folder = NearestExistingFolder(setup.state.GameDir);  // absolute
    EXPECT_EQ(notice.text,
              "No tile graphics were loaded, so the level is shown as numbers.\n\nLooked for in " + folder +
                  ":\n" + all + "\nNot found: " + c.missing);
    EXPECT_TRUE(notice.error);
    const std::vector<std::string> lines = log.Lines();
    auto error = std::find(lines.begin(), lines.end(), "ERROR: No tile graphics loaded!");
    ASSERT_NE(error, lines.end()) << log.Text();
    // The detail must come directly after the error, so there has to be another line before it can
    // be read.
    ASSERT_NE(error + 1, lines.end());
    EXPECT_EQ(*(error + 1), "  Looked for in " + folder + ": " + all + "; not found: " + c.missing);
  }
}

TEST(GameGraphics, HovGamesShowEightPlaceholderTilesInColoursEightToFifteen) {
  TGameSetup setup(".HOV");
  // Cell x holds tile x, so one row of the window shows the eight tiles side by side.
  setup.view.Show(testing::MakeLevel(8, 1, [](int32_t x, int32_t) { return static_cast<uint16_t>(x); }));
  testing::LogCapture log;
  LoadGameGraphics(setup.state);
  EXPECT_TRUE(log.Contains("Tile graphics loaded. 8 tiles total"));
  setup.view.Pass();
  PixmapPtr frame = setup.view.Frame();
  const std::vector<uint32_t> ega = *EGAPalette();  // a copy: each call makes a new table
  for (int32_t tile = 0; tile < 8; ++tile) {
    // Sampled in the middle of each cell. The mask drops the alpha byte, which the frame's colour
    // does not carry.
    EXPECT_EQ(testing::Rgb(frame, tile * 16 + 8, 8), ega[8 + tile] & 0xFFFFFF) << tile;
  }
}

// The archive supplies pictures, sprites and fonts for the export, while the level itself goes on
// using the placeholder tiles. Reader and tile count therefore say different things here, and both
// are checked.
TEST(GameGraphics, AHovGameReadsItsChunkedArchiveAndExportsWhatItHolds) {
  TGameSetup setup(".HOV");
  testing::SmallChunkedGame game = testing::BuildSmallChunkedGame();
  setup.game.Write("EGAHEAD.HOV", testing::HovContainer(game.archive));
  setup.game.Write("EGAGRAPH.HOV", game.archive.graph);
  TViewerChannel channel(setup.state);
  // The channel takes the questions and notices of the reader, so it has to be in place before the
  // load starts.
  TScopedUserChannel user(channel);
  testing::LogCapture log;
  LoadGameGraphics(setup.state);
  ASSERT_EQ(PlaneReaderName(setup.state.GameReader.get()), "THovGraphicsReader");
  EXPECT_EQ(setup.state.TileCount, 8) << "the placeholder tiles stay";
  for (const char* line : {"Chunks total: 49 (50 entries in ?GAHEAD)", "Now using the following Tile values:",
                           "  tile_16_start = 11", "Fonts appear to start at chunk 3 (1 font total)",
                           "Reading Sprite info from chunk 2", "Tile graphics loaded. 8 tiles total"}) {
    EXPECT_TRUE(log.Contains(line)) << line;
  }
  ASSERT_FALSE(setup.view.dialogs.Records().empty()) << "the notice before the detection";
  auto hov = std::dynamic_pointer_cast<TEGAGraphReader>(setup.state.GameReader);
  // The archive has 49 chunks and the other chunks are set to start at 86 with a count of 0. That
  // is why no file for chunk 47 may appear in the export.
  EXPECT_EQ(hov->info->ExternStart, 86);
  EXPECT_EQ(hov->info->ExternCount, 0);

  testing::TempDir out;
  EXPECT_TRUE(ExportGameGraphics(setup.state, out.Path(), nullptr).failed.empty());
  for (const char* name : {"UNMASKED 0 CHUNK 4.PNG", "MASKED 0 CHUNK 6.PNG", "SPRITE 1 CHUNK 8.PNG",
                           "FONT 0.PNG", "TILE8.PNG", "TILE16.PNG", "TILE16M.PNG"}) {
    EXPECT_EQ(GetFileKind(out.File(name)), FileKind::File) << name;
  }
  EXPECT_EQ(GetFileKind(out.File("CHUNK 47.TXT")), FileKind::None) << "the other chunks start at 86 here";
  // The checks of the state and the file names have already run at this point; only the comparison
  // of pixels needs the interpreter.
  if (!testing::HavePython()) GTEST_SKIP() << "python3 is not available to check the pictures";
  std::string samples;
  // Joins the pixel numbers with single blanks, the form in which the third decoded line is
  // compared. to_string writes the byte as a number, where appending it directly would add a
  // character.
  for (uint8_t p : game.pixels[7]) samples += (samples.empty() ? "" : " ") + std::to_string(p);
  std::vector<std::string> sprite = testing::DecodePng(out.File("SPRITE 0 CHUNK 7.PNG"));
  ASSERT_EQ(sprite.size(), 3u);
  EXPECT_EQ(sprite[2], samples);
}

TEST(GameGraphics, RefusingToGoOnWithBrokenHovOffsetsLeavesThePlaceholderTilesWithoutReader) {
  TGameSetup setup(".HOV");
  testing::SmallChunkedGame game = testing::BuildSmallChunkedGame();
  // Offsets take four bytes each, so chunk 2 lies at 2 * 4 = 8. The head has to be changed before
  // the next lines wrap it into its container.
  testing::Put32(game.archive.head, 8, 100000);  // chunk 2 past the end of the graphics file
  setup.game.Write("EGAHEAD.HOV", testing::HovContainer(game.archive));
  setup.game.Write("EGAGRAPH.HOV", game.archive.graph);
  // Answers no when the reader asks whether to go on. The reader is then dropped, but the load
  // continues with the tiles that need no archive.
  testing::RecordingChannel no(false);
  TScopedUserChannel user(no);
  testing::LogCapture log;
  LoadGameGraphics(setup.state);
  EXPECT_FALSE(setup.state.GameReader);
  EXPECT_EQ(setup.state.TileCount, 8);
  EXPECT_TRUE(log.Contains("User aborted graphics import."));
  EXPECT_TRUE(log.Contains("Tile graphics loaded. 8 tiles total"));
}

TEST(GameGraphics, Dave2GamesShowTheirPicsTilesAndExportEveryPicture) {
  const testing::TPicsArchive archive = testing::Dave2Archive();
  testing::TempDir game, out;
  testing::WriteDave2Game(game.Path(), archive);
  testing::ScopedWorkingDirectory cd(game.Path());  // its Zentrova.ini shows info value 1 as sprite 0
  testing::LogCapture log;
  testing::HeadlessView view;
  // Goes through the normal start of a session, so level, configuration and graphics are loaded
  // together, with the current directory already set to the game.
  ASSERT_TRUE(view.session.Start(game.File("LEVEL01.DD2"))) << log.Text();
  TViewerState& state = view.state;
  ASSERT_NE(dynamic_cast<TEGAPics*>(state.GameReader.get()), nullptr);
  EXPECT_TRUE(log.Contains("Tile graphics loaded. 16 tiles total")) << log.Text();
  EXPECT_TRUE(log.Contains("Info value 1 uses sprite number 0")) << log.Text();

  // Row 0 shows tiles 0 to 15 and row 1 tiles 15 to 0 (a sprite at 2): tile t in colour t framed in 15 - t.
  view.loop = std::make_unique<TViewLoop>(state);
  view.loop->Pass();
  PixmapPtr frame = view.Frame();
  const ColorTable ega = EGAPalette();
  // Mismatches are counted and reported once, instead of up to 47 separate failures from the loop.
  int wrong = 0;
  for (int32_t x = 0; x < 16; ++x) {
    wrong += testing::Rgb(frame, 16 * x + 8, 8) != ((*ega)[x] & 0xFFFFFF);
    wrong += testing::Rgb(frame, 16 * x, 0) != ((*ega)[15 - x] & 0xFFFFFF);
    // Cell 2 of this row is left out because the sprite covers its middle. Its neighbours still
    // prove the reversed order: cell 3 shows tile 12.
    if (x != 2) wrong += testing::Rgb(frame, 16 * x + 8, 16 + 8) != ((*ega)[15 - x] & 0xFFFFFF);
  }
  EXPECT_EQ(wrong, 0);

  // F4: the font, the tiles and every picture and sprite, pixel for pixel.
  view.dialogs.QueuePath(out.Path());
  // The folder has to be queued before the key is pressed, because the export asks for it while
  // handling the key.
  view.Press(vk::F4);
  std::vector<testing::TExpectedPicture> expected = testing::ExpectedExports(archive);
  // The whole listing is compared, so an unexpected additional file fails as well as a missing
  // one.
  EXPECT_EQ(ListDirectory(out.Path()), testing::SortedFileNames(expected));
  EXPECT_EQ(testing::CompareExports(out.Path(), expected, 16), "");
}

TEST(GameGraphics, TheRoverGameHasItsOwnPaletteUnlessPalettePngGivesOne) {
  for (bool withPicture : {false, true}) {
    TGameSetup setup(".ROV");
    if (withPicture) setup.game.Write("palette.png", PalettePng(16));
    LoadGameGraphics(setup.state);
    uint32_t colour4 = (*setup.state.GamePalette)[4];
    // Entry 4 of the test picture is 5 * 0A0B0C = 32373C with full alpha, which differs from the
    // built-in colour and so shows which palette won.
    EXPECT_EQ(colour4, withPicture ? 0xFF000000u | 5 * 0x0A0B0Cu : 0xFFFF5555u);
  }
}

// The alias decides how the data is read and which sprite section applies, while the file names
// keep the game's own extension. Files with the alias's extension lie in the same folder with 5
// tiles instead of 3, so using them by mistake would change the counts.
TEST(GameGraphics, AnAliasedExtensionIsReadAsItsAliasFromFilesWithItsOwnExtension) {
  TGameSetup setup(".XYZ", "[ALIAS]\n.XYZ = .ck1\n[SPRITES.CK1]\nmax_object = 2\n");
  TViewerState& state = setup.state;
  setup.game.Write("EGAHEAD.XYZ", TilesOnlyHead(3));
  setup.game.Write("TILEINFO.XYZ", TileInfo(3));
  setup.game.Write("EGAHEAD.CK1", TilesOnlyHead(5));  // the alias's files are not the game's
  setup.game.Write("TILEINFO.CK1", TileInfo(5));
  std::vector<std::string> opened;
  // The installed hook is copied before it is replaced. The new one records the name and passes
  // the path on to the copy; calling the global hook instead would make it call itself without
  // end.
  TFileRedirectHook hook = FileRedirectHook();
  FileRedirectHook() = [&](const std::string& path) {
    opened.push_back(FilePart(path));
    return hook(path);
  };
  testing::LogCapture log;
  LoadGameGraphics(state);
  EXPECT_NE(dynamic_cast<TVorticonGraphicsReader*>(state.GameReader.get()), nullptr);
  EXPECT_EQ(opened,
            (std::vector<std::string>{"EGAHEAD.XYZ", "EGALATCH.XYZ", "EGASPRIT.XYZ", "TILEHEAD.XYZ"}));
  EXPECT_EQ(state.TileCount, 3);
  ASSERT_NE(state.TileAttributes, nullptr);
  EXPECT_EQ(state.TileAttributes->numtiles, 3);
  // The log keeps the alias as it was typed, in lower case, and still the section written in
  // capitals is found: its max_object of 2 arrives in the state below.
  EXPECT_TRUE(log.Contains("Sprite section for level 1 is SPRITES.ck1")) << log.Text();
  EXPECT_EQ(state.MaxSpriteValue, 2);
  EXPECT_TRUE(setup.view.dialogs.Records().empty());
}

// An unknown kind must not stop the viewer. One message is shown, reader and tiles stay null,
// sprites are not attempted and the cells are drawn as numbers.
TEST(GameGraphicsStartUp, AnUnsupportedExtensionShowsTheMessageAndTheViewStillOpens) {
  testing::TLevelFixture level;  // 4 x 3, two planes
  level.value = [](int plane, int index) { return static_cast<uint16_t>(plane == 0 ? 0x12AB + index : 0); };
  // An alias that leads to another unknown extension changes nothing: the message names the game's
  // own .ABC, not the alias.
  for (const char* config : {"", "[ALIAS]\n.ABC = .foo\n"}) {
    testing::TempDir work, game;
    work.Write("Zentrova.ini", std::string(config));
    game.Write("LEVEL01.ABC", level.PlainBytes());
    game.Write("EGAHEAD.ABC", TilesOnlyHead(3));
    testing::ScopedWorkingDirectory cd(work.Path());
    testing::LogCapture log;
    testing::HeadlessView view;
    ASSERT_TRUE(view.session.Start(game.File("LEVEL01.ABC"))) << config;
    ASSERT_EQ(view.dialogs.Records().size(), 1u) << config;
    const TDialogRecord& box = view.dialogs.Records()[0];
    EXPECT_EQ(box.kind, DialogKind::Message);
    EXPECT_TRUE(box.error);
    EXPECT_EQ(box.text,
              "Unsupported game extension: \".ABC\"\n\nIf you are trying to view modded levels for "
              "a\nsupported game, "
              "please add an ALIAS for it.\n\nSee [ALIAS] in README.md or man zentrova for details.");
    TViewerState& s = view.state;
    EXPECT_EQ(s.GameReader, nullptr);
    EXPECT_EQ(s.TileBitmap, nullptr);
    EXPECT_EQ(s.TileImage, nullptr);
    EXPECT_TRUE(log.Contains("ERROR: No tile graphics loaded!"));
    EXPECT_FALSE(log.Contains("Trying to load sprite graphics ..."));

    // The first cell shows its tile number 12AB in the digit glyphs.
    view.loop = std::make_unique<TViewLoop>(s);
    view.loop->Pass();  // paced to the configured rate, so the clock moves on
    PixmapPtr frame = view.Frame();
    const TBitmap& glyphs = *s.HexDigitBitmap;
    int wrong = 0;
    // The four digits fill a cell of 16 x 16 as two rows of two: 1 and 2 above, A and B below.
    // Each entry is the digit followed by its x and y within the cell.
    for (auto [digit, qx, qy] :
         {std::tuple{1, 0, 0}, std::tuple{2, 8, 0}, std::tuple{10, 0, 8}, std::tuple{11, 8, 8}}) {
      for (int32_t y = 0; y < 8; ++y) {
        for (int32_t x = 0; x < 8; ++x) {
          // The glyphs stand one below the other in a bitmap 8 pixels wide, so digit 10 begins at
          // row 80, which is pixel 640.
          uint32_t colour = glyphs.ColorOf(glyphs.fPixels[static_cast<size_t>((8 * digit + y) * 8 + x)]);
          wrong += testing::Rgb(frame, qx + x, qy + y) != (colour & 0xFFFFFF);
        }
      }
    }
    EXPECT_EQ(wrong, 0) << config;
  }
}

// The shareware game, loaded as the viewer loads it.
TEST(GameGraphicsSharewareGame, LevelOneLoadsAndExportsPixelForPixel) {
  std::string game = testing::GameDataDir();
  if (game.empty()) GTEST_SKIP() << "shareware game data not found";
  testing::TempDir work;
  std::filesystem::copy_file(std::string(ZENTROVA_SOURCE_DIR) + "/Zentrova.ini", work.File("Zentrova.ini"));
  // The viewer is started in a folder holding a copy of the shipped configuration, so neither the
  // outcome nor the files written depend on where the tests run.
  testing::ScopedWorkingDirectory cd(work.Path());
  testing::LogCapture log;
  testing::HeadlessView view;
  TViewerState& state = view.state;
  PrepareViewerState(state, game + "/LEVEL01.CK1");
  StartGameLog(state);
  ASSERT_TRUE(LoadFirstLevel(state));
  // The earlier steps have already written to this log, so their lines are counted and cut off
  // before the comparison.
  size_t before = log.Lines().size();
  LoadGameGraphics(state);
  EXPECT_EQ(Tail(log.Lines(), before),
            LoadingLines(611, {"Info value 1 uses sprite number 48", "Info value 2 uses sprite number 60",
                               "Info value 3 uses sprite number 78", "Info value 4 uses sprite number 96",
                               "Info value 5 uses sprite number 106", "Info value 10 uses sprite number 114",
                               "Info value 255 uses sprite number 0"}));
  ASSERT_EQ(state.TileCount, 611);
  ASSERT_NE(state.TileAttributes, nullptr);
  EXPECT_EQ(state.TileAttributes->numtiles, 611);
  EXPECT_EQ(state.MaxSpriteValue, 255);

  testing::TempDir out;
  ASSERT_TRUE(
      ExportLevelImages(state, {.Combined = true, .RemoveBorders = false}, out.Path()).failed.empty());
  BitmapPtr picture = LoadPNG(out.File("LEVEL01.CK1.png"));
  const TVorticonMap& map = *state.CurrentMap;
  ASSERT_NE(picture, nullptr);
  ASSERT_EQ(picture->fWidth, map.Width * 16);
  ASSERT_EQ(picture->fHeight, map.Height * 16);
  const TBitmap& tiles = *state.TileBitmap;
  auto tilePixel = [&](int32_t x, int32_t y) {
    uint16_t t = map.Cell(0, x / 16, y / 16);
    // Tiles lie one below the other in a bitmap 16 pixels wide. For tile 3, column 2 and row 5 the
    // index is (3 * 16 + 5) * 16 + 2 = 850.
    return tiles.fPixels[static_cast<size_t>((t * 16 + y % 16) * 16 + x % 16)];
  };
  auto pixel = [&](int32_t x, int32_t y) {
    return picture->fPixels[static_cast<size_t>(y * picture->fWidth + x)];
  };

  // Where the sprites are: every pixel a sprite covers, to leave out of the tile comparison.
  std::vector<bool> covered(picture->fPixels.size(), false);
  int32_t keenX = -1, keenY = -1;
  for (int32_t cy = 0; cy < map.Height; ++cy) {
    for (int32_t cx = 0; cx < map.Width; ++cx) {
      uint16_t v = map.Cell(1, cx, cy);
      // The limit is tested before the value is used as an index. What remains is skipped too if
      // no bitmap was made for it.
      if (v == 0 || v > state.MaxSpriteValue || !state.LevelSpriteBitmaps[v]) continue;
      if (v == 255) std::tie(keenX, keenY) = std::pair(cx, cy);
      const TBitmap& sprite = *state.LevelSpriteBitmaps[v];
      for (int32_t y = 0; y < sprite.fHeight; ++y) {
        for (int32_t x = 0; x < sprite.fWidth; ++x) {
          int32_t px = cx * 16 + state.ObjectSprites.SpriteXOffs[v] + x;
          int32_t py = cy * 16 + state.ObjectSprites.SpriteYOffs[v] + y;
          // A sprite may reach beyond the edge of the map. Such pixels are not in the picture and
          // would give a wrong index.
          if (px >= 0 && py >= 0 && px < picture->fWidth && py < picture->fHeight) {
            covered[static_cast<size_t>(py * picture->fWidth + px)] = true;
          }
        }
      }
    }
  }
  int64_t compared = 0, wrong = 0;
  for (int32_t y = 0; y < picture->fHeight; ++y) {
    for (int32_t x = 0; x < picture->fWidth; ++x) {
      if (covered[static_cast<size_t>(y * picture->fWidth + x)]) continue;
      ++compared;
      wrong += pixel(x, y) != tilePixel(x, y);
    }
  }
  // At least nine tenths of the picture must have been compared, so that sprites marked too
  // generously cannot make the check pass with little tested.
  EXPECT_GT(compared, picture->fWidth * picture->fHeight * 9 / 10);
  EXPECT_EQ(wrong, 0);

  // Keen's start: 16 x 24, moved down 8 pixels, so he stands on the floor below his cell.
  ASSERT_GE(keenX, 0) << "no start in level 1";
  const TBitmap& keen = *state.LevelSpriteBitmaps[255];
  ASSERT_EQ(keen.fWidth, 16);
  ASSERT_EQ(keen.fHeight, 24);
  int64_t opaque = 0;
  wrong = 0;
  for (int32_t y = 0; y < 24; ++y) {
    for (int32_t x = 0; x < 16; ++x) {
      // The sprite begins 8 pixels below the top of its cell and is 24 high, so it ends at 32, the
      // lower edge of the cell beneath.
      int32_t px = keenX * 16 + x, py = keenY * 16 + 8 + y;
      uint8_t p = keen.fPixels[static_cast<size_t>(y * 16 + x)];
      opaque += p < 16;
      // Values below 16 are opaque and replace the tile pixel. From 16 on, the low four bits are
      // combined with the tile pixel by OR, so 16 itself leaves the background unchanged.
      wrong += pixel(px, py) != (p < 16 ? p : (tilePixel(px, py) | (p & 15)));
    }
  }
  // Guards against a blank sprite: with every pixel transparent, the comparison would succeed
  // without showing a figure.
  EXPECT_GT(opaque, 100);
  EXPECT_EQ(wrong, 0);
  // The comparisons above work on palette numbers, so the colours behind those numbers need a
  // check of their own.
  EXPECT_EQ(*picture->fColorTable, *state.TileBitmap->fColorTable);
}

// The Butler robot (16 x 16) stands on the floor right below its cell in every shareware level: the
// tile under its feet blocks whatever falls on it.
TEST(GameGraphicsSharewareGame, ButlerRobotsStandOnTheFloorBelowTheirCell) {
  std::string game = testing::GameDataDir();
  if (game.empty()) GTEST_SKIP() << "shareware game data not found";
  testing::TempDir work;
  std::filesystem::copy_file(std::string(ZENTROVA_SOURCE_DIR) + "/Zentrova.ini", work.File("Zentrova.ini"));
  testing::ScopedWorkingDirectory cd(work.Path());
  testing::LogCapture log;
  testing::HeadlessView view;
  TViewerState& state = view.state;
  PrepareViewerState(state, game + "/LEVEL01.CK1");
  StartGameLog(state);
  ASSERT_TRUE(LoadFirstLevel(state));
  LoadGameGraphics(state);
  ASSERT_NE(state.TileAttributes, nullptr);
  constexpr uint16_t BUTLER = 4;
  int robots = 0;
  for (int level = 1; level <= 16; ++level) {
    ASSERT_EQ(LoadLevel(state, game + "/LEVEL" + (level < 10 ? "0" : "") + std::to_string(level) + ".CK1"),
              0);
    // Checked for each level, because the sprite bitmaps in the state belong to the level loaded
    // last.
    ASSERT_NE(state.LevelSpriteBitmaps[BUTLER], nullptr);
    // Distance from the top of the cell to the lower edge of the sprite. With 16 the feet touch
    // the next cell, so the floor is looked up one row down; a remainder would mean feet inside a
    // tile.
    const int32_t feet = state.ObjectSprites.SpriteYOffs[BUTLER] + state.LevelSpriteBitmaps[BUTLER]->fHeight;
    const TVorticonMap& map = *state.CurrentMap;
    for (int32_t y = 0; y < map.Height; ++y) {
      for (int32_t x = 0; x < map.Width; ++x) {
        if (map.Cell(1, x, y) != BUTLER) continue;
        ++robots;
        uint16_t floor = map.Cell(0, x, y + feet / 16);
        EXPECT_EQ(feet % 16, 0) << "level " << level;
        EXPECT_NE(state.TileAttributes->BlocksDown(floor), 0)
            << "level " << level << " at " << x << ", " << y;
      }
    }
  }
  // The exact total shows that robots were met at all; without it, levels with none would pass
  // unnoticed.
  EXPECT_EQ(robots, 24);
}

}  // namespace
}  // namespace zentrova

namespace zentrova {
namespace {

// R after the game's tiles changed on disk: the view shows the new ones where it was, at its zoom.
TEST(GameGraphicsSharewareGame, TheReloadKeyShowsTheGraphicsAsTheyAreNowAndKeepsTheView) {
  const std::string shared = testing::GameDataDir();
  if (shared.empty()) GTEST_SKIP() << "shareware game data not found";
  testing::TempDir work;
  // Works on a copy, since the test writes changed archives into the game folder and the shared
  // data must stay as it is.
  std::filesystem::copy(shared, work.File("game"));
  std::filesystem::copy_file(std::string(ZENTROVA_SOURCE_DIR) + "/Zentrova.ini", work.File("Zentrova.ini"));
  testing::ScopedWorkingDirectory cd(work.Path());
  testing::LogCapture log;
  testing::HeadlessView view;
  ASSERT_TRUE(view.session.Start(work.File("game/LEVEL01.CK1"))) << log.Text();
  TViewerState& state = view.state;
  view.loop = std::make_unique<TViewLoop>(state);
  view.Press(vk::F6);  // zoom 2, around the middle of the window
  view.Pass();
  // The scroll position after zooming is kept as the starting point. One step left and one step up
  // then lead to a place that zooming alone would not give, so a reload that merely centred the
  // view again would be noticed.
  const std::pair zoomed{state.ScrollX, state.ScrollY};
  view.Press(vk::LEFT);
  view.Press(vk::UP);
  view.Pass();
  const MapPtr level = state.CurrentMap;
  const int32_t scrollX = state.ScrollX, scrollY = state.ScrollY;
  ASSERT_EQ(std::make_pair(scrollX, scrollY), std::make_pair(zoomed.first - 1, zoomed.second - 1));
  // The cell at the top left of the window, drawn twice as large.
  const uint16_t tile = level->Cell(0, scrollX, scrollY);
  const ColorTable ega = EGAPalette();
  // The cell must not have the new colour beforehand, or the check after the reload would prove
  // nothing.
  EXPECT_NE(testing::Rgb(view.Frame(), 5, 5), (*ega)[13] & 0xFFFFFF) << "not yet the new colour";

  TVorticonGraphicsReader archive;
  archive.ReadAll(work.File("game/"), ".CK1");
  TLatchArchiveEdits edits;
  edits.Tiles = archive.GetTileBM();
  // A tile is 16 * 16 = 256 pixels and the tiles follow one another, so tile t begins at 256 * t.
  // The whole tile is painted in colour 13.
  std::fill_n(edits.Tiles->fPixels.begin() + 256 * tile, 256, 13);
  ApplyLatchEdits(archive, edits);
  // The edited archives replace those in the folder the running viewer loaded from, so the next
  // reload reads the painted tile.
  WriteLatchArchives(archive, work.File("game/"), ".CK1");
  view.Press('R');
  view.Pass();
  // The same map object is still in use: the key reloads the graphics and leaves the level alone.
  EXPECT_EQ(state.CurrentMap, level);
  EXPECT_EQ(state.ZoomFactor, 2.0);
  EXPECT_EQ(std::make_pair(state.ScrollX, state.ScrollY), std::make_pair(scrollX, scrollY));
  EXPECT_EQ(testing::Rgb(view.Frame(), 5, 5), (*ega)[13] & 0xFFFFFF);
  // At zoom 2 the cell covers 32 x 32 pixels of the window, so this is its last pixel and the
  // whole cell changed.
  EXPECT_EQ(testing::Rgb(view.Frame(), 31, 31), (*ega)[13] & 0xFFFFFF);
  EXPECT_EQ(state.TileCount, 611);
  EXPECT_NE(state.TileAttributes, nullptr);
  EXPECT_TRUE(log.Contains("Reloading the game's graphics ...")) << log.Text();
  EXPECT_TRUE(log.Contains("Sprite graphics loading done.")) << log.Text();
}

}  // namespace
}  // namespace zentrova
