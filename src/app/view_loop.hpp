// The level view: each pass reads the mouse, draws a frame only when something changed (an idle
// pass sleeps), and then polls the keys.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/level_drawing.hpp"
#include "app/level_frame_cache.hpp"
#include "app/viewer_state.hpp"

namespace zentrova {

// The information line about cell (x, y) of the current level.
std::string InformationLineText(const TViewerState& state, int32_t x, int32_t y);

class TViewLoop {
 public:
  // The state must have its window services (Graphics, Input, Clock, Screen, Keyboard).
  explicit TViewLoop(TViewerState& state);

  // One pass; false when the view ends (Escape or the window's close request).
  bool Pass();
  void Run();

  uint32_t Layers() const { return fLayers; }
  bool Overlay() const { return fOverlay; }
  int LinkMode() const { return fLinkMode; }

 private:
  // Window size changes (resizing, maximising, full screen) resize the view; true when there was one.
  bool FollowWindowSize();
  void UpdateMouseCell();
  void DrawFrame();
  // The layers and modes the keys have chosen, with the tile to highlight.
  TLevelLayers ShownLayers(int32_t hoveredTile) const;
  // The whole cells the window shows and the partly visible column and row beyond them.
  TCellArea ShownCells() const;
  TLevelPictureKey LevelPictureKey(const TLevelLayers& layers) const;
  void DrawInformationLine();
  void HandleKeys();
  // Dragging with the left button scrolls, the wheel scrolls, Control and the wheel zoom.
  void HandleMouse();
  void StepLevel(int32_t step);
  void SelectLevel();
  // The zoom one step in or out: 1/16 ... 1/2, 1, 2, 3 and so on.
  double ZoomedIn() const;
  double ZoomedOut() const;
  // Zoom keys keep the cell in the middle of the window in place (the wheel the one under the mouse).
  void ZoomKeepingTheMiddle(double zoom);
  // The whole level in the window, at the largest zoom step that holds it.
  void ZoomToFit();
  // The find screen, then the level and the cell chosen there, framed until another level is shown.
  void FindCell();
  void DrawFoundCell();
  void ClampScroll();
  bool InsideMap(int32_t x, int32_t y) const;
  bool ControlHeld() const;

  TViewerState& s;
  uint32_t fLayers = layer::TILES | layer::INFO | layer::EDGES | layer::BEHAVIOUR;
  bool fAnimation = false;
  int32_t fAnimationCounter = 0;
  bool fNumbersMode = false;
  bool fHighlight = false;
  bool fOverlay = false;
  int fLinkMode = 0;
  int32_t fMouseX = 0, fMouseY = 0;
  int32_t fLastMouseX = -1, fLastMouseY = -1;
  uint8_t fPulseA = 15, fPulseB = 15;
  bool fQuit = false;
  TLevelPicture fLevelPicture;
  struct TDrag {
    int32_t mouseX, mouseY, scrollX, scrollY;  // where the drag began
  };
  std::optional<TDrag> fDrag;
  struct TFoundMark {
    MapPtr map;  // the level it was found in: another level shows no frame
    int32_t x, y;
  };
  std::optional<TFoundMark> fFoundCell;
};
}  // namespace zentrova
