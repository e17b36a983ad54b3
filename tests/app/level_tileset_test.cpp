/*
 * Checks that SelectLevelTileset brings the viewer state to the tileset of its LevelNumber. The
 * fixture writes two tileset files and a list that names them, and loads the list into a manager;
 * a test gives that manager to a state, sets the level number and calls the function. The state
 * then shares the bitmap of the tileset, while the image to draw is kept in TilesetImages under
 * the tileset's pointer, so a later return to the tileset finds the same image.
 */
#include "app/level_tileset.hpp"

#include <gtest/gtest.h>

#include "graphics/palettes.hpp"
#include "support/headless_view.hpp"
#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"
#include "support/tileset_builder.hpp"

namespace zentrova {
namespace {

class SelectLevelTilesetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game.Write("A.CK1", testing::THeadedTileset{}.Build());
    game.Write("B.CK1", testing::THeaderlessTileset{}.Build());
    manager = std::make_shared<TEnhancedVorticonTilesetManager>();
    // The position in the list is the level number. Levels 0 and 1 name one file in different
    // case, level 2 names another, and level 3 names a file that was not written.
    game.Write("TILEHEAD.CK1", testing::TilesetList({"A.CK1", "a.ck1", "B.CK1", "MISSING.CK1"}));
    // A fatal failure in SetUp keeps the test body from running on a manager without its list.
    ASSERT_EQ(manager->LoadHeader(game.Path() + "/", ".CK1", "TILEHEAD"), 1);
    manager->SetPalette(*EGAPalette());
  }

  testing::TempDir game;
  testing::LogCapture log;
  std::shared_ptr<TEnhancedVorticonTilesetManager> manager;
};

// The state's tiles, image and attributes are those of the tileset.
void ExpectSelected(const TViewerState& state, const TilesetPtr& tileset, int32_t tiles) {
  // A failing ASSERT returns from this helper and not from the calling test, but it does stop the
  // null pointer from being used below.
  ASSERT_NE(tileset, nullptr);
  EXPECT_EQ(state.TileBitmap, tileset->TileBitmap);
  EXPECT_EQ(state.TileCount, tiles);
  ASSERT_NE(state.TileImage, nullptr);
  // The call of at throws if the tileset has no entry, so this also checks that the image was
  // stored.
  EXPECT_EQ(state.TileImage, state.TilesetImages.at(tileset));
  EXPECT_EQ(state.TileImage->FrameCount(), tiles);
  EXPECT_EQ(state.TileAttributes, tileset->tileinf);
}

TEST_F(SelectLevelTilesetTest, SwitchesTilesAndKeepsEachImage) {
  testing::HeadlessView view;
  TViewerState& state = view.state;
  state.ExtendedTilesets = manager;
  state.LevelNumber = 0;
  SelectLevelTileset(state);
  TilesetPtr a = manager->GetTileSet(0);
  ExpectSelected(state, a, 2);
  const ImagePtr imageOfA = state.TileImage;

  for (int32_t level : {0, 1}) {  // the same level again, and a level naming the same file
    state.LevelNumber = level;
    SelectLevelTileset(state);
    EXPECT_EQ(state.TileImage, imageOfA) << level;
  }

  state.LevelNumber = 2;
  SelectLevelTileset(state);
  ExpectSelected(state, manager->GetTileSet(2), 3);

  state.LevelNumber = 0;
  SelectLevelTileset(state);
  EXPECT_EQ(state.TileImage, imageOfA) << "made once, then kept";
  ExpectSelected(state, a, 2);

  // Level 3 has a list entry without a file, and -1 is no position in the list. Both must be
  // logged and leave the tiles of level 0 in place.
  for (int32_t level : {3, -1}) {
    testing::LogCapture failed;
    state.LevelNumber = level;
    SelectLevelTileset(state);
    EXPECT_TRUE(failed.Contains("Couldn't load extended tileset for level " + std::to_string(level)))
        << level;
    EXPECT_EQ(state.TileImage, imageOfA) << "the current tiles stay";
    EXPECT_EQ(state.TileBitmap, a->TileBitmap);
  }
}

TEST_F(SelectLevelTilesetTest, WithoutManagerWindowOrAttributes) {
  TViewerState state;
  auto tiles = std::make_shared<TBitmap>();
  state.TileBitmap = tiles;
  state.LevelNumber = 0;
  SelectLevelTileset(state);
  EXPECT_EQ(state.TileBitmap, tiles) << "no manager: nothing changes";

  // No window: the tiles still change, there is no image to draw.
  state.ExtendedTilesets = manager;
  auto attributes = std::make_shared<TVorticonTileAttributes>();
  state.TileAttributes = attributes;
  auto bare = std::make_shared<TEnhancedVorticonsTileset>();
  bare->TileBitmap = CreateBitmap(16, 64, nullptr, 0);
  bare->TileCount = 4;
  // Entered by hand in both the file list and the tileset map, so the manager can find it by name
  // although no such file was written.
  manager->TilesetFiles.push_back("BARE.CK1");
  manager->Tilesets["BARE.CK1"] = bare;
  // The appended entry is the last one, so its index is the size less one.
  state.LevelNumber = static_cast<int32_t>(manager->TilesetFiles.size()) - 1;
  SelectLevelTileset(state);
  EXPECT_EQ(state.TileBitmap, bare->TileBitmap);
  EXPECT_EQ(state.TileCount, 4);
  EXPECT_EQ(state.TileImage, nullptr);
  EXPECT_EQ(state.TileAttributes, attributes) << "a tileset without attributes keeps the current ones";
}

}  // namespace
}  // namespace zentrova
