#include "app/level_drawing.hpp"

#include <algorithm>
#include <optional>

#include "app/level_links.hpp"
#include "app/level_sprite_images.hpp"

namespace zentrova {

namespace {

// Lines closer than this many window pixels would fill the cells instead of dividing them.
constexpr double SMALLEST_GRID_CELL = 8;
constexpr int32_t GRID_COLOUR = 0x808080;

int32_t Rgb(int32_t red, int32_t green, int32_t blue) {
  return (red << 16) | (green << 8) | blue;
}

}  // namespace

TLevelDrawing::TLevelDrawing(TViewerState& state, const TLevelLayers& layers, const TCellArea& area)
    : s(state), fLayers(layers), fArea(area) {}

void TLevelDrawing::DrawLevel() {
  s.Graphics->Clear();
  const TVorticonMap& map = *s.CurrentMap;
  const int32_t lastX =
      static_cast<int32_t>(std::min<int64_t>(int64_t{fArea.FirstX} + fArea.Columns, map.Width));
  const int32_t lastY =
      static_cast<int32_t>(std::min<int64_t>(int64_t{fArea.FirstY} + fArea.Rows, map.Height));
  for (int32_t y = std::max(fArea.FirstY, 0); y < lastY; ++y) {
    for (int32_t x = std::max(fArea.FirstX, 0); x < lastX; ++x) DrawCell(x, y);
  }
  if (!fLayers.NumbersMode && map.PlaneCount > 1) DrawSprites();
  if (fLayers.Layers & layer::GRID) DrawGrid();
}

void TLevelDrawing::DrawCell(int32_t x, int32_t y) {
  const TVorticonMap& map = *s.CurrentMap;
  TVirtualScreen& screen = *s.Screen;
  const float px = PixelX(x), py = PixelY(y);
  const float size = static_cast<float>(s.TileSize);
  uint16_t t = map.Cell(0, x, y);
  if (fLayers.Layers & layer::TILES) {
    if (fLayers.AnimationFrame >= 0 && s.TileAttributes)
      t = s.TileAttributes->GetAnim(t, fLayers.AnimationFrame);
    if (t < s.TileCount) {
      screen.VirtualDrawImage(s.TileImage.get(), px, py, t);
    } else {
      screen.DrawHexNumber(s.HexDigitImage.get(), px, py, t);
    }
  }
  if (s.TileAttributes) {
    int32_t behaviour = s.TileAttributes->GetBehavior(t);
    if (behaviour > 0 && (fLayers.Layers & layer::BEHAVIOUR)) {
      screen.SetColorRGB(colour::YELLOW);
      screen.DrawHexNumber(s.HexDigitImage.get(), px, py, behaviour);
      screen.SetColorRGB(colour::WHITE);
    }
    if (fLayers.Layers & layer::EDGES) DrawEdges(t, px, py);
  }
  if (t == fLayers.HoveredTile) screen.VirtualDrawFrame(px, py, size, size, 1);
  uint16_t v = map.PlaneCount > 1 ? map.Cell(1, x, y) : 0;
  if (v == 0 || !(fLayers.Layers & layer::INFO)) return;
  if (HasSpriteImage(s, v) && !fLayers.NumbersMode) return;  // the sprite pass draws it
  if (fLayers.LinkMode != 0 && FindLinkTarget(s, v, x, y)) {
    screen.VirtualDrawFrame(px, py, size, size, 1);
  } else {
    screen.DrawHexNumber(s.HexDigitImage.get(), px, py, v);
  }
}

void TLevelDrawing::DrawEdges(uint16_t tile, float px, float py) {
  TVirtualScreen& screen = *s.Screen;
  const TVorticonTileAttributes& attributes = *s.TileAttributes;
  const float size = static_cast<float>(s.TileSize);
  struct Edge {
    uint16_t value;
    int32_t colour;
    bool horizontal;
    float x, y;
  };
  const Edge edges[] = {
      {attributes.BlocksDown(tile), colour::YELLOW, true, px, py},           // top
      {attributes.BlocksRight(tile), colour::YELLOW, false, px, py},         // left
      {attributes.BlocksUp(tile), colour::RED, true, px, py + size - 1},     // bottom
      {attributes.BlocksLeft(tile), colour::RED, false, px + size - 1, py},  // right
  };
  for (const Edge& edge : edges) {
    if (edge.value == 0) continue;
    screen.SetColorRGB(edge.colour);
    TSlope slope = DecodeSlope(edge.value);
    if (attributes.SlopeType == 1 && slope.slope) {
      if (edge.horizontal) DrawSlopedEdge(slope, px, py);
    } else if (attributes.SlopeType != 1 || slope.solid != 0) {
      screen.VirtualDrawRect(edge.x, edge.y, edge.horizontal ? size : 1, edge.horizontal ? 1 : size);
    }
  }
  screen.SetColorRGB(colour::WHITE);
}

void TLevelDrawing::DrawSlopedEdge(const TSlope& slope, float px, float py) {
  int32_t sign = slope.flip ? -1 : 1;
  int32_t offset = slope.offset - (slope.flip ? 1 : 0);
  for (int32_t i = 0; i < 16; ++i) {
    s.Screen->VirtualDrawRect(px + i, py + offset + (i >> slope.shift) * sign, 1, 1);
  }
}

void TLevelDrawing::DrawSprites() {
  // Every cell of the level, not just those of the area: a sprite's offset may carry it into view.
  const TVorticonMap& map = *s.CurrentMap;
  for (int32_t y = 0; y < map.Height; ++y) {
    for (int32_t x = 0; x < map.Width; ++x) {
      uint16_t v = map.Cell(1, x, y);
      if (!HasSpriteImage(s, v)) continue;
      s.Screen->VirtualDrawImage(s.LevelSpriteImages[v].get(), PixelX(x, s.ObjectSprites.SpriteXOffs[v]),
                                 PixelY(y, s.ObjectSprites.SpriteYOffs[v]), 0);
    }
  }
}

// A line on the top and left edge of every cell of the area, and one closing the level on its right
// and bottom; one window pixel wide at every zoom.
void TLevelDrawing::DrawGrid() {
  TVirtualScreen& screen = *s.Screen;
  if (s.TileSize * std::min(screen.ScaleX(), screen.ScaleY()) < SMALLEST_GRID_CELL) return;
  const TVorticonMap& map = *s.CurrentMap;
  const int32_t firstX = std::max(fArea.FirstX, 0), firstY = std::max(fArea.FirstY, 0);
  const int32_t lastX =
      static_cast<int32_t>(std::min<int64_t>(int64_t{fArea.FirstX} + fArea.Columns, map.Width));
  const int32_t lastY =
      static_cast<int32_t>(std::min<int64_t>(int64_t{fArea.FirstY} + fArea.Rows, map.Height));
  if (firstX >= lastX || firstY >= lastY) return;
  screen.SetColorRGB(GRID_COLOUR);
  const float top = PixelY(firstY), bottom = PixelY(lastY) - 1;
  const float left = PixelX(firstX), right = PixelX(lastX) - 1;
  for (int32_t x = firstX; x <= lastX; ++x) {
    const float px = x == map.Width ? right : PixelX(x);
    screen.VirtualDrawLine(px, top, px, bottom, true);
  }
  for (int32_t y = firstY; y <= lastY; ++y) {
    const float py = y == map.Height ? bottom : PixelY(y);
    screen.VirtualDrawLine(left, py, right, py, true);
  }
  screen.SetColorRGB(colour::WHITE);
}

void TLevelDrawing::DrawLinks(int32_t mouseX, int32_t mouseY, uint8_t pulseA, uint8_t pulseB) {
  std::optional<TLinkEntry> found;
  if (fLayers.LinkMode == 1) {
    if (!s.LinkList) BuildLinkList(s);
    for (const TLinkEntry& link : *s.LinkList) {
      if (link.x1 == mouseX && link.y1 == mouseY) {
        found = link;
        continue;
      }
      if (link.x2 == mouseX && link.y2 == mouseY) {
        s.Screen->SetColorRGB(Rgb(0, pulseB, 255 - pulseB));
        s.RedrawNeeded = true;
      }
      DrawLink(link);
      s.Screen->SetColorRGB(colour::WHITE);
    }
  } else if (fLayers.LinkMode == 2 && s.CurrentMap->Inside(mouseX, mouseY)) {
    if (auto target = FindLinkTarget(s, s.CurrentMap->Cell(1, mouseX, mouseY), mouseX, mouseY)) {
      found = TLinkEntry{mouseX, target->first, mouseY, target->second};
    }
  }
  if (found) {
    s.Screen->SetColorRGB(Rgb(255, pulseA, pulseA));
    s.RedrawNeeded = true;
    DrawLink(*found);
    s.Screen->SetColorRGB(colour::WHITE);
  }
}

void TLevelDrawing::DrawLink(const TLinkEntry& link) {
  const int32_t size = s.TileSize;
  const float sx = PixelX(link.x1), sy = PixelY(link.y1);
  const float tx = PixelX(link.x2), ty = PixelY(link.y2);
  s.Screen->VirtualDrawLine(sx + size / 2, sy + size / 2, tx + size / 2, ty + size / 2, true);
  s.Screen->VirtualDrawFrame(sx, sy, static_cast<float>(size), static_cast<float>(size), 1);
  float dot = static_cast<float>((size - 4) / 2);
  s.Graphics->DrawOval(static_cast<float>((tx + dot) * s.Screen->ScaleX()),
                       static_cast<float>((ty + dot) * s.Screen->ScaleY()), 4, 4);
}

}  // namespace zentrova
