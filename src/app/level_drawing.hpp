// The level part of the view: tiles, behaviours, edges, info values as numbers or sprites, the cell
// grid and the links, drawn for an area of cells. The view draws what the window shows with it; the
// export of chosen layers draws the whole level with it, piece by piece at zoom 1.
#pragma once

#include <cstdint>

#include "app/viewer_state.hpp"
#include "level/links.hpp"
#include "tiles/tile_edges.hpp"

namespace zentrova {

// Layer bits of the view.
namespace layer {
inline constexpr uint32_t TILES = 1, INFO = 2, EDGES = 4, BEHAVIOUR = 8, GRID = 16;
}

// What the keys of the view switch: which layers and modes the level is drawn with.
struct TLevelLayers {
  uint32_t Layers = layer::TILES | layer::INFO | layer::EDGES | layer::BEHAVIOUR;
  bool NumbersMode = false;     // info values always as numbers; no sprites
  int LinkMode = 0;             // 0 no links, 1 all links, 2 the one starting at the mouse cell
  int32_t AnimationFrame = -1;  // tiles shown as this frame of their animation; -1 as stored
  int32_t HoveredTile = -1;     // every cell showing this tile gets a frame; -1 none

  bool operator==(const TLevelLayers&) const = default;
};

// The cells drawn: Columns x Rows of them from (FirstX, FirstY), that cell at logical (0, 0).
struct TCellArea {
  int32_t FirstX = 0, FirstY = 0, Columns = 0, Rows = 0;
};

class TLevelDrawing {
 public:
  // Draws CurrentMap (which must be there) through the state's window services.
  TLevelDrawing(TViewerState& state, const TLevelLayers& layers, const TCellArea& area);

  // The cells of the area (those inside the map), every sprite, and the grid, on a cleared window.
  void DrawLevel();
  // Link mode 1: every link, the one leaving the mouse cell in pulse A's colour and those reaching it
  // in pulse B's; link mode 2: the link leaving the mouse cell. A link shown in a pulsing colour asks
  // for the next frame (RedrawNeeded).
  void DrawLinks(int32_t mouseX, int32_t mouseY, uint8_t pulseA, uint8_t pulseB);

 private:
  void DrawCell(int32_t x, int32_t y);
  void DrawEdges(uint16_t tile, float px, float py);
  void DrawSlopedEdge(const TSlope& slope, float px, float py);
  void DrawSprites();
  void DrawGrid();
  void DrawLink(const TLinkEntry& link);
  // The logical position of a cell's corner, moved by offset pixels.
  float PixelX(int64_t x, int32_t offset = 0) const {
    return static_cast<float>((x - fArea.FirstX) * s.TileSize + offset);
  }
  float PixelY(int64_t y, int32_t offset = 0) const {
    return static_cast<float>((y - fArea.FirstY) * s.TileSize + offset);
  }

  TViewerState& s;
  TLevelLayers fLayers;
  TCellArea fArea;
};

}  // namespace zentrova
