// The level view: each pass reads the mouse, draws a frame only when something changed (an idle
// pass sleeps), and then polls the keys.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/level_frame_cache.hpp"
#include "app/viewer_state.hpp"
#include "tiles/tile_edges.hpp"

namespace zentrova {

// Layer bits of the view.
namespace layer {
inline constexpr uint32_t TILES = 1, INFO = 2, EDGES = 4, BEHAVIOUR = 8;
}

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
  // Window size changes (resizing, maximising, full screen) resize the view.
  void FollowWindowSize();
  void UpdateMouseCell();
  void DrawFrame();
  // The cells and the sprites, on the screen cleared.
  void DrawLevel(TLogicalScreen& screen, const TLevelImages& images, int32_t hoveredTile);
  TLevelPictureKey LevelPictureKey(int32_t hoveredTile) const;
  // A row of cells: for each, its tile part and then its info part.
  void DrawRow(TLogicalScreen& screen, const TLevelImages& images, int32_t y, int32_t lastX,
               int32_t hoveredTile);
  // The info value v (not 0) of a cell, where the sprite pass does not draw it.
  void DrawInfoPart(TLogicalScreen& screen, const TLevelImages& images, uint16_t v, int32_t x, int32_t y,
                    float px, float py);
  // The tile of a cell with its behaviour, edges and highlight: what depends on its number only.
  void DrawTilePart(TLogicalScreen& screen, const TLevelImages& images, uint16_t t, float px, float py,
                    int32_t hoveredTile);
  void DrawEdges(TLogicalScreen& screen, uint16_t tile, float px, float py);
  void DrawSlopedEdge(TLogicalScreen& screen, const TSlope& slope, float px, float py);
  void DrawSprites(TLogicalScreen& screen, const TLevelImages& images);
  void DrawInformationLine();
  void DrawLinks();
  void DrawLink(const TLinkEntry& link);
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
  std::vector<uint32_t> fRowTiles;  // of the row being drawn
  std::vector<uint16_t> fRowInfo;
  struct TDrag {
    int32_t mouseX, mouseY, scrollX, scrollY;  // where the drag began
  };
  std::optional<TDrag> fDrag;
};
}  // namespace zentrova
