/*
 * Draws the cells of an area in layers, each cell placed relative to the area's first cell.
 * DrawLevel clears the screen it is given, draws row by row the tile and info parts, and then the
 * sprites over all rows. DrawGrid and DrawLinks draw on the state's own screen instead and clear
 * nothing, so they have to come after DrawLevel to stay visible. Drawing colours are state of the
 * screen: each method that sets one puts white back before it returns.
 */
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

// Packs the parts as 0xRRGGBB, so Rgb(255, 0, 0) is 0xFF0000. Each part must be from 0 to 255, or
// it spills into its neighbour.
int32_t Rgb(int32_t red, int32_t green, int32_t blue) {
  return (red << 16) | (green << 8) | blue;
}

}  // namespace

TLevelImages WindowImages(const TViewerState& state) {
  return TLevelImages{state.TileImage.get(), state.HexDigitImage.get(), state.LevelSpriteImages};
}

TLevelDrawing::TLevelDrawing(TViewerState& state, const TLevelLayers& layers, const TCellArea& area)
    : s(state), fLayers(layers), fArea(area) {}

// Added in 64 bits so that a large area cannot overflow. FirstX 90 with 20 columns on a map 100
// wide gives 100; an area beyond the map gives a value not above FirstX, which callers must take
// as empty.
int32_t TLevelDrawing::LastX() const {
  return static_cast<int32_t>(std::min<int64_t>(int64_t{fArea.FirstX} + fArea.Columns, s.CurrentMap->Width));
}

int32_t TLevelDrawing::LastY() const {
  return static_cast<int32_t>(std::min<int64_t>(int64_t{fArea.FirstY} + fArea.Rows, s.CurrentMap->Height));
}

void TLevelDrawing::DrawLevel(TLogicalScreen& screen, const TLevelImages& images) {
  screen.Clear();
  // A negative first cell is clamped for reading the map only; positions still count from
  // fArea.FirstX, so the level starts further in on the screen.
  const int32_t firstX = std::max(fArea.FirstX, 0), lastX = LastX();
  for (int32_t y = std::max(fArea.FirstY, 0); y < LastY(); ++y) DrawRow(screen, images, y, firstX, lastX);
  // Sprites come after the last row because they may reach over neighbouring cells, whose tiles
  // would otherwise cover them.
  if (!fLayers.NumbersMode && s.CurrentMap->PlaneCount > 1) DrawSprites(screen, images);
}

void TLevelDrawing::DrawRow(TLogicalScreen& screen, const TLevelImages& images, int32_t y, int32_t firstX,
                            int32_t lastX) {
  const TVorticonMap& map = *s.CurrentMap;
  const auto count = static_cast<size_t>(std::max(lastX - firstX, 0));
  fRowTiles.resize(count);
  // Filled with zeros, not just resized: a map with one plane reads no info values, and those of
  // the previous row must not remain.
  fRowInfo.assign(count, 0);
  map.ReadRow(0, firstX, y, std::span<uint32_t>(fRowTiles));
  if (map.PlaneCount > 1) map.ReadRow(1, firstX, y, std::span<uint16_t>(fRowInfo));
  const float px0 = PixelX(firstX), py = PixelY(y);
  // The tile part shows the same for every cell of the tile, so the screen may repeat an earlier one.
  auto part = [&](size_t cell, bool tilePart) {
    const float px = px0 + static_cast<float>(static_cast<int32_t>(cell) * s.TileSize);
    if (tilePart) {
      DrawTilePart(screen, images, static_cast<uint16_t>(fRowTiles[cell]), px, py);
    } else {
      DrawInfoPart(screen, images, fRowInfo[cell], firstX + static_cast<int32_t>(cell), y, px, py);
    }
  };
  screen.DrawCellRow(fRowTiles, fRowInfo, px0, py, static_cast<float>(s.TileSize), TCellCall(part));
}

void TLevelDrawing::DrawInfoPart(TLogicalScreen& screen, const TLevelImages& images, uint16_t v, int32_t x,
                                 int32_t y, float px, float py) {
  if (!(fLayers.Layers & layer::INFO)) return;
  if (HasSpriteImage(s, v) && !fLayers.NumbersMode) return;  // the sprite pass draws it
  // With links on, a value that starts a link shows as a frame in place of its number.
  if (fLayers.LinkMode != 0 && FindLinkTarget(s, v, x, y)) {
    screen.VirtualDrawFrame(px, py, static_cast<float>(s.TileSize), static_cast<float>(s.TileSize), 1);
  } else {
    screen.DrawHexNumber(images.Digits, px, py, v);
  }
}

void TLevelDrawing::DrawTilePart(TLogicalScreen& screen, const TLevelImages& images, uint16_t t, float px,
                                 float py) {
  if (fLayers.Layers & layer::TILES) {
    // The frame replaces t for the rest of the method, so behaviour, edges and highlight go by the
    // tile shown. Without the tile layer t stays the stored number.
    if (fLayers.AnimationFrame >= 0 && s.TileAttributes)
      t = s.TileAttributes->GetAnim(t, fLayers.AnimationFrame);
    // A number beyond the tile pictures has no image to draw and is written in hexadecimal
    // instead.
    if (t < s.TileCount) {
      screen.VirtualDrawImage(images.Tiles, px, py, t);
    } else {
      screen.DrawHexNumber(images.Digits, px, py, t);
    }
  }
  if (s.TileAttributes) {
    int32_t behaviour = s.TileAttributes->GetBehavior(t);
    if (behaviour > 0 && (fLayers.Layers & layer::BEHAVIOUR)) {
      screen.SetColorRGB(colour::YELLOW);
      screen.DrawHexNumber(images.Digits, px, py, behaviour);
      screen.SetColorRGB(colour::WHITE);
    }
    if (fLayers.Layers & layer::EDGES) DrawEdges(screen, t, px, py);
  }
  // HoveredTile is wider than t, so its -1 for none matches no tile number, not even 65535.
  if (t == fLayers.HoveredTile)
    screen.VirtualDrawFrame(px, py, static_cast<float>(s.TileSize), static_cast<float>(s.TileSize), 1);
}

void TLevelDrawing::DrawEdges(TLogicalScreen& screen, uint16_t tile, float px, float py) {
  const TVorticonTileAttributes& attributes = *s.TileAttributes;
  const float size = static_cast<float>(s.TileSize);
  struct Edge {
    uint16_t value;
    int32_t colour;
    bool horizontal;
    float x, y;
  };
  // An edge lies on the side that the blocked movement meets: moving down meets the top. The far
  // sides start at size - 1, the last pixel inside the cell, 15 for a size of 16.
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
    // With SlopeType 1 a sloped value is drawn only for top and bottom, and a flat one only when
    // its solid part is set. With other types each value but 0 gives a straight line.
    if (attributes.SlopeType == 1 && slope.slope) {
      if (edge.horizontal) DrawSlopedEdge(screen, slope, px, py);
    } else if (attributes.SlopeType != 1 || slope.solid != 0) {
      screen.VirtualDrawRect(edge.x, edge.y, edge.horizontal ? size : 1, edge.horizontal ? 1 : size);
    }
  }
  screen.SetColorRGB(colour::WHITE);
}

// Draws one pixel per column, going down a row every 2^shift columns, or up when flipped. Shift 1
// and offset 0 give rows 0, 0, 1, 1 up to 7; flipped with offset 16 they run from 15 up to 8.
void TLevelDrawing::DrawSlopedEdge(TLogicalScreen& screen, const TSlope& slope, float px, float py) {
  int32_t sign = slope.flip ? -1 : 1;
  int32_t offset = slope.offset - (slope.flip ? 1 : 0);
  for (int32_t i = 0; i < 16; ++i) {
    screen.VirtualDrawRect(px + i, py + offset + (i >> slope.shift) * sign, 1, 1);
  }
}

void TLevelDrawing::DrawSprites(TLogicalScreen& screen, const TLevelImages& images) {
  // Every cell of the level, not just those of the area: a sprite's offset may carry it into view.
  const TVorticonMap& map = *s.CurrentMap;
  if (map.Planes.size() < 2) return;
  const std::vector<uint16_t>& plane = map.Planes[1];
  // Bounded by both the stored values and the map's size, so a short plane is not read past its
  // end. A width of 0 gives no cells, which keeps the division by it below from running.
  const size_t cells = std::min(plane.size(), static_cast<size_t>(map.Width) * map.Height);
  for (size_t i = 0; i < cells; ++i) {
    const uint16_t v = plane[i];
    if (!HasSpriteImage(s, v)) continue;
    // The plane is stored row by row: index 205 on a map 100 wide is column 5 of row 2.
    const auto x = static_cast<int32_t>(i % map.Width), y = static_cast<int32_t>(i / map.Width);
    screen.VirtualDrawImage(images.Sprites[v].get(), PixelX(x, s.ObjectSprites.SpriteXOffs[v]),
                            PixelY(y, s.ObjectSprites.SpriteYOffs[v]), 0);
  }
}

void TLevelDrawing::DrawGrid() {
  TVirtualScreen& screen = *s.Screen;
  if (!(fLayers.Layers & layer::GRID)) return;
  // The smaller scale decides, as lines crowd in that direction first: 16 pixels at scale 0.4 make
  // 6.4, so no grid.
  if (s.TileSize * std::min(screen.ScaleX(), screen.ScaleY()) < SMALLEST_GRID_CELL) return;
  const TVorticonMap& map = *s.CurrentMap;
  const int32_t firstX = std::max(fArea.FirstX, 0), firstY = std::max(fArea.FirstY, 0);
  const int32_t lastX = LastX(), lastY = LastY();
  if (firstX >= lastX || firstY >= lastY) return;
  screen.SetColorRGB(GRID_COLOUR);
  const float top = PixelY(firstY), bottom = PixelY(lastY) - 1;
  const float left = PixelX(firstX), right = PixelX(lastX) - 1;
  for (int32_t x = firstX; x <= lastX; ++x) {
    // The line closing the map moves one logical pixel in, to stay on the last cell. With 20
    // columns of 16 from 0, lines fall at 0, 16 and so on to 304, then at 319.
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
        // Held back and drawn after the loop, so that the other links do not cover it.
        found = link;
        continue;
      }
      if (link.x2 == mouseX && link.y2 == mouseY) {
        // The pulse runs from blue at 0 to green at 255.
        s.Screen->SetColorRGB(Rgb(0, pulseB, 255 - pulseB));
        s.RedrawNeeded = true;
      }
      DrawLink(link);
      s.Screen->SetColorRGB(colour::WHITE);
    }
  } else if (fLayers.LinkMode == 2 && s.CurrentMap->Inside(mouseX, mouseY)) {
    // Inside has to be checked first, since the mouse may be off the map and Cell is asked for
    // that very position.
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
  // The line joins the centres of the two cells; the frame marks the start and the dot the target.
  s.Screen->VirtualDrawLine(sx + size / 2, sy + size / 2, tx + size / 2, ty + size / 2, true);
  s.Screen->VirtualDrawFrame(sx, sy, static_cast<float>(size), static_cast<float>(size), 1);
  float dot = static_cast<float>((size - 4) / 2);
  // Graphics is called directly here, so the position is scaled by hand, while the dot stays 4
  // window pixels wide at every zoom.
  s.Graphics->DrawOval(static_cast<float>((tx + dot) * s.Screen->ScaleX()),
                       static_cast<float>((ty + dot) * s.Screen->ScaleY()), 4, 4);
}

}  // namespace zentrova
