// F12 in the real view loop on the offscreen back end: the level (with Control: every level) as
// Tiled maps, into a folder asked for with the scripted dialogs.
#include "app/tiled_map_export.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "app/game_graphics.hpp"
#include "app/level_road.hpp"
#include "base/file_system.hpp"
#include "support/headless_view.hpp"
#include "support/level_builder.hpp"
#include "support/log_capture.hpp"
#include "support/png_check.hpp"
#include "support/temp_dir.hpp"
#include "tiled/level_tiled_import.hpp"

namespace zentrova {
namespace {

namespace fs = std::filesystem;
// Side of a tile in pixels. The sheet made in SetUp is 16 x 64, so it holds four tiles, 0 to 3.
constexpr int32_t TILE = 16;

// Members are built in the order they are declared: state is bound to view.state, so view has to
// stay above it.
class TiledMapKey : public ::testing::Test {
 protected:
  void SetUp() override {
    state.GameDir = game.Path() + "/";
    state.GameExt = ".CK1";
    state.LevelNumber = 1;
    InstallTiles(state,
                 CreateBitmap(TILE, TILE * 4, std::make_shared<std::vector<uint32_t>>(16, 0xFF112233u), 0));
    view.Show(testing::MakeLevel(4, 3, [](int32_t x, int32_t) { return static_cast<uint16_t>(x % 4); }));
    view.Pass();
  }
  // Runs after every test of the fixture, so each PNG an export left in the folder is checked
  // without the tests asking for it.
  void TearDown() override { EXPECT_EQ(testing::InvalidPngFiles(out.Path()), std::vector<std::string>{}); }

  // A level file of width x height cells of tile tile, with value 0x12 in its first cell.
  void WriteLevel(const std::string& name, uint16_t width, uint16_t height, uint16_t tile = 1) {
    testing::TLevelFixture level;
    level.width = width;
    level.height = height;
    // Neither lambda captures anything, which lets both branches meet in one function pointer
    // type; that is why the tiles 1 and 9 are written out instead of taken from the parameter.
    level.value =
        tile == 1 ? [](int plane,
                       int index) { return static_cast<uint16_t>(plane == 0   ? 1
                                                                 : index == 0 ? 0x12
                                                                              : 0); }
                  : [](int plane, int) { return static_cast<uint16_t>(plane == 0 ? 9 : 0); };
    game.Write(name, level.RlewBytes());
  }

  // Taps all keys in one pass. Control goes down before them and comes up only after the loop has
  // run, so it counts as held while they are read.
  void Keys(std::initializer_list<int> keys, bool control = false) {
    if (control) view.input.Press(vk::LCONTROL);
    for (int key : keys) view.input.Tap(key);
    view.input.EndPass();
    view.loop->Pass();
    if (control) view.input.Release(vk::LCONTROL);
  }

  // Needs at least one dialog shown before, since back() on an empty list is undefined.
  const TDialogRecord& LastRecord() const { return view.dialogs.Records().back(); }

  testing::LogCapture log;
  testing::TempDir game;
  testing::TempDir out;
  testing::HeadlessView view;
  TViewerState& state = view.state;
};

TEST_F(TiledMapKey, F12WritesTheLevelsMapAndItsTilesetsIntoTheChosenFolder) {
  WriteLevel("LEVEL01.CK1", 6, 5);
  ASSERT_EQ(LoadLevel(state, ""), 0);
  testing::TempDir elsewhere;
  testing::ScopedWorkingDirectory cd(elsewhere.Path());  // nothing goes to the working directory
  // The answer has to be queued before the keys, because the folder dialog opens inside the pass
  // that reads F12.
  view.dialogs.QueuePath(out.Path());
  // F9 shares the pass with F12. Had it been handled, the overlay would be on at the end of the
  // test.
  Keys({vk::F12, vk::F9});
  ASSERT_EQ(view.dialogs.Records().size(), 2u);
  EXPECT_EQ(view.dialogs.Records()[0].kind, DialogKind::Folder);
  EXPECT_EQ(view.dialogs.Records()[0].text, "Where do you want to save the Tiled map?");
  EXPECT_EQ(view.dialogs.Records()[0].initialPath, state.GameDir) << "starting in the game's folder";
  EXPECT_EQ(LastRecord().kind, DialogKind::Message);
  EXPECT_EQ(LastRecord().text, "5 files written to " + out.Path());
  EXPECT_FALSE(LastRecord().error);
  // The comparison is exact, order included: '-' sorts before '.', so the LEVEL01-values files
  // come before LEVEL01.tmx.
  EXPECT_EQ(ListDirectory(out.Path()),
            (std::vector<std::string>{"CK1-tiles.png", "CK1-tiles.tsx", "LEVEL01-values.png",
                                      "LEVEL01-values.tsx", "LEVEL01.tmx"}))
      << "no sprites tileset: the configuration names no sprites";
  EXPECT_TRUE(fs::is_empty(elsewhere.Path()));
  EXPECT_FALSE(view.loop->Overlay()) << "the keys of its pass are discarded";
  // The map gives the level file back.
  const TVorticonMap level = ImportTiledLevel(out.File("LEVEL01.tmx"));
  // A round trip: the level read back from the map has to encode to the same bytes WriteLevel
  // stored, so a lost cell value such as the 0x12 would show.
  EXPECT_EQ(testing::LevelFileBytes(level), game.Read("LEVEL01.CK1"));
}

TEST_F(TiledMapKey, ControlF12WritesEveryLevelAndCancellingWritesNothing) {
  // LEVEL01 is left out, so the export has to get past a gap in the numbers.
  for (const char* name : {"LEVEL00.CK1", "LEVEL02.CK1"}) WriteLevel(name, 4, 3);
  state.LevelNumber = 2;
  ASSERT_EQ(LoadLevel(state, ""), 0);
  view.dialogs.QueuePath("");  // cancelled
  Keys({vk::F12}, true);
  EXPECT_TRUE(fs::is_empty(out.Path()));
  EXPECT_EQ(view.dialogs.Records().size(), 1u) << "no notice either";
  view.dialogs.QueuePath(out.Path());
  Keys({vk::F12}, true);
  const std::vector<std::string> files = ListDirectory(out.Path());
  for (const char* map : {"LEVEL00.tmx", "LEVEL02.tmx"}) {
    EXPECT_NE(std::find(files.begin(), files.end(), map), files.end()) << map;
  }
  // Three files for each level (its map and the two of its values tileset) plus the two of the
  // tiles tileset, which both levels share: 2 * 3 + 2 = 8.
  EXPECT_EQ(files.size(), 2u * 3 + 2);
  EXPECT_EQ(LastRecord().text, "8 files written to " + out.Path());
  EXPECT_EQ(state.LevelNumber, 2);
}

TEST_F(TiledMapKey, ALevelNoMapCanShowIsNamedAndNothingIsWritten) {
  WriteLevel("LEVEL01.CK1", 4, 3);
  // LEVEL01 could be exported on its own, yet the folder must stay empty: one bad level stops the
  // whole export before the first file is written.
  WriteLevel("LEVEL03.CK1", 4, 3, 9);  // tile 9 of 4
  ASSERT_EQ(LoadLevel(state, ""), 0);
  view.dialogs.QueuePath(out.Path());
  Keys({vk::F12}, true);
  EXPECT_EQ(LastRecord().kind, DialogKind::Message);
  EXPECT_TRUE(LastRecord().error);
  EXPECT_EQ(
      LastRecord().text,
      "LEVEL03.CK1: cell (0, 0) holds tile 9, but the tileset has 4 tiles: no map of it can show that cell");
  EXPECT_TRUE(fs::is_empty(out.Path()));
  EXPECT_EQ(state.LevelNumber, 1) << "the level shown before";
  // The 1 tells the maps apart: LEVEL03 has 9 in this cell and the map from SetUp has 0, so only
  // LEVEL01 fits.
  EXPECT_EQ(state.CurrentMap->Cell(0, 0, 0), 1);
}

// An extended tileset gives the levels that use it tiles of their own, and so a tileset of its name.
TEST_F(TiledMapKey, AnExtendedTilesetNamesTheTilesetOfTheTiles) {
  auto tileset = std::make_shared<TEnhancedVorticonsTileset>();
  tileset->TileBitmap = state.TileBitmap;
  tileset->TileCount = 4;
  state.ExtendedTilesets = std::make_shared<TEnhancedVorticonTilesetManager>();
  // The key is where the TILES1 in the expected file names comes from; its extension is dropped.
  state.ExtendedTilesets->Tilesets["TILES1.CK1"] = tileset;
  state.SelectedTileset = tileset;
  std::vector<std::string> names;
  for (const TTiledFile& file : MakeTiledMaps(state, false, TLayerEncoding::Csv, nullptr))
    names.push_back(file.name);
  EXPECT_NE(std::find(names.begin(), names.end(), "CK1-TILES1-tiles.tsx"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "CK1-TILES1-tiles.png"), names.end());
}

TEST_F(TiledMapKey, TheMapIsNamedAfterTheLevelFile) {
  state.LevelNumber = 7;
  EXPECT_EQ(TiledMapName(state), "LEVEL07");
  // The alias takes the place of LEVEL and comes out in capitals, while the number keeps its two
  // digits.
  state.Config.SetString("ALIAS", "level_prefix.CK1", "map");
  EXPECT_EQ(TiledMapName(state), "MAP07");
  // Without a level number the name comes from the file: folder and extension go, the space
  // becomes an underscore, and the alias set above plays no part.
  state.LevelNumber = -1;
  state.LevelFile = "/games/mine/My Level.ck1";
  EXPECT_EQ(TiledMapName(state), "My_Level") << "a name that cannot choose a folder";
}

}  // namespace
}  // namespace zentrova
