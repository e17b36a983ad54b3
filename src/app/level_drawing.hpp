// The level part of the view: tiles, behaviours, edges, info values as numbers or sprites, the cell
// grid and the links, drawn for an area of cells. The view draws what the window shows with it; the
// export of chosen layers draws the whole level with it, piece by piece at zoom 1.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "app/drawing.hpp"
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

// The pictures the level part is drawn with: the window's images, or a pixel screen's made from the
// same bitmaps.
struct TLevelImages {
  const IImage* Tiles = nullptr;
  const IImage* Digits = nullptr;
  std::span<const ImagePtr> Sprites;  // by info value
};

// The window's images of the state.
TLevelImages WindowImages(const TViewerState& state);

class TLevelDrawing {
 public:
  // Draws CurrentMap (which must be there) with the state's tiles, sprites and attributes.
  TLevelDrawing(TViewerState& state, const TLevelLayers& layers, const TCellArea& area);

  // The cells of the area (those inside the map) and every sprite, on the screen cleared.
  void DrawLevel(TLogicalScreen& screen, const TLevelImages& images);
  // With the grid layer on: a line on the top and left edge of every cell of the area, and one
  // closing the level on its right and bottom, one window pixel wide; none where cells are too small
  // for lines to divide them.
  void DrawGrid();
  // Link mode 1: every link, the one leaving the mouse cell in pulse A's colour and those reaching it
  // in pulse B's; link mode 2: the link leaving the mouse cell. A link shown in a pulsing colour asks
  // for the next frame (RedrawNeeded).
  void DrawLinks(int32_t mouseX, int32_t mouseY, uint8_t pulseA, uint8_t pulseB);

 private:
  // A row of cells: for each, its tile part and then its info part.
  void DrawRow(TLogicalScreen& screen, const TLevelImages& images, int32_t y, int32_t firstX, int32_t lastX);
  // The info value v (not 0) of a cell, where the sprite pass does not draw it.
  void DrawInfoPart(TLogicalScreen& screen, const TLevelImages& images, uint16_t v, int32_t x, int32_t y,
                    float px, float py);
  // The tile of a cell with its behaviour, edges and highlight: what depends on its number only.
  void DrawTilePart(TLogicalScreen& screen, const TLevelImages& images, uint16_t t, float px, float py);
  void DrawEdges(TLogicalScreen& screen, uint16_t tile, float px, float py);
  void DrawSlopedEdge(TLogicalScreen& screen, const TSlope& slope, float px, float py);
  void DrawSprites(TLogicalScreen& screen, const TLevelImages& images);
  void DrawLink(const TLinkEntry& link);
  // The last column and row of the area inside the map, plus one.
  int32_t LastX() const;
  int32_t LastY() const;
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
  std::vector<uint32_t> fRowTiles;  // of the row being drawn
  std::vector<uint16_t> fRowInfo;
};

}  // namespace zentrova
