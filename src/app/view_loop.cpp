/*
 * Runs the interactive view over the shared TViewerState. A pass polls the input, adopts a new
 * window size, finds the cell under the mouse, and then either draws or sleeps. Keys and mouse are
 * handled after that; they change the state and set RedrawNeeded, so their effect shows in the
 * next pass. Handlers may push the scroll position out of range, because ClampScroll puts it right
 * before the pass ends. Zoom, scroll and level live in the state, the display modes in the loop
 * object.
 */
#include "app/view_loop.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "app/commands.hpp"
#include "app/find_screen.hpp"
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
constexpr int32_t WHEEL_ROWS = 3;
// The frame around the cell the find key went to, in window pixels: at least so wide and so thick
// whatever the zoom, so that the cell stands out when it is only a pixel or two.
constexpr double FOUND_FRAME_SIDE = 12, FOUND_FRAME_THICKNESS = 2;

}  // namespace

TViewLoop::TViewLoop(TViewerState& state) : s(state) {
  s.Graphics->SetClearColor(128, 0, 128);
}

void TViewLoop::Run() {
  while (Pass()) {
  }
}

// Tests for a map first, so callers may ask while no level is loaded.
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
    // The close request is tested here too, or a window closed in the background would keep the
    // loop waiting.
    while (s.Input->Suspended() && !s.Input->CloseRequested()) {
      s.RedrawNeeded = true;
      // Nothing is drawn in the background, but a window resized there (by the desktop, while another
      // window is active) fills its new size at once instead of leaving it black until it is active.
      if (FollowWindowSize()) {
        // The new size may have lowered MaxScrollX and MaxScrollY, and this frame is drawn before
        // the clamp at the end of the pass.
        ClampScroll();
        DrawFrame();
        s.Graphics->Present();
      }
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

bool TViewLoop::FollowWindowSize() {
  if (!s.Graphics->FollowWindowSize()) return false;
  // The view is the window: the configured size was only where it started.
  s.ScreenWidth = s.Graphics->Width();
  s.ScreenHeight = s.Graphics->Height();
  // Keeps the zoom but derives the visible cells, the scroll limits and the virtual resolution
  // anew from the size just stored, so the size must be set first.
  SetZoom(s, s.ZoomFactor);
  s.RedrawNeeded = true;
  return true;
}

void TViewLoop::UpdateMouseCell() {
  double cellSize = s.TileSize * s.ZoomFactor;
  // With ScrollX 10, tiles of 16 and zoom 2, a cell is 32 pixels wide and mouse x 100 gives 10 +
  // 3.125, cell 13. The result may lie outside the map; users of it ask InsideMap.
  fMouseX = static_cast<int32_t>(s.ScrollX + s.Input->MouseX() / cellSize);
  fMouseY = static_cast<int32_t>(s.ScrollY + s.Input->MouseY() / cellSize);
  // Movement within one cell changes nothing on display. The last cell starts at -1, so cell (0,
  // 0) counts as a change on the first pass.
  if (fMouseX == fLastMouseX && fMouseY == fLastMouseY) return;
  fLastMouseX = fMouseX;
  fLastMouseY = fMouseY;
  if (fOverlay || fLinkMode != 0 || fHighlight) s.RedrawNeeded = true;
}

void TViewLoop::DrawFrame() {
  // The pulses advance per drawn frame, not by time, and wrap around in 8 bits: fPulseA repeats
  // after 16 frames, fPulseB after 128.
  fPulseA = static_cast<uint8_t>(fPulseA + 16);
  fPulseB = static_cast<uint8_t>(fPulseB + 2);
  // Cleared before the animation test, which sets it again: a running animation thus draws in
  // every pass and skips the idle sleep.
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
  // -1 stands for no highlighted tile; it cannot equal a 16-bit tile value.
  int32_t hoveredTile = fHighlight && InsideMap(fMouseX, fMouseY) ? map.Cell(0, fMouseX, fMouseY) : -1;
  const TLevelLayers layers = ShownLayers(hoveredTile);
  TLevelDrawing drawing(s, layers, ShownCells());
  auto drawLevel = [&drawing](TLogicalScreen& screen, const TLevelImages& images) {
    drawing.DrawLevel(screen, images);
  };
  // When the kept picture cannot be used, the level is drawn straight to the screen. Grid, found
  // cell, information line and links are drawn over it each time, so they need no place in the
  // picture's key.
  if (!fLevelPicture.Draw(*s.Graphics, *s.Screen, LevelPictureKey(layers), drawLevel))
    drawLevel(*s.Screen, WindowImages(s));
  drawing.DrawGrid();
  if (fFoundCell && fFoundCell->map == s.CurrentMap) DrawFoundCell();
  if (fOverlay && InsideMap(fMouseX, fMouseY)) DrawInformationLine();
  // Links need a plane 1 that really holds cells; a plane count above 1 is not enough.
  if (fLinkMode != 0 && map.PlaneCount > 1 && map.Planes.size() > 1 && !map.Planes[1].empty())
    drawing.DrawLinks(fMouseX, fMouseY, fPulseA, fPulseB);
}

TLevelLayers TViewLoop::ShownLayers(int32_t hoveredTile) const {
  // The animation moves on once in four drawn frames: counters 8 to 11 all give frame 2. Without
  // tile attributes it stays -1, as when switched off.
  return TLevelLayers{
      .Layers = fLayers,
      .NumbersMode = fNumbersMode,
      .LinkMode = fLinkMode,
      .AnimationFrame = fAnimation && s.TileAttributes ? fAnimationCounter >> 2 : -1,
      .HoveredTile = hoveredTile,
  };
}

TCellArea TViewLoop::ShownCells() const {
  return TCellArea{s.ScrollX, s.ScrollY, s.VisibleTilesX + 1, s.VisibleTilesY + 1};
}

// Holds what the level picture depends on. Anything new that changes what DrawLevel paints must be
// added here, or a stale picture would be shown. The pulses are left out because they only affect
// the links drawn afterwards.
TLevelPictureKey TViewLoop::LevelPictureKey(const TLevelLayers& layers) const {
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
      .Layers = layers,
  };
}

// The caller must make sure that a level is loaded and that (x, y) lies inside it, as DrawFrame
// does.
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
  // One virtual unit becomes one window pixel, so the text's measured size fits the box at any
  // zoom.
  s.Screen->SetVirtualResolution(s.ScreenWidth, s.ScreenHeight);
  s.Screen->SetColorRGB(colour::BLACK);
  // The 4 extra units leave a margin of 2 on each side of text drawn at (2, 2).
  s.Screen->VirtualDrawRect(0, 0, static_cast<float>(s.Graphics->TextWidth(text) + 4),
                            static_cast<float>(s.Graphics->TextHeight(text) + 4));
  s.Screen->SetColorRGB(colour::WHITE);
  s.Graphics->DrawText(text, 2, 2);
  // Goes back to the zoomed resolution as SetZoom computes it, because the links are drawn after
  // this line: 640 by 480 at zoom 2 gives 320 by 240.
  s.Screen->SetVirtualResolution(static_cast<int32_t>(s.ScreenWidth / s.ZoomFactor),
                                 static_cast<int32_t>(s.ScreenHeight / s.ZoomFactor));
}

void TViewLoop::HandleKeys() {
  IInput& input = *s.Input;
  TKeyboard& keys = *s.Keyboard;
  // Passes its argument on, so one call both tests a key and asks for the redraw.
  auto act = [this](bool happened) {
    if (happened) s.RedrawNeeded = true;
    return happened;
  };
  // May step to -1 or beyond the limit until ClampScroll runs.
  if (act(keys.KeyHitRepeat(vk::LEFT, KEY_REPEAT_DELAY))) --s.ScrollX;
  if (act(keys.KeyHitRepeat(vk::RIGHT, KEY_REPEAT_DELAY))) ++s.ScrollX;
  if (act(keys.KeyHitRepeat(vk::UP, KEY_REPEAT_DELAY))) --s.ScrollY;
  if (act(keys.KeyHitRepeat(vk::DOWN, KEY_REPEAT_DELAY))) ++s.ScrollY;
  const uint32_t layerKeys[] = {layer::TILES, layer::INFO, layer::EDGES, layer::BEHAVIOUR};
  for (int i = 0; i < 4; ++i) {
    // The exclusive or flips one layer's bit and leaves the others: '3' switches layer::EDGES.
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
  // Both keys are asked before the test, since || would skip F3 when F2 was hit. With both hit, F2
  // decides.
  bool f2 = input.KeyHit(vk::F2);
  bool f3 = input.KeyHit(vk::F3);
  if (act(f2 || f3)) ExportLevelCommand(s, !f2, ControlHeld());
  if (act(input.KeyHit(vk::F4))) ExportGraphicsCommand(s);
  if (act(input.KeyHit(vk::F12))) ExportTiledCommand(s, ControlHeld());
  const int zoomKeys[] = {vk::F5, vk::F6, vk::F7, vk::F8};
  for (int i = 0; i < 4; ++i) {
    // F5 to F8 give zoom 1 to 4.
    if (act(input.KeyHit(zoomKeys[i]))) ZoomKeepingTheMiddle(1.0 + i);
  }
  if (act(input.KeyHit(vk::F9))) fOverlay = !fOverlay;
  if (act(input.KeyHit(vk::F10))) ShowKeyList(s);
  if (act(input.KeyHit(vk::F11))) s.Graphics->ToggleFullScreen();
  if (act(input.KeyHit('G'))) fLayers ^= layer::GRID;
  if (act(input.KeyHit('Z'))) ZoomToFit();
  if (act(input.KeyHit('F'))) FindCell();
  bool plus = keys.KeyHitRepeat(vk::ADD, KEY_REPEAT_DELAY);
  // The call stands left of || so that the second key is asked even when the first was hit; the
  // minus keys do the same.
  plus = keys.KeyHitRepeat(vk::OEM_PLUS, KEY_REPEAT_DELAY) || plus;
  if (act(plus)) ZoomKeepingTheMiddle(ZoomedIn());
  bool minus = keys.KeyHitRepeat(vk::SUBTRACT, KEY_REPEAT_DELAY);
  minus = keys.KeyHitRepeat(vk::OEM_MINUS, KEY_REPEAT_DELAY) || minus;
  if (act(minus)) ZoomKeepingTheMiddle(ZoomedOut());
  // No redraw is asked for; the rest of the pass still runs before Pass returns false.
  if (input.KeyHit(vk::ESCAPE)) fQuit = true;
}

void TViewLoop::HandleMouse() {
  IInput& input = *s.Input;
  const double cellSize = s.TileSize * s.ZoomFactor;
  // The level follows the mouse while the left button is held: the cell grabbed stays under it.
  if (input.MouseHit(1)) fDrag = TDrag{input.MouseX(), input.MouseY(), s.ScrollX, s.ScrollY};
  if (fDrag && !input.MouseDown(1)) fDrag.reset();
  if (fDrag) {
    // Counted from where the drag began, not from the last pass, so rounding errors do not add up.
    // With cells of 32 pixels, a drag from x 100 to 30 is -70 / 32, rounded to -2, and a start at
    // column 10 becomes 12.
    int32_t x =
        fDrag->scrollX - static_cast<int32_t>(std::lround((input.MouseX() - fDrag->mouseX) / cellSize));
    int32_t y =
        fDrag->scrollY - static_cast<int32_t>(std::lround((input.MouseY() - fDrag->mouseY) / cellSize));
    // Clamped before the comparison, so pulling on past the level's edge causes no redraws.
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
      // ZoomAround changes ZoomFactor, so each step starts from the one before: two steps in from
      // 1/2 give 1, then 2.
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
    // Adding LEVEL_SLOTS keeps the remainder from going negative: one step back from 0 is
    // LEVEL_SLOTS - 1.
    s.LevelNumber = (s.LevelNumber + LEVEL_SLOTS + step) % LEVEL_SLOTS;
    // 0 means the level was loaded; any other result moves on to the next number.
    if (LoadLevel(s, "") == 0) return;
  }
}

void TViewLoop::SelectLevel() {
  // The list is built on first use and kept while it has entries.
  if (s.LevelList.empty()) BuildLevelList(s);
  int32_t chosen = SelectLevelMenu(s, s.LevelList, s.LevelNumber);
  if (chosen != -1) {
    s.LevelNumber = chosen;
    LoadLevel(s, "");
  } else {
    // Leaving the menu without a choice loads nothing, so the view's own virtual resolution is set
    // here.
    SetZoom(s, s.ZoomFactor);
  }
  s.Keyboard->FlushAllKeys();
}

// Doubles up to 1 and adds 1 from there: 1/4, 1/2, 1, 2, 3.
double TViewLoop::ZoomedIn() const {
  return s.ZoomFactor > 1 ? s.ZoomFactor + 1 : s.ZoomFactor * 2;
}

// Undoes ZoomedIn step by step: 3, 2, 1, 1/2. At SMALLEST_ZOOM the zoom stays as it is.
double TViewLoop::ZoomedOut() const {
  if (s.ZoomFactor > 1) return s.ZoomFactor - 1;
  return s.ZoomFactor > SMALLEST_ZOOM ? s.ZoomFactor / 2 : s.ZoomFactor;
}

void TViewLoop::ZoomKeepingTheMiddle(double zoom) {
  ZoomAround(s, zoom, s.ScreenWidth / 2, s.ScreenHeight / 2);
}

void TViewLoop::ZoomToFit() {
  SetZoom(s, FittingZoom(s));
  s.ScrollX = s.ScrollY = 0;
}

void TViewLoop::FindCell() {
  std::optional<TFoundCell> found = RunFindScreen(s);
  SetZoom(s, s.ZoomFactor);  // the screen drew at its own scale
  if (!found) return;
  if (found->LevelNumber != s.LevelNumber) {
    s.LevelNumber = found->LevelNumber;
    if (LoadLevel(s, "") != 0) return;
  }
  // The cell in the middle of the window, as far as the level reaches.
  s.ScrollX = std::clamp(found->Cell.X - s.VisibleTilesX / 2, 0, s.MaxScrollX);
  s.ScrollY = std::clamp(found->Cell.Y - s.VisibleTilesY / 2, 0, s.MaxScrollY);
  // Records the map after any level change, since DrawFrame shows the frame only while this same
  // map is current.
  fFoundCell = TFoundMark{s.CurrentMap, found->Cell.X, found->Cell.Y};
}

void TViewLoop::DrawFoundCell() {
  // The smaller scale keeps the minimum size in window pixels on both axes.
  const double scale = std::min(s.Screen->ScaleX(), s.Screen->ScaleY());
  // With tiles of 16 at scale 1/4, 12 pixels are 48 units, so the frame reaches 16 units past the
  // cell on each side. At scale 2 they are only 6 units, and the frame has the cell's size.
  const double side = std::max<double>(s.TileSize, FOUND_FRAME_SIDE / scale);
  const double margin = (side - s.TileSize) / 2;
  s.Screen->SetColorRGB(colour::YELLOW);
  s.Screen->VirtualDrawFrame(static_cast<float>((fFoundCell->x - s.ScrollX) * s.TileSize - margin),
                             static_cast<float>((fFoundCell->y - s.ScrollY) * s.TileSize - margin),
                             static_cast<float>(side), static_cast<float>(side),
                             static_cast<float>(FOUND_FRAME_THICKNESS / scale));
  s.Screen->SetColorRGB(colour::WHITE);
}

// SetZoom never makes the limits negative, which std::clamp relies on with a lower bound of 0.
void TViewLoop::ClampScroll() {
  s.ScrollX = std::clamp(s.ScrollX, 0, s.MaxScrollX);
  s.ScrollY = std::clamp(s.ScrollY, 0, s.MaxScrollY);
}

}  // namespace zentrova
