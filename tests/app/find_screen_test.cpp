// The view's find key, grid key and zoom-to-fit key on the offscreen back end, with a game folder of
// three numbered levels.
#include "app/find_screen.hpp"

#include <gtest/gtest.h>

#include "app/game_graphics.hpp"
#include "app/level_road.hpp"
#include "app/view_zoom.hpp"
#include "level/vorticon_map_writer.hpp"
#include "support/headless_view.hpp"
#include "support/level_builder.hpp"
#include "support/temp_dir.hpp"

namespace zentrova {
namespace {

constexpr uint32_t YELLOW = 0xFFFF55, GRID = 0x808080;

class FindKey : public ::testing::Test {
 protected:
  void SetUp() override {
    // Tile 7 lies in level 2 at (30, 20) and in level 5 at (3, 1) and (4, 1); level 3 has none.
    WriteLevel("LEVEL02.CK1", 60, 40, {{30, 20, 7}});
    WriteLevel("LEVEL03.CK1", 10, 8, {});
    WriteLevel("LEVEL05.CK1", 12, 6, {{3, 1, 7}, {4, 1, 7}});
    state.GameDir = game.Path() + "/";
    state.GameExt = ".CK1";
    state.LevelNumber = 3;
    view.UseSolidTiles({0x000088, 0x008800, 0x880000, 0x888800, 0x008888, 0x880088, 0x444444, 0xCCCCCC});
    ASSERT_EQ(LoadLevel(state, ""), 0);
    view.Show(state.CurrentMap);
    view.Pass();
  }

  struct TCell {
    int x, y;
    uint16_t tile;
  };
  // Tile (x + y) % 4 everywhere but in the cells given.
  void WriteLevel(const std::string& name, uint16_t width, uint16_t height, const std::vector<TCell>& cells) {
    TVorticonMap map = NewVorticonMap(width, height, 2);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        map.Planes[0][static_cast<size_t>(y * width + x)] = static_cast<uint16_t>((x + y) % 4);
    for (const TCell& cell : cells) map.Planes[0][static_cast<size_t>(cell.y * width + cell.x)] = cell.tile;
    game.Write(name, testing::LevelFileBytes(map));
  }

  // Types the text in a pass of its own.
  void Type(const std::string& text) {
    view.input.Type(text);
    view.input.EndPass();
  }
  void Tap(int key) {
    view.input.Tap(key);
    view.input.EndPass();
  }

  testing::TempDir game;
  testing::HeadlessView view;
  TViewerState& state = view.state;
};

TEST_F(FindKey, EnterSearchesEveryLevelAndThenGoesToTheCellChosen) {
  // F opens the screen; the query is typed, Enter searches, Down chooses the second cell and Enter
  // goes there. The whole script is queued before the pass that runs it.
  view.input.Tap('F');
  view.input.EndPass();
  Type("t 7");
  Tap(vk::RETURN);
  Tap(vk::DOWN);
  Tap(vk::RETURN);
  view.loop->Pass();
  EXPECT_EQ(state.LevelNumber, 5);
  ASSERT_TRUE(view.Pass());
  // Level 5 fits the window: no scrolling, and the cell (3, 1) is framed in yellow.
  PixmapPtr frame = view.Frame();
  EXPECT_EQ(state.ScrollX, 0);
  EXPECT_EQ(testing::Rgb(frame, 3 * 16, 1 * 16 + 8), YELLOW);
  EXPECT_EQ(testing::Rgb(frame, 3 * 16 + 15, 1 * 16 + 8), YELLOW);
  EXPECT_NE(testing::Rgb(frame, 4 * 16, 1 * 16 + 8), YELLOW) << "only the cell chosen";
}

TEST_F(FindKey, TheCellFoundIsScrolledToTheMiddleAndEscapeLeavesTheViewAsItWas) {
  view.input.Tap('F');
  view.input.EndPass();
  Type("7");
  Tap(vk::RETURN);
  Tap(vk::RETURN);
  view.loop->Pass();
  EXPECT_EQ(state.LevelNumber, 2);
  // 40 x 30 cells in the window: (30, 20) with 20 columns and 15 rows before it.
  EXPECT_EQ(state.ScrollX, 10);
  EXPECT_EQ(state.ScrollY, 5);
  ASSERT_TRUE(view.Pass());
  EXPECT_EQ(testing::Rgb(view.Frame(), 20 * 16, 15 * 16 + 5), YELLOW);

  // Nothing found, then Escape: the level and the scroll stay.
  view.input.Tap('F');
  view.input.EndPass();
  Type("v 300");
  Tap(vk::RETURN);
  Tap(vk::RETURN);
  Tap(vk::ESCAPE);
  view.loop->Pass();
  EXPECT_EQ(state.LevelNumber, 2);
  EXPECT_EQ(state.ScrollX, 10);
  EXPECT_TRUE(view.Pass()) << "the view is drawn again";
  EXPECT_FALSE(view.input.CloseRequested());
}

TEST_F(FindKey, GTogglesTheGridAndZFitsTheLevelIntoTheWindow) {
  // A pass draws before it reads the keys: the next one shows what the key changed.
  view.Press('G');
  ASSERT_TRUE(view.Pass());
  PixmapPtr frame = view.Frame();
  EXPECT_EQ(testing::Rgb(frame, 16, 5), GRID);
  EXPECT_EQ(testing::Rgb(frame, 5, 16), GRID);
  EXPECT_NE(testing::Rgb(frame, 5, 5), GRID);
  view.Press('G');
  ASSERT_TRUE(view.Pass());
  EXPECT_NE(testing::Rgb(view.Frame(), 16, 5), GRID);

  struct Case {
    const char* level;
    double zoom;
  };
  // 640 x 480: 10 x 8 cells fit at 3 (4 makes 512 rows), 12 x 6 at 3, 60 x 40 at 1/2.
  for (const Case& c : {Case{"LEVEL03.CK1", 3.0}, Case{"LEVEL05.CK1", 3.0}, Case{"LEVEL02.CK1", 0.5}}) {
    ASSERT_EQ(LoadLevel(state, game.File(c.level)), 0);
    state.ScrollX = 5;
    view.Press('Z');
    EXPECT_EQ(state.ZoomFactor, c.zoom) << c.level;
    EXPECT_EQ(state.ScrollX, 0) << c.level;
    EXPECT_EQ(state.MaxScrollX, 0) << c.level;
    EXPECT_EQ(state.MaxScrollY, 0) << c.level;
  }
}

TEST(FittingZoom, TheLargestStepThatHoldsTheLevel) {
  struct Case {
    int32_t width, height;
    double zoom;
  };
  const Case cases[] = {{40, 30, 1.0}, {20, 15, 2.0},  {4, 3, 10.0},     {41, 30, 0.5},
                        {80, 60, 0.5}, {81, 10, 0.25}, {640, 3, 0.0625}, {3000, 3, 0.0625}};
  TViewerState state;
  for (const Case& c : cases) {
    state.CurrentMap = testing::MakeLevel(c.width, c.height, [](int32_t, int32_t) { return uint16_t{0}; });
    EXPECT_EQ(FittingZoom(state), c.zoom) << c.width << " x " << c.height;
  }
}

TEST(FindQuery, TilesAndInfoValuesAsTypedInTheView) {
  struct Case {
    const char* text;
    std::optional<int> plane;
    TValueRange range;
  };
  const Case cases[] = {
      {"143", TILE_PLANE, {143, 143}},
      {"t 143", TILE_PLANE, {143, 143}},
      {"T600-610", TILE_PLANE, {600, 610}},
      {" v $2B ", INFO_PLANE, {0x2B, 0x2B}},
      {"V 0x20-0x2F", INFO_PLANE, {0x20, 0x2F}},
      {"x 5", std::nullopt, {}},
      {"v", std::nullopt, {}},
      {"", std::nullopt, {}},
      {"t 9-3", std::nullopt, {}},
  };
  for (const Case& c : cases) {
    std::optional<TFindQuery> query = ParseFindQuery(c.text);
    ASSERT_EQ(query.has_value(), c.plane.has_value()) << c.text;
    if (!query) continue;
    EXPECT_EQ(query->Plane, *c.plane) << c.text;
    EXPECT_EQ(query->Range, c.range) << c.text;
  }
}

}  // namespace
}  // namespace zentrova
