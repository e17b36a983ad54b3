#include "app/view_loop.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "app/commands.hpp"
#include "app/game_graphics.hpp"
#include "app/key_list.hpp"
#include "app/level_frame_cache.hpp"
#include "app/level_links.hpp"
#include "app/level_menu.hpp"
#include "app/level_road.hpp"
#include "app/level_sprite_images.hpp"
#include "app/view_zoom.hpp"
#include "app/viewer_window.hpp"
#include "level/level_loading.hpp"
#include "level/level_names.hpp"
#include "level/level_sprites.hpp"

namespace zentrova {

namespace {

constexpr uint32_t IDLE_SLEEP = 16;
constexpr double SMALLEST_ZOOM = 0.0625;
constexpr int32_t WHEEL_ROWS = 3;

int32_t Rgb(int32_t red, int32_t green, int32_t blue) {
  return (red << 16) | (green << 8) | blue;
}

}  // namespace

TViewLoop::TViewLoop(TViewerState& state) : s(state) {
  s.Graphics->SetClearColor(128, 0, 128);
}

void TViewLoop::Run() {
  while (Pass()) {
  }
}

bool TViewLoop::InsideMap(int32_t x, int32_t y) const {
  return s.CurrentMap && s.CurrentMap->Inside(x, y);
}

bool TViewLoop::ControlHeld() const {
  return s.Input->KeyDown(vk::LCONTROL) || s.Input->KeyDown(vk::RCONTROL);
}

bool TViewLoop::Pass() {
  s.Input->Poll();
  FollowWindowSize();
  UpdateMouseCell();
  if (!s.RedrawNeeded) {
    // One poll per pass: a scripted pass is one poll. Suspended() watches the window by itself.
    s.Clock->Sleep(IDLE_SLEEP);
    while (s.Input->Suspended() && !s.Input->CloseRequested()) {
      s.RedrawNeeded = true;
      s.Clock->Sleep(IDLE_SLEEP);
    }
  } else {
    DrawFrame();
    s.Graphics->Present();
  }
  HandleKeys();
  HandleMouse();
  ClampScroll();
  CaptionTheShownLevel(s);
  return !(fQuit || s.Input->CloseRequested());
}

void TViewLoop::FollowWindowSize() {
  if (!s.Graphics->FollowWindowSize()) return;
  // The view is the window: the configured size was only where it started.
  s.ScreenWidth = s.Graphics->Width();
  s.ScreenHeight = s.Graphics->Height();
  SetZoom(s, s.ZoomFactor);
  s.RedrawNeeded = true;
}

void TViewLoop::UpdateMouseCell() {
  double cellSize = s.TileSize * s.ZoomFactor;
  fMouseX = static_cast<int32_t>(s.ScrollX + s.Input->MouseX() / cellSize);
  fMouseY = static_cast<int32_t>(s.ScrollY + s.Input->MouseY() / cellSize);
  if (fMouseX == fLastMouseX && fMouseY == fLastMouseY) return;
  fLastMouseX = fMouseX;
  fLastMouseY = fMouseY;
  if (fOverlay || fLinkMode != 0 || fHighlight) s.RedrawNeeded = true;
}

void TViewLoop::DrawFrame() {
  fPulseA = static_cast<uint8_t>(fPulseA + 16);
  fPulseB = static_cast<uint8_t>(fPulseB + 2);
  s.RedrawNeeded = false;
  if (fAnimation) {
    ++fAnimationCounter;
    s.RedrawNeeded = true;
  }
  if (!s.CurrentMap) {
    s.Graphics->Clear();
    return;
  }
  const TVorticonMap& map = *s.CurrentMap;
  int32_t hoveredTile = fHighlight && InsideMap(fMouseX, fMouseY) ? map.Cell(0, fMouseX, fMouseY) : -1;
  auto drawLevel = [this, hoveredTile](TLogicalScreen& screen, const TLevelImages& images) {
    DrawLevel(screen, images, hoveredTile);
  };
  if (!fLevelPicture.Draw(*s.Graphics, *s.Screen, LevelPictureKey(hoveredTile), drawLevel))
    drawLevel(*s.Screen, TLevelImages{s.TileImage.get(), s.HexDigitImage.get(), s.LevelSpriteImages});
  if (fOverlay && InsideMap(fMouseX, fMouseY)) DrawInformationLine();
  if (fLinkMode != 0 && map.PlaneCount > 1 && map.Planes.size() > 1 && !map.Planes[1].empty()) DrawLinks();
}

void TViewLoop::DrawLevel(TLogicalScreen& screen, const TLevelImages& images, int32_t hoveredTile) {
  screen.Clear();
  const TVorticonMap& map = *s.CurrentMap;
  int32_t lastX = std::min<int32_t>(s.ScrollX + s.VisibleTilesX + 1, map.Width);
  int32_t lastY = std::min<int32_t>(s.ScrollY + s.VisibleTilesY + 1, map.Height);
  for (int32_t y = s.ScrollY; y < lastY; ++y) DrawRow(screen, images, y, lastX, hoveredTile);
  if (!fNumbersMode && map.PlaneCount > 1) DrawSprites(screen, images);
}

TLevelPictureKey TViewLoop::LevelPictureKey(int32_t hoveredTile) const {
  return TLevelPictureKey{
      .Map = s.CurrentMap,
      .TileImage = s.TileImage,
      .DigitImage = s.HexDigitImage,
      .TileBitmap = s.TileBitmap,
      .DigitBitmap = s.HexDigitBitmap,
      .Attributes = s.TileAttributes,
      .SpriteImages = s.LevelSpriteImages,
      .SpriteBitmaps = s.LevelSpriteBitmaps,
      .SpriteXOffs = s.ObjectSprites.SpriteXOffs,
      .SpriteYOffs = s.ObjectSprites.SpriteYOffs,
      .MaxSpriteValue = s.MaxSpriteValue,
      .TileSize = s.TileSize,
      .TileCount = s.TileCount,
      .LinkType = s.LinkType,
      .ScrollX = s.ScrollX,
      .ScrollY = s.ScrollY,
      .VisibleTilesX = s.VisibleTilesX,
      .VisibleTilesY = s.VisibleTilesY,
      .WindowWidth = s.Graphics->Width(),
      .WindowHeight = s.Graphics->Height(),
      .ScaleX = s.Screen->ScaleX(),
      .ScaleY = s.Screen->ScaleY(),
      .Layer = s.Graphics->State(),
      .Layers = fLayers,
      .NumbersMode = fNumbersMode,
      .LinkMode = fLinkMode,
      .AnimationFrame = fAnimation && s.TileAttributes ? fAnimationCounter >> 2 : -1,
      .HoveredTile = hoveredTile,
  };
}

void TViewLoop::DrawRow(TLogicalScreen& screen, const TLevelImages& images, int32_t y, int32_t lastX,
                        int32_t hoveredTile) {
  const TVorticonMap& map = *s.CurrentMap;
  const auto count = static_cast<size_t>(std::max(lastX - s.ScrollX, 0));
  fRowTiles.resize(count);
  fRowInfo.assign(count, 0);
  map.ReadRow(0, s.ScrollX, y, std::span<uint32_t>(fRowTiles));
  if (map.PlaneCount > 1) map.ReadRow(1, s.ScrollX, y, std::span<uint16_t>(fRowInfo));
  const float py = static_cast<float>((y - s.ScrollY) * s.TileSize);
  // The tile part shows the same for every cell of the tile, so the screen may repeat an earlier one.
  auto part = [&](size_t cell, bool tilePart) {
    const auto px = static_cast<float>(static_cast<int32_t>(cell) * s.TileSize);
    if (tilePart) {
      DrawTilePart(screen, images, static_cast<uint16_t>(fRowTiles[cell]), px, py, hoveredTile);
    } else {
      DrawInfoPart(screen, images, fRowInfo[cell], s.ScrollX + static_cast<int32_t>(cell), y, px, py);
    }
  };
  screen.DrawCellRow(fRowTiles, fRowInfo, 0, py, static_cast<float>(s.TileSize), TCellCall(part));
}

void TViewLoop::DrawInfoPart(TLogicalScreen& screen, const TLevelImages& images, uint16_t v, int32_t x,
                             int32_t y, float px, float py) {
  if (!(fLayers & layer::INFO)) return;
  if (HasSpriteImage(s, v) && !fNumbersMode) return;  // the sprite pass draws it
  if (fLinkMode != 0 && FindLinkTarget(s, v, x, y)) {
    screen.VirtualDrawFrame(px, py, static_cast<float>(s.TileSize), static_cast<float>(s.TileSize), 1);
  } else {
    screen.DrawHexNumber(images.Digits, px, py, v);
  }
}

void TViewLoop::DrawTilePart(TLogicalScreen& screen, const TLevelImages& images, uint16_t t, float px,
                             float py, int32_t hoveredTile) {
  if (fLayers & layer::TILES) {
    if (fAnimation && s.TileAttributes) t = s.TileAttributes->GetAnim(t, fAnimationCounter >> 2);
    if (t < s.TileCount) {
      screen.VirtualDrawImage(images.Tiles, px, py, t);
    } else {
      screen.DrawHexNumber(images.Digits, px, py, t);
    }
  }
  if (s.TileAttributes) {
    int32_t behaviour = s.TileAttributes->GetBehavior(t);
    if (behaviour > 0 && (fLayers & layer::BEHAVIOUR)) {
      screen.SetColorRGB(colour::YELLOW);
      screen.DrawHexNumber(images.Digits, px, py, behaviour);
      screen.SetColorRGB(colour::WHITE);
    }
    if (fLayers & layer::EDGES) DrawEdges(screen, t, px, py);
  }
  if (t == hoveredTile)
    screen.VirtualDrawFrame(px, py, static_cast<float>(s.TileSize), static_cast<float>(s.TileSize), 1);
}

void TViewLoop::DrawEdges(TLogicalScreen& screen, uint16_t tile, float px, float py) {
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
      if (edge.horizontal) DrawSlopedEdge(screen, slope, px, py);
    } else if (attributes.SlopeType != 1 || slope.solid != 0) {
      screen.VirtualDrawRect(edge.x, edge.y, edge.horizontal ? size : 1, edge.horizontal ? 1 : size);
    }
  }
  screen.SetColorRGB(colour::WHITE);
}

void TViewLoop::DrawSlopedEdge(TLogicalScreen& screen, const TSlope& slope, float px, float py) {
  int32_t sign = slope.flip ? -1 : 1;
  int32_t offset = slope.offset - (slope.flip ? 1 : 0);
  for (int32_t i = 0; i < 16; ++i) {
    screen.VirtualDrawRect(px + i, py + offset + (i >> slope.shift) * sign, 1, 1);
  }
}

void TViewLoop::DrawSprites(TLogicalScreen& screen, const TLevelImages& images) {
  // Every cell of the level, not just the visible ones: a sprite's offset may carry it into view.
  const TVorticonMap& map = *s.CurrentMap;
  if (map.Planes.size() < 2) return;
  const std::vector<uint16_t>& plane = map.Planes[1];
  const size_t cells = std::min(plane.size(), static_cast<size_t>(map.Width) * map.Height);
  for (size_t i = 0; i < cells; ++i) {
    const uint16_t v = plane[i];
    if (!HasSpriteImage(s, v)) continue;
    const auto x = static_cast<int32_t>(i % map.Width), y = static_cast<int32_t>(i / map.Width);
    screen.VirtualDrawImage(
        images.Sprites[v].get(),
        static_cast<float>(int64_t{x - s.ScrollX} * s.TileSize + s.ObjectSprites.SpriteXOffs[v]),
        static_cast<float>(int64_t{y - s.ScrollY} * s.TileSize + s.ObjectSprites.SpriteYOffs[v]), 0);
  }
}

std::string InformationLineText(const TViewerState& state, int32_t x, int32_t y) {
  const TVorticonMap& map = *state.CurrentMap;
  uint16_t tile = map.Cell(0, x, y);
  std::string text = "X=" + std::to_string(x) + " Y=" + std::to_string(y) + " TILE=" + std::to_string(tile);
  if (map.PlaneCount > 1) text += " INFO=" + std::to_string(map.Cell(1, x, y));
  if (const auto& a = state.TileAttributes) {
    text += " BEH=" + std::to_string(a->GetBehavior(tile)) + " TOP=" + std::to_string(a->BlocksDown(tile)) +
            " LFT=" + std::to_string(a->BlocksLeft(tile)) + " BOT=" + std::to_string(a->BlocksUp(tile)) +
            " RGT=" + std::to_string(a->BlocksRight(tile));
  }
  return text;
}

void TViewLoop::DrawInformationLine() {
  std::string text = InformationLineText(s, fMouseX, fMouseY);
  s.Screen->SetVirtualResolution(s.ScreenWidth, s.ScreenHeight);
  s.Screen->SetColorRGB(colour::BLACK);
  s.Screen->VirtualDrawRect(0, 0, static_cast<float>(s.Graphics->TextWidth(text) + 4),
                            static_cast<float>(s.Graphics->TextHeight(text) + 4));
  s.Screen->SetColorRGB(colour::WHITE);
  s.Graphics->DrawText(text, 2, 2);
  s.Screen->SetVirtualResolution(static_cast<int32_t>(s.ScreenWidth / s.ZoomFactor),
                                 static_cast<int32_t>(s.ScreenHeight / s.ZoomFactor));
}

void TViewLoop::DrawLinks() {
  std::optional<TLinkEntry> found;
  if (fLinkMode == 1) {
    if (!s.LinkList) BuildLinkList(s);
    for (const TLinkEntry& link : *s.LinkList) {
      if (link.x1 == fMouseX && link.y1 == fMouseY) {
        found = link;
        continue;
      }
      if (link.x2 == fMouseX && link.y2 == fMouseY) {
        s.Screen->SetColorRGB(Rgb(0, fPulseB, 255 - fPulseB));
        s.RedrawNeeded = true;
      }
      DrawLink(link);
      s.Screen->SetColorRGB(colour::WHITE);
    }
  } else if (fLinkMode == 2 && InsideMap(fMouseX, fMouseY)) {
    if (auto target = FindLinkTarget(s, s.CurrentMap->Cell(1, fMouseX, fMouseY), fMouseX, fMouseY)) {
      found = TLinkEntry{fMouseX, target->first, fMouseY, target->second};
    }
  }
  if (found) {
    s.Screen->SetColorRGB(Rgb(255, fPulseA, fPulseA));
    s.RedrawNeeded = true;
    DrawLink(*found);
    s.Screen->SetColorRGB(colour::WHITE);
  }
}

void TViewLoop::DrawLink(const TLinkEntry& link) {
  const int32_t size = s.TileSize;
  float sx = static_cast<float>((link.x1 - s.ScrollX) * size),
        sy = static_cast<float>((link.y1 - s.ScrollY) * size);
  float tx = static_cast<float>((link.x2 - s.ScrollX) * size),
        ty = static_cast<float>((link.y2 - s.ScrollY) * size);
  s.Screen->VirtualDrawLine(sx + size / 2, sy + size / 2, tx + size / 2, ty + size / 2, true);
  s.Screen->VirtualDrawFrame(sx, sy, static_cast<float>(size), static_cast<float>(size), 1);
  float dot = static_cast<float>((size - 4) / 2);
  s.Graphics->DrawOval(static_cast<float>((tx + dot) * s.Screen->ScaleX()),
                       static_cast<float>((ty + dot) * s.Screen->ScaleY()), 4, 4);
}

void TViewLoop::HandleKeys() {
  IInput& input = *s.Input;
  TKeyboard& keys = *s.Keyboard;
  auto act = [this](bool happened) {
    if (happened) s.RedrawNeeded = true;
    return happened;
  };
  if (act(keys.KeyHitRepeat(vk::LEFT, KEY_REPEAT_DELAY))) --s.ScrollX;
  if (act(keys.KeyHitRepeat(vk::RIGHT, KEY_REPEAT_DELAY))) ++s.ScrollX;
  if (act(keys.KeyHitRepeat(vk::UP, KEY_REPEAT_DELAY))) --s.ScrollY;
  if (act(keys.KeyHitRepeat(vk::DOWN, KEY_REPEAT_DELAY))) ++s.ScrollY;
  const uint32_t layerKeys[] = {layer::TILES, layer::INFO, layer::EDGES, layer::BEHAVIOUR};
  for (int i = 0; i < 4; ++i) {
    if (act(input.KeyHit('1' + i))) fLayers ^= layerKeys[i];
  }
  if (act(input.KeyHit('A'))) {
    fAnimation = !fAnimation;
    fAnimationCounter = 0;
  }
  if (act(input.KeyHit('T'))) {
    if (ControlHeld()) {
      SaveTilesetCommand(s);
    } else {
      LoadTilesetCommand(s);
    }
  }
  if (act(input.KeyHit('H'))) fHighlight = !fHighlight;
  if (act(input.KeyHit('I'))) LoadTileAttributesCommand(s);
  if (act(input.KeyHit('R'))) ReloadGameGraphics(s);
  if (act(input.KeyHit('L'))) fLinkMode = (fLinkMode + 1) % 3;
  if (act(keys.KeyHitRepeat(vk::PRIOR, KEY_REPEAT_DELAY))) StepLevel(-1);
  if (act(keys.KeyHitRepeat(vk::NEXT, KEY_REPEAT_DELAY))) StepLevel(+1);
  if (act(input.KeyHit(vk::RETURN))) SelectLevel();
  if (act(input.KeyHit(vk::TAB))) fNumbersMode = !fNumbersMode;
  if (act(input.KeyHit(vk::F1))) ShowLevelInformation(s);
  bool f2 = input.KeyHit(vk::F2);
  bool f3 = input.KeyHit(vk::F3);
  if (act(f2 || f3)) ExportLevelCommand(s, !f2, ControlHeld());
  if (act(input.KeyHit(vk::F4))) ExportGraphicsCommand(s);
  if (act(input.KeyHit(vk::F12))) ExportTiledCommand(s, ControlHeld());
  const int zoomKeys[] = {vk::F5, vk::F6, vk::F7, vk::F8};
  for (int i = 0; i < 4; ++i) {
    if (act(input.KeyHit(zoomKeys[i]))) ZoomKeepingTheMiddle(1.0 + i);
  }
  if (act(input.KeyHit(vk::F9))) fOverlay = !fOverlay;
  if (act(input.KeyHit(vk::F10))) ShowKeyList(s);
  if (act(input.KeyHit(vk::F11))) s.Graphics->ToggleFullScreen();
  bool plus = keys.KeyHitRepeat(vk::ADD, KEY_REPEAT_DELAY);
  plus = keys.KeyHitRepeat(vk::OEM_PLUS, KEY_REPEAT_DELAY) || plus;
  if (act(plus)) ZoomKeepingTheMiddle(ZoomedIn());
  bool minus = keys.KeyHitRepeat(vk::SUBTRACT, KEY_REPEAT_DELAY);
  minus = keys.KeyHitRepeat(vk::OEM_MINUS, KEY_REPEAT_DELAY) || minus;
  if (act(minus)) ZoomKeepingTheMiddle(ZoomedOut());
  if (input.KeyHit(vk::ESCAPE)) fQuit = true;
}

void TViewLoop::HandleMouse() {
  IInput& input = *s.Input;
  const double cellSize = s.TileSize * s.ZoomFactor;
  // The level follows the mouse while the left button is held: the cell grabbed stays under it.
  if (input.MouseHit(1)) fDrag = TDrag{input.MouseX(), input.MouseY(), s.ScrollX, s.ScrollY};
  if (fDrag && !input.MouseDown(1)) fDrag.reset();
  if (fDrag) {
    int32_t x =
        fDrag->scrollX - static_cast<int32_t>(std::lround((input.MouseX() - fDrag->mouseX) / cellSize));
    int32_t y =
        fDrag->scrollY - static_cast<int32_t>(std::lround((input.MouseY() - fDrag->mouseY) / cellSize));
    x = std::clamp(x, 0, s.MaxScrollX);
    y = std::clamp(y, 0, s.MaxScrollY);
    if (x != s.ScrollX || y != s.ScrollY) {
      s.ScrollX = x;
      s.ScrollY = y;
      s.RedrawNeeded = true;
    }
  }
  int32_t wheel = input.MouseWheel();
  if (wheel == 0) return;
  s.RedrawNeeded = true;
  if (ControlHeld()) {
    for (int32_t step = 0; step < std::abs(wheel); ++step) {
      ZoomAround(s, wheel > 0 ? ZoomedIn() : ZoomedOut(), input.MouseX(), input.MouseY());
    }
  } else {
    s.ScrollY -= WHEEL_ROWS * wheel;  // away from the user shows what lies above
  }
}

void TViewLoop::StepLevel(int32_t step) {
  if (s.LevelNumber == -1) return;
  // At most one full round: the last try is the level shown now.
  for (int32_t tries = 0; tries < LEVEL_SLOTS; ++tries) {
    s.LevelNumber = (s.LevelNumber + LEVEL_SLOTS + step) % LEVEL_SLOTS;
    if (LoadLevel(s, "") == 0) return;
  }
}

void TViewLoop::SelectLevel() {
  if (s.LevelList.empty()) BuildLevelList(s);
  int32_t chosen = SelectLevelMenu(s, s.LevelList, s.LevelNumber);
  if (chosen != -1) {
    s.LevelNumber = chosen;
    LoadLevel(s, "");
  } else {
    SetZoom(s, s.ZoomFactor);
  }
  s.Keyboard->FlushAllKeys();
}

double TViewLoop::ZoomedIn() const {
  return s.ZoomFactor > 1 ? s.ZoomFactor + 1 : s.ZoomFactor * 2;
}

double TViewLoop::ZoomedOut() const {
  if (s.ZoomFactor > 1) return s.ZoomFactor - 1;
  return s.ZoomFactor > SMALLEST_ZOOM ? s.ZoomFactor / 2 : s.ZoomFactor;
}

void TViewLoop::ZoomKeepingTheMiddle(double zoom) {
  ZoomAround(s, zoom, s.ScreenWidth / 2, s.ScreenHeight / 2);
}

void TViewLoop::ClampScroll() {
  s.ScrollX = std::clamp(s.ScrollX, 0, s.MaxScrollX);
  s.ScrollY = std::clamp(s.ScrollY, 0, s.MaxScrollY);
}

}  // namespace zentrova
