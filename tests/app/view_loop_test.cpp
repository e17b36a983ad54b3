// The view loop driven on the offscreen back end, checked on the pixels of real frames.
#include "app/view_loop.hpp"

#include <gtest/gtest.h>

#include "app/view_zoom.hpp"
#include "support/headless_view.hpp"
#include "support/level_builder.hpp"
#include "support/log_capture.hpp"

namespace zentrova {
namespace {

// Colours are compared as 0xRRGGBB without alpha, the form testing::Rgb gives. This one shows
// wherever nothing of the level is drawn.
constexpr uint32_t CLEAR = 0x800080;
constexpr uint32_t WHITE = 0xFFFFFF;
constexpr uint32_t BLACK = 0x000000;

// Rows of the digit glyphs, most significant bit leftmost, 1 = black.
constexpr uint8_t GLYPHS[16][8] = {
    {0x7C, 0xC6, 0xC6, 0xC6, 0xC6, 0xC6, 0x7C, 0x00}, {0x38, 0x78, 0x18, 0x18, 0x18, 0x18, 0x7E, 0x00},
    {0x3C, 0x66, 0x06, 0x1C, 0x30, 0x66, 0x7E, 0x00}, {0x7C, 0xC6, 0x06, 0x3C, 0x06, 0xC6, 0x7C, 0x00},
    {0x1C, 0x3C, 0x6C, 0xCC, 0xFE, 0x0C, 0x0C, 0x00}, {0x7E, 0x60, 0x7C, 0x06, 0x06, 0x66, 0x3C, 0x00},
    {0x38, 0x60, 0xC0, 0xF8, 0xCC, 0xCC, 0x78, 0x00}, {0xFE, 0xC6, 0x0C, 0x18, 0x30, 0x30, 0x30, 0x00},
    {0x7C, 0xC6, 0xC6, 0x7C, 0xC6, 0xC6, 0x7C, 0x00}, {0x78, 0xCC, 0xCC, 0x7C, 0x0C, 0x18, 0x70, 0x00},
    {0x38, 0x6C, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0x00}, {0xFC, 0xC6, 0xC6, 0xFC, 0xC6, 0xC6, 0xFC, 0x00},
    {0x7C, 0xC6, 0xC6, 0xC0, 0xC0, 0xC6, 0x7C, 0x00}, {0xF8, 0xCC, 0xC6, 0xC6, 0xC6, 0xCC, 0xF8, 0x00},
    {0xFE, 0xC0, 0xC0, 0xFC, 0xC0, 0xC0, 0xFE, 0x00}, {0xFE, 0xC0, 0xC0, 0xFC, 0xC0, 0xC0, 0xC0, 0x00},
};

// The digit drawn at window position (x, y), scaled by `scale`, or -1 when it is none of them.
int DigitAt(const PixmapPtr& frame, int32_t x, int32_t y, int32_t scale = 1) {
  // Tries the glyphs in order and returns the first that fits. The flag in both loop conditions
  // ends a comparison at the first wrong pixel.
  for (int digit = 0; digit < 16; ++digit) {
    bool same = true;
    for (int row = 0; row < 8 && same; ++row) {
      for (int col = 0; col < 8 && same; ++col) {
        // Column 0 is bit 7. The top row of digit 1 is 0x38, binary 00111000, so columns 2 to 4
        // are black and the others white.
        bool black = (GLYPHS[digit][row] >> (7 - col)) & 1;
        // Reads one pixel for each glyph dot, the top left one of its scale x scale block, so a
        // digit takes at most 64 reads at every scale.
        same = testing::Rgb(frame, x + col * scale, y + row * scale) == (black ? BLACK : WHITE);
      }
    }
    if (same) return digit;
  }
  return -1;
}

TEST(ViewLoop, CellsWithoutTileImagesShowTheirValueAsFourHexDigits) {
  testing::HeadlessView view;
  // 700 is 0x02BC. Column 1 starts at pixel 16 and a digit is 8 pixels wide, so 0 and 2 stand at x
  // = 16 and 24 in the upper half, B and C below them. The F at (8, 8) is the last digit of cell
  // (0, 0).
  view.Show(testing::MakeLevel(
      4, 3, [](int32_t x, int32_t) { return static_cast<uint16_t>(x == 1 ? 700 : 0xFFFF); }));
  ASSERT_TRUE(view.Pass());
  PixmapPtr frame = view.Frame();
  EXPECT_EQ(DigitAt(frame, 16, 0), 0);
  EXPECT_EQ(DigitAt(frame, 24, 0), 2);
  EXPECT_EQ(DigitAt(frame, 16, 8), 0xB);
  EXPECT_EQ(DigitAt(frame, 24, 8), 0xC);
  EXPECT_EQ(DigitAt(frame, 8, 8), 0xF);
}

TEST(ViewLoop, ZoomScalesTheDigits) {
  testing::HeadlessView view;
  view.Show(testing::MakeLevel(4, 3, [](int32_t, int32_t) { return uint16_t{0x1234}; }));
  SetZoom(view.state, 3.0);
  ASSERT_TRUE(view.Pass());
  // At zoom 3 a cell is 48 pixels and a digit 24. Cell (1, 0) starts at x = 48, so its lower right
  // digit, the 4 of 0x1234, is at (72, 24).
  EXPECT_EQ(DigitAt(view.Frame(), 48 + 24, 24, 3), 4);
}

TEST(ViewLoop, ClearColourRightOfANarrowLevelAndNoScrollingThere) {
  testing::HeadlessView view;
  view.UseSolidTiles({0x0000AA});
  // Ten columns of 16 pixels are 160 wide, so 159 is the last pixel of the level and 160 the first
  // one beside it.
  view.Show(testing::MakeLevel(10, 40, [](int32_t, int32_t) { return uint16_t{0}; }));
  EXPECT_EQ(view.state.MaxScrollX, 0);
  view.Pass();
  view.Press(vk::RIGHT);
  EXPECT_EQ(view.state.ScrollX, 0);
  view.Pass();
  PixmapPtr frame = view.Frame();
  EXPECT_EQ(testing::Rgb(frame, 159, 100), 0x0000AAu);
  EXPECT_EQ(testing::Rgb(frame, 160, 100), CLEAR);
  EXPECT_EQ(testing::Rgb(frame, 159, 479), 0x0000AAu) << "40 rows fill the window";
  EXPECT_EQ(testing::Rgb(frame, 639, 479), CLEAR);
}

TEST(ViewLoop, ScrollLimitsAtZoomTwo) {
  testing::HeadlessView view;
  view.Show(testing::MakeLevel(64, 64, [](int32_t, int32_t) { return uint16_t{0}; }));
  // A cell is now 32 pixels, so the 640 x 480 window shows 20 x 15 of them. The furthest scroll
  // position is 64 - 20 = 44 across and 64 - 15 = 49 down.
  SetZoom(view.state, 2.0);
  EXPECT_EQ(view.state.VisibleTilesX, 20);
  EXPECT_EQ(view.state.VisibleTilesY, 15);
  // Scroll positions written straight into the state may be out of range; the next pass brings
  // them back within the limits.
  view.state.ScrollX = 100;
  view.state.ScrollY = 100;
  view.Pass();
  EXPECT_EQ(view.state.ScrollX, 44);
  EXPECT_EQ(view.state.ScrollY, 49);
  view.state.ScrollX = -3;
  view.Pass();
  EXPECT_EQ(view.state.ScrollX, 0);
}

TEST(ViewLoop, ZoomKeysStepThroughTheZoomLevels) {
  testing::HeadlessView view;
  view.Show(testing::MakeLevel(8, 8, [](int32_t, int32_t) { return uint16_t{0}; }));
  std::vector<double> zooms;
  for (int i = 0; i < 5; ++i) {
    view.Press(vk::OEM_MINUS);
    zooms.push_back(view.state.ZoomFactor);
  }
  // Each step halves the zoom until 0.0625, where the fifth press changes nothing.
  EXPECT_EQ(zooms, (std::vector<double>{0.5, 0.25, 0.125, 0.0625, 0.0625}));
  zooms.clear();
  for (int i = 0; i < 6; ++i) {
    // Alternates the two plus keys, which have to act alike. Upwards the zoom doubles as far as 1
    // and then goes on in whole steps, 2 and 3.
    view.Press(i % 2 ? vk::ADD : vk::OEM_PLUS);
    zooms.push_back(view.state.ZoomFactor);
  }
  EXPECT_EQ(zooms, (std::vector<double>{0.125, 0.25, 0.5, 1, 2, 3}));
  view.Press(vk::F8);
  EXPECT_EQ(view.state.ZoomFactor, 4.0);
  view.Press(vk::F5);
  EXPECT_EQ(view.state.ZoomFactor, 1.0);
}

TEST(ViewLoop, OverlayDescribesTheCellUnderTheMouse) {
  testing::HeadlessView view;
  view.Show(testing::MakeLevel(
      10, 10, [](int32_t x, int32_t y) { return static_cast<uint16_t>(10 * y + x); },
      [](int32_t x, int32_t) { return static_cast<uint16_t>(x == 3 ? 0x0A03 : 0); }));
  // Pixel (53, 47) lies in cell (3, 2), on its last pixel row. Its tile is 10 * 2 + 3 = 23, and
  // its information value 0x0A03 is 2563.
  view.input.MoveMouse(3 * 16 + 5, 2 * 16 + 15);
  view.Press(vk::F9);
  ASSERT_TRUE(view.loop->Overlay());
  view.Pass();
  EXPECT_EQ(InformationLineText(view.state, 3, 2), "X=3 Y=2 TILE=23 INFO=2563");
  PixmapPtr frame = view.Frame();
  // The box is the text plus a margin of 2 pixels on each side, hence the 4 here and the 2 in the
  // loops below.
  int32_t width = view.graphics.TextWidth("X=3 Y=2 TILE=23 INFO=2563") + 4;
  int32_t height = view.graphics.TextHeight("X") + 4;
  EXPECT_EQ(testing::Rgb(frame, 0, 0), BLACK);
  EXPECT_EQ(testing::Rgb(frame, width - 1, height - 1), BLACK);
  EXPECT_NE(testing::Rgb(frame, width, 0), BLACK) << "the box ends after the text";
  int white = 0;
  for (int32_t y = 2; y < height - 2; ++y) {
    for (int32_t x = 2; x < width - 2; ++x) white += testing::Rgb(frame, x, y) == WHITE;
  }
  // A loose lower limit, so that the test does not depend on the exact shape of the letters.
  EXPECT_GT(white, 20) << "the text is drawn";
}

TEST(ViewLoop, HighlightFramesEveryCellWithTheHoveredTile) {
  testing::HeadlessView view;
  view.UseSolidTiles({0x0000AA, 0x00AA00});
  // A chessboard: cells whose x + y is even hold tile 0. Cell (2, 2) therefore shares the tile of
  // cell (0, 0) under the mouse, and cell (1, 0) does not.
  view.Show(
      testing::MakeLevel(6, 6, [](int32_t x, int32_t y) { return static_cast<uint16_t>((x + y) % 2); }));
  view.input.MoveMouse(8, 8);  // cell (0, 0), tile 0
  view.Press('H');
  view.Pass();
  PixmapPtr frame = view.Frame();
  EXPECT_EQ(testing::Rgb(frame, 32, 32), WHITE) << "corner of cell (2, 2), also tile 0";
  // Cell (2, 2) covers pixels 32 to 47, so the frame lies inside the cell and does not spill into
  // its neighbour.
  EXPECT_EQ(testing::Rgb(frame, 47, 40), WHITE) << "its right edge";
  EXPECT_EQ(testing::Rgb(frame, 40, 40), 0x0000AAu) << "its inside";
  EXPECT_EQ(testing::Rgb(frame, 16, 0), 0x00AA00u) << "cell (1, 0) holds tile 1";
}

TEST(ViewLoop, FramesAreDrawnOnlyWhenSomethingChanged) {
  testing::HeadlessView view;
  view.Show(testing::MakeLevel(10, 10, [](int32_t, int32_t) { return uint16_t{0}; }));
  view.input.MoveMouse(1, 1);
  // Press already runs the pass that handles the key; the frame showing the result is drawn by the
  // pass after it. With the overlay on, the cell under the mouse becomes part of the picture.
  view.Press(vk::F9);
  EXPECT_TRUE(view.Pass()) << "the key asked for a frame";
  EXPECT_FALSE(view.Pass());
  // Pixels 0 to 15 belong to cell (0, 0), so 14 changes nothing in the overlay and 17 moves on to
  // cell (1, 0).
  view.input.MoveMouse(14, 14);  // same cell
  view.input.EndPass();
  EXPECT_FALSE(view.Pass());
  view.input.MoveMouse(17, 14);  // next cell
  view.input.EndPass();
  EXPECT_TRUE(view.Pass());
  EXPECT_FALSE(view.Pass());
}

TEST(ViewLoop, ComingBackFromTheBackgroundDrawsAFrame) {
  testing::HeadlessView view;
  view.Show(testing::MakeLevel(10, 10, [](int32_t, int32_t) { return uint16_t{0}; }));
  view.Pass();
  // Makes sure no frame is pending, so the one drawn at the end can only come from the return to
  // the foreground.
  EXPECT_FALSE(view.Pass());
  view.input.SuspendFor(3);
  uint32_t before = view.clock.Milliseconds();
  // The pass that waited draws nothing itself; the frame follows in the next one.
  EXPECT_FALSE(view.Pass());
  EXPECT_EQ(view.clock.Milliseconds() - before, 4 * 16u) << "it waits while the window is in the background";
  EXPECT_TRUE(view.Pass());
}

TEST(ViewLoop, HeldKeyRepeatsAfter400Milliseconds) {
  testing::HeadlessView view;
  // With 200 rows the lower scroll limit is far away and cannot hide a repeat.
  view.Show(testing::MakeLevel(40, 200, [](int32_t, int32_t) { return uint16_t{0}; }));
  view.input.Press(vk::DOWN);
  view.input.EndPass();
  view.Pass();
  EXPECT_EQ(view.state.ScrollY, 1) << "acts at once";
  // 24 * 16 = 384 ms is just short of the delay, and the 16 ms added below make it exactly 400.
  for (int i = 0; i < 24; ++i) view.Pass();  // idle passes sleep 16 ms each: 384 ms
  EXPECT_EQ(view.state.ScrollY, 1);
  view.clock.Advance(16);
  view.Pass();
  EXPECT_EQ(view.state.ScrollY, 2) << "400 ms after the press";
  view.Pass();
  EXPECT_EQ(view.state.ScrollY, 3) << "then every pass";
  view.input.Release(vk::DOWN);
  view.input.EndPass();
  view.Pass();
  view.Pass();
  EXPECT_EQ(view.state.ScrollY, 3);
}

TEST(ViewLoop, LayerKeysAndEscape) {
  testing::HeadlessView view;
  view.UseSolidTiles({0x0000AA});
  view.Show(testing::MakeLevel(4, 4, [](int32_t, int32_t) { return uint16_t{0}; }));
  view.Press('1');
  EXPECT_EQ(view.loop->Layers() & layer::TILES, 0u);
  view.Pass();
  EXPECT_EQ(testing::Rgb(view.Frame(), 5, 5), CLEAR) << "tiles hidden";
  view.Press('L');
  view.Press('L');
  EXPECT_EQ(view.loop->LinkMode(), 2);
  // Tap only queues the key, so the test can call the loop itself and see its result: false means
  // the view is to close. The Pass of the view, in contrast, tells whether a frame was drawn.
  view.input.Tap(vk::ESCAPE);
  view.input.EndPass();
  EXPECT_FALSE(view.loop->Pass());
}

TEST(ViewLoop, LevelSteppingSkipsMissingLevelsAndStopsAfterOneRound) {
  testing::LogCapture log;
  testing::TempDir game;
  std::vector<uint8_t> level = testing::TLevelFixture{.planeCount = 1}.PlainBytes();
  game.Write("LEVEL05.CK1", level);
  game.Write("LEVEL90.CK1", level);
  testing::HeadlessView view;
  view.state.GameDir = game.Path() + "/";
  view.state.GameExt = ".CK1";
  view.state.LevelNumber = 5;
  view.Show(testing::MakeLevel(4, 4, [](int32_t, int32_t) { return uint16_t{0}; }));
  // Goes from 5 over the missing 6 to 89 straight to 90. The next press runs through 91 to 99,
  // wraps to 0 and finds 5 again.
  view.Press(vk::NEXT);
  EXPECT_EQ(view.state.LevelNumber, 90);
  view.Press(vk::NEXT);
  EXPECT_EQ(view.state.LevelNumber, 5) << "99 wraps to 0";
  view.Press(vk::PRIOR);
  EXPECT_EQ(view.state.LevelNumber, 90);
  // With both files gone no number can be loaded. The search has to end after one round and leave
  // the number and the map in memory as they were.
  std::filesystem::remove(game.File("LEVEL05.CK1"));
  std::filesystem::remove(game.File("LEVEL90.CK1"));
  view.Press(vk::NEXT);
  EXPECT_EQ(view.state.LevelNumber, 90) << "a full round without any level ends where it began";
  EXPECT_NE(view.state.CurrentMap, nullptr);
}

TEST(ViewLoop, EnterOpensTheLevelMenuAndLoadsTheChoice) {
  testing::LogCapture log;
  testing::TempDir game;
  std::vector<uint8_t> level = testing::TLevelFixture{.planeCount = 1}.PlainBytes();
  for (const char* name : {"LEVEL01.CK1", "LEVEL02.CK1", "LEVEL80.CK1"}) game.Write(name, level);
  testing::HeadlessView view;
  view.state.GameDir = game.Path() + "/";
  view.state.GameExt = ".CK1";
  view.state.LevelNumber = 1;
  view.Show(testing::MakeLevel(4, 4, [](int32_t, int32_t) { return uint16_t{0}; }));
  // The menu runs inside the pass that saw Enter; its own passes read the script that follows.
  view.input.Tap(vk::RETURN);
  view.input.EndPass();
  view.input.Tap(vk::UP);  // from the first item to the last
  view.input.EndPass();
  view.input.Tap(vk::RETURN);
  view.input.EndPass();
  view.Pass();
  EXPECT_EQ(view.state.LevelNumber, 80);
  // The list is indexed by level number, not packed: in a packed list of the three files, index 2
  // would be LEVEL80.
  EXPECT_EQ(view.state.LevelList[2], "LEVEL02.CK1");
  view.input.Tap(vk::RETURN);
  view.input.EndPass();
  view.input.Tap(vk::ESCAPE);
  view.input.EndPass();
  EXPECT_TRUE(view.loop->Pass()) << "Escape leaves the menu, not the view";
  EXPECT_EQ(view.state.LevelNumber, 80);
}

// An ordinary press lasts 50-300 ms: the menu opens while Enter is still down, and must wait for
// the keys that follow instead of taking the held Enter as the choice.
TEST(ViewLoop, EnterHeldLikeAPersonHoldsItOpensTheMenu) {
  testing::LogCapture log;
  testing::TempDir game;
  std::vector<uint8_t> level = testing::TLevelFixture{.planeCount = 1}.PlainBytes();
  for (const char* name : {"LEVEL01.CK1", "LEVEL02.CK1"}) game.Write(name, level);
  for (uint32_t heldFor : {50u, 150u, 300u}) {
    SCOPED_TRACE(heldFor);
    // A fresh view for each duration, so that no held key or menu state is left from the one
    // before.
    testing::HeadlessView view;
    view.state.GameDir = game.Path() + "/";
    view.state.GameExt = ".CK1";
    view.state.LevelNumber = 1;
    view.Show(testing::MakeLevel(4, 4, [](int32_t, int32_t) { return uint16_t{0}; }));
    view.clock.Advance(10000);
    view.input.Press(vk::RETURN);
    view.input.EndPass();
    // Adds a pass for each started 20 ms with Enter still down: 3 for 50 ms, 8 for 150 and 15 for
    // 300.
    for (uint32_t held = 0; held < heldFor; held += 20) view.input.EndPass();  // the menu sleeps 20 ms
    view.input.Release(vk::RETURN);
    view.input.EndPass();
    // Moves from level 1 to level 2. Had the menu taken the held Enter as its choice, the level
    // number would have stayed 1.
    view.input.Tap(vk::DOWN);
    view.input.EndPass();
    view.input.Tap(vk::RETURN);
    view.input.EndPass();
    view.Pass();
    EXPECT_EQ(view.state.LevelNumber, 2) << "Down and Enter in the menu chose the next level";
  }
}

TEST(ViewLoop, DraggingWithTheLeftButtonScrollsTheLevelAlongWithTheMouse) {
  testing::HeadlessView view;
  view.Show(testing::MakeLevel(100, 100, [](int32_t, int32_t) { return uint16_t{0}; }));
  view.state.ScrollX = 10;
  view.state.ScrollY = 10;
  view.input.MoveMouse(200, 200);
  view.input.PressButton(1);
  view.input.EndPass();
  view.Pass();
  // Two cells left and three up raise the scroll position from (10, 10) to (12, 13): the level
  // follows the mouse, so the view moves the other way.
  view.input.MoveMouse(200 - 2 * 16, 200 - 3 * 16);  // the level dragged up and left
  view.input.EndPass();
  view.Pass();
  EXPECT_EQ(view.state.ScrollX, 12);
  EXPECT_EQ(view.state.ScrollY, 13);
  // 20 cells to the right of where the button went down would give 10 - 20 = -10, which is cut to
  // 0, while the height is back at its start and so is ScrollY.
  view.input.MoveMouse(200 + 16 * 20, 200);
  view.input.EndPass();
  view.Pass();
  EXPECT_EQ(view.state.ScrollX, 0) << "dragged past the left edge, clamped";
  EXPECT_EQ(view.state.ScrollY, 10);
  view.input.ReleaseButton(1);
  view.input.EndPass();
  view.input.MoveMouse(0, 0);
  view.input.EndPass();
  // Two passes, because two were queued, the release and the move; each call reads one pass of the
  // script.
  view.Pass();
  view.Pass();
  EXPECT_EQ(view.state.ScrollX, 0) << "moving without the button does not scroll";
  EXPECT_EQ(view.state.ScrollY, 10);
  SetZoom(view.state, 2.0);
  view.input.MoveMouse(300, 300);
  view.input.PressButton(1);
  view.input.EndPass();
  view.input.MoveMouse(300 - 64, 300);  // two cells of 32 window pixels at zoom 2
  view.input.EndPass();
  view.Pass();
  view.Pass();
  EXPECT_EQ(view.state.ScrollX, 2);
}

TEST(ViewLoop, TheWheelScrollsAndWithControlZooms) {
  testing::HeadlessView view;
  view.Show(testing::MakeLevel(100, 100, [](int32_t, int32_t) { return uint16_t{0}; }));
  view.state.ScrollY = 10;
  // One notch is three rows: two towards the user go from 10 to 16, and one away goes back to 13.
  view.input.Wheel(-2);  // towards the user
  view.input.EndPass();
  view.Pass();
  EXPECT_EQ(view.state.ScrollY, 16);
  view.input.Wheel(1);
  view.input.EndPass();
  view.Pass();
  EXPECT_EQ(view.state.ScrollY, 13);
  view.input.Press(vk::LCONTROL);
  view.input.Wheel(1);
  view.input.EndPass();
  view.Pass();
  EXPECT_EQ(view.state.ZoomFactor, 2.0) << "the plus key's step";
  // Both notches arrive in a single pass and still count as two zoom steps. Control is held from
  // above.
  view.input.Wheel(-2);
  view.input.EndPass();
  view.Pass();
  EXPECT_EQ(view.state.ZoomFactor, 0.5) << "2, 1, 0.5: the minus key's steps";
}

// The cell under window pixel (x, y) of the view.
std::pair<int32_t, int32_t> CellAt(const TViewerState& state, int32_t x, int32_t y) {
  // Cell size in window pixels, kept as a double since the zoom can be below one: 16 * 0.25 = 4.
  // The casts cut towards zero, which suits pixels inside the window.
  const double cell = state.TileSize * state.ZoomFactor;
  return {state.ScrollX + static_cast<int32_t>(x / cell), state.ScrollY + static_cast<int32_t>(y / cell)};
}

// Zooming with Control and the wheel keeps the cell under the mouse where it is; the zoom keys keep
// the one in the middle of the window.
TEST(ViewLoop, ZoomKeepsTheCellUnderTheMouseOrInTheMiddleInPlace) {
  struct Case {
    const char* what;
    double zoom;
    int32_t mouseX, mouseY;  // where the cell stays: the mouse for the wheel, else the middle
    int key;                 // 0 for Control and the wheel, one step
    int32_t wheel;
    double zoomAfter;
  };
  // In the first case pixel (500, 100) is over cell (100 + 31, 80 + 6) = (131, 86). At zoom 2 the
  // offsets shrink to 15 and 3 cells, so the view has to scroll to (116, 83) to keep it there.
  const Case cases[] = {
      {"wheel in", 1, 500, 100, 0, 1, 2},
      {"wheel out", 2, 500, 100, 0, -1, 1},
      {"wheel in near the top left", 3, 20, 30, 0, 1, 4},
      {"wheel out below one", 1, 630, 470, 0, -1, 0.5},
      {"wheel in below one", 0.25, 123, 321, 0, 1, 0.5},
      {"plus", 1, 320, 240, vk::OEM_PLUS, 0, 2},
      {"minus", 3, 320, 240, vk::SUBTRACT, 0, 2},
      {"F8", 1, 320, 240, vk::F8, 0, 4},
      {"F5", 4, 320, 240, vk::F5, 0, 1},
  };
  for (const Case& c : cases) {
    testing::HeadlessView view;
    // Large enough that no case is clamped at an edge, which would move the cell. At zoom 0.25 the
    // window shows 160 x 120 cells, so the limits are 140 and 80, and the start at (100, 80) just
    // fits.
    view.Show(testing::MakeLevel(300, 200, [](int32_t, int32_t) { return uint16_t{0}; }));
    SetZoom(view.state, c.zoom);
    view.state.ScrollX = 100;
    view.state.ScrollY = 80;
    // For the keys the mouse is put far from the middle. If plus held the cell at (5, 5), the
    // scroll position would stay at 100 and the middle would move from column 120 to 110.
    view.input.MoveMouse(c.key ? 5 : c.mouseX, c.key ? 5 : c.mouseY);  // the keys ignore the mouse
    std::pair<int32_t, int32_t> before = CellAt(view.state, c.mouseX, c.mouseY);
    if (c.key) {
      view.Press(c.key);
    } else {
      view.input.Press(vk::LCONTROL);
      view.input.Wheel(c.wheel);
      view.input.EndPass();
      view.Pass();
    }
    EXPECT_EQ(view.state.ZoomFactor, c.zoomAfter) << c.what;
    EXPECT_EQ(CellAt(view.state, c.mouseX, c.mouseY), before) << c.what;
  }
}

TEST(ViewLoop, F10ShowsTheKeyListUntilAnyKey) {
  testing::HeadlessView view;
  view.UseSolidTiles({0x0000AA});
  view.Show(testing::MakeLevel(40, 30, [](int32_t, int32_t) { return uint16_t{0}; }));
  view.Pass();
  view.input.Tap(vk::F10);
  view.input.EndPass();
  PixmapPtr list;
  // The call runs when the script reaches this pass, inside the view.Pass below, while the list is
  // open and has its own loop.
  view.input.Call([&] { list = view.Frame(); });  // the list shown, before the key that closes it
  view.input.EndPass();                           // the list waits
  view.input.Tap('Q');                            // a key the view does not use closes it
  view.input.EndPass();
  view.Pass();
  // Had the list closed on the empty pass, part of the script would still be unread here.
  EXPECT_TRUE(view.input.Finished()) << "the list read every pass of the script";
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(testing::Rgb(list, 5, 5), 0x000000u) << "the list on black, not the level";
  bool keyColour = false;
  // Looks for a single pixel in the key colour in the left 200 columns, so the wording and layout
  // of the list can change.
  for (int32_t y = 0; y < 480 && !keyColour; ++y) {
    for (int32_t x = 0; x < 200 && !keyColour; ++x) keyColour = testing::Rgb(list, x, y) == 0xFFFF55u;
  }
  EXPECT_TRUE(keyColour) << "the keys in their colour";
  EXPECT_TRUE(view.Pass()) << "the view is drawn again";
  EXPECT_EQ(testing::Rgb(view.Frame(), 5, 5), 0x0000AAu);
}

}  // namespace
}  // namespace zentrova
