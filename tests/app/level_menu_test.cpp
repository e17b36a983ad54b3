#include "app/level_menu.hpp"

#include <gtest/gtest.h>

#include "support/headless_view.hpp"

namespace zentrova {
namespace {

// The list is indexed by level number and has 100 entries, so each number must be 0 to 99.
// List({3}) puts LEVEL3.CK1 at index 3 and leaves the others empty, which keeps them out of the
// menu.
std::vector<std::string> List(std::initializer_list<int> numbers) {
  std::vector<std::string> list(100);
  for (int n : numbers) list[n] = "LEVEL" + std::to_string(n) + ".CK1";
  return list;
}

TEST(LevelMenu, KeysWrapAroundAndEnterPicks) {
  struct Case {
    std::vector<int> keys;
    int32_t current;
    int32_t expected;
  };
  for (const Case& c : std::vector<Case>{
           {{vk::RETURN}, 12, 12},
           {{vk::RETURN}, 50, 3},  // the current level is not listed: the first item is selected
           {{vk::UP, vk::RETURN}, 3, 80},
           {{vk::DOWN, vk::DOWN, vk::RETURN}, 12, 3},
           {{vk::DOWN, vk::ESCAPE}, 3, -1},
       }) {
    testing::HeadlessView view;
    for (int key : c.keys) {
      view.input.Tap(key);
      view.input.EndPass();
    }
    EXPECT_EQ(SelectLevelMenu(view.state, List({3, 12, 80}), c.current), c.expected) << c.current;
  }
}

TEST(LevelMenu, TheMouseSelectsAndAClickPicks) {
  testing::HeadlessView view;
  // Rows are 16 pixels high and start at y = 16, so 16 + 32 + 5 = 53 lies in the third row, level
  // 80.
  view.input.MoveMouse(40, 16 + 16 * 2 + 5);  // over the third row
  view.input.EndPass();
  view.input.Click(1);
  view.input.EndPass();
  EXPECT_EQ(SelectLevelMenu(view.state, List({3, 12, 80}), 3), 80);
}

TEST(LevelMenu, AClickBesideTheItemsIsIgnoredAndClosingCancels) {
  testing::HeadlessView view;
  // y = 20 is level with the first row, so a test of the height alone would pick level 3 here.
  view.input.MoveMouse(400, 20);
  view.input.Click(1);
  view.input.EndPass();
  view.input.RequestClose();
  view.input.EndPass();
  EXPECT_EQ(SelectLevelMenu(view.state, List({3, 12, 80}), 3), -1);
}

TEST(LevelMenu, ShowsTheSelectionInItsOwnColour) {
  testing::HeadlessView view(640, 100);  // five rows
  view.input.Tap(vk::DOWN);
  view.input.EndPass();
  view.input.EndPass();  // a pass to draw the moved selection
  view.input.Tap(vk::ESCAPE);
  view.input.EndPass();
  SelectLevelMenu(view.state, List({3, 12, 80}), 3);
  PixmapPtr frame = view.Frame();
  bool selectedColour = false, white = false;
  for (int32_t y = 32; y < 48; ++y) {
    for (int32_t x = 16; x < 120; ++x) selectedColour |= testing::Rgb(frame, x, y) == 0xAAAAFFu;
  }
  for (int32_t y = 16; y < 32; ++y) {
    for (int32_t x = 16; x < 120; ++x) white |= testing::Rgb(frame, x, y) == 0xFFFFFFu;
  }
  EXPECT_TRUE(selectedColour) << "LEVEL12 in the second row is selected";
  EXPECT_TRUE(white) << "LEVEL3 in the first row is not";
}

// The rows of the list (0 the first item) that show the selection's colour.
std::vector<int32_t> HighlightedRows(const PixmapPtr& frame) {
  std::vector<int32_t> rows;
  for (int32_t row = 0; row < 5; ++row) {
    bool highlighted = false;
    for (int32_t y = 16 + 16 * row; y < 32 + 16 * row; ++y) {
      for (int32_t x = 16; x < 176; ++x) highlighted |= testing::Rgb(frame, x, y) == 0xAAAAFFu;
    }
    if (highlighted) rows.push_back(row);
  }
  return rows;
}

// One item is highlighted, whatever chose it: the mouse moves the highlight, and the keys go on
// from where the mouse left it.
TEST(LevelMenu, OneHighlightThatTheMouseMovesAndTheKeysContinueFrom) {
  struct Case {
    const char* what;
    int32_t mouseRow;  // the row the mouse moves over, -1 for none
    std::vector<int> keys;
    std::vector<int32_t> highlighted;
    int32_t chosen;  // with Enter
  };
  const Case cases[] = {
      {"the shown level", -1, {}, {1}, 12},
      {"the mouse over a later item", 3, {}, {3}, 81},
      {"the mouse over an earlier item", 0, {}, {0}, 3},
      {"Down after the mouse", 2, {vk::DOWN}, {3}, 81},
      {"Up after the mouse", 3, {vk::UP}, {2}, 80},
  };
  // The mouse rests beside the list, then does what the case says; then the keys, each in a pass.
  auto perform = [](testing::HeadlessView& view, const Case& c) {
    view.input.MoveMouse(400, 8);
    view.input.EndPass();
    if (c.mouseRow >= 0) {
      view.input.MoveMouse(40, 16 + 16 * c.mouseRow + 5);
      view.input.EndPass();
    }
    for (int key : c.keys) {
      view.input.Tap(key);
      view.input.EndPass();
    }
  };
  const std::vector<std::string> list = List({3, 12, 80, 81, 90});
  for (const Case& c : cases) {
    testing::HeadlessView looked(640, 100);  // five rows
    perform(looked, c);
    looked.input.EndPass();  // a pass to draw what changed, then the window is closed
    looked.input.SetCloseWhenDry(true);
    EXPECT_EQ(SelectLevelMenu(looked.state, list, 12), -1) << c.what;
    EXPECT_EQ(HighlightedRows(looked.Frame()), c.highlighted) << c.what;

    testing::HeadlessView chose(640, 100);
    perform(chose, c);
    chose.input.Tap(vk::RETURN);
    chose.input.EndPass();
    EXPECT_EQ(SelectLevelMenu(chose.state, list, 12), c.chosen) << c.what;
  }
}

}  // namespace
}  // namespace zentrova
