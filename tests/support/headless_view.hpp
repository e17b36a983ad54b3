// The real view loop on the offscreen back end, with scripted input, dialogs and a manual clock.
#pragma once

#include <memory>
#include <vector>

#include "app/view_loop.hpp"
#include "app/viewer_main.hpp"
#include "platform/headless/manual_clock.hpp"
#include "platform/headless/offscreen_graphics.hpp"
#include "platform/headless/scripted_dialogs.hpp"
#include "platform/headless/scripted_input.hpp"

namespace zentrova::testing {

// A level whose cells hold the values the functions give (plane 0 tiles, plane 1 info).
MapPtr MakeLevel(int32_t width, int32_t height, uint16_t (*tile)(int32_t x, int32_t y),
                 uint16_t (*info)(int32_t x, int32_t y) = nullptr);
// A level of these cells, row by row; cells that info does not reach hold 0.
MapPtr MakeLevel(int32_t width, int32_t height, const std::vector<uint16_t>& tiles,
                 std::vector<uint16_t> info = {});

class HeadlessView {
 public:
  // An open window of the given size, the digit glyphs loaded, no level yet.
  explicit HeadlessView(int32_t width = 640, int32_t height = 480);

  // Makes map the current level at zoom 1 and starts a fresh loop on it.
  void Show(MapPtr map);
  // Tiles drawn as solid squares of one colour each (tile n gets colours[n]).
  void UseSolidTiles(const std::vector<uint32_t>& colours);
  // Runs one pass; true when it drew a frame (an idle pass sleeps and draws nothing).
  bool Pass();
  // Taps the key in a pass of its own.
  bool Press(int key);
  PixmapPtr Frame() { return graphics.ReadFrame(); }

  TManualClock clock;
  TScriptedInput input;
  TOffscreenGraphics graphics{clock};
  TScriptedDialogs dialogs;
  TViewerPlatform platform{graphics, input, dialogs, clock};
  TViewerSession session{platform};
  TViewerState& state = session.State();
  std::unique_ptr<TViewLoop> loop;
};

// 0xRRGGBB of a frame pixel.
uint32_t Rgb(const PixmapPtr& frame, int32_t x, int32_t y);

}  // namespace zentrova::testing
