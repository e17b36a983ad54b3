/*
 * The shared helpers of TLogicalScreen do the position arithmetic and end in the virtual
 * DrawImage, DrawRect and SetColor, through which a derived screen reaches its target.
 * SetVirtualResolution keeps the scale stored here and the one inside the graphics layer equal;
 * until it runs, the stored scale is 1 and the logical size 0. TKeyboard stands apart and derives
 * repeats from key hits and the clock.
 */
#include "app/drawing.hpp"

#include <algorithm>

namespace zentrova {

void TLogicalScreen::VirtualDrawImage(const IImage* image, float x, float y, int32_t frame) {
  if (!image) return;
  DrawImage(*image, static_cast<float>(x * fScaleX), static_cast<float>(y * fScaleY), frame);
}

void TLogicalScreen::VirtualDrawRect(float x, float y, float width, float height) {
  DrawRect(static_cast<float>(x * fScaleX), static_cast<float>(y * fScaleY), width, height);
}

void TLogicalScreen::VirtualDrawFrame(float x, float y, float width, float height, float thickness) {
  VirtualDrawRect(x, y, width, thickness);
  VirtualDrawRect(x, y, thickness, height);
  VirtualDrawRect(x, y + height - thickness, width, thickness);
  VirtualDrawRect(x + width - thickness, y, thickness, height);
}

void TLogicalScreen::SetColorRGB(int32_t rgb) {
  auto bits = static_cast<uint32_t>(rgb);
  SetColor(static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 8), static_cast<uint8_t>(bits));
}

// This plain version reuses no pixels, so it ignores the position and calls part for every cell.
// rests must be at least as long as keys.
void TLogicalScreen::DrawCellRow(std::span<const uint32_t> keys, std::span<const uint16_t> rests, float /*x*/,
                                 float /*y*/, float /*step*/, TCellCall part) {
  for (size_t cell = 0; cell < keys.size(); ++cell) {
    part(cell, true);
    if (rests[cell] != 0) part(cell, false);
  }
}

void TLogicalScreen::DrawHexNumber(const IImage* image, float x, float y, int32_t value) {
  if (!image) return;  // no digit picture loaded
  auto bits = static_cast<uint32_t>(value);
  // 0x1A2F draws frames 1 and 10 above 2 and 15, so the picture needs 16 frames.
  VirtualDrawImage(image, x, y, static_cast<int32_t>((bits >> 12) & 15));
  VirtualDrawImage(image, x + 8, y, static_cast<int32_t>((bits >> 8) & 15));
  VirtualDrawImage(image, x, y + 8, static_cast<int32_t>((bits >> 4) & 15));
  VirtualDrawImage(image, x + 8, y + 8, static_cast<int32_t>(bits & 15));
}

void TVirtualScreen::SetVirtualResolution(int32_t width, int32_t height) {
  fWidth = std::max(width, 1);
  fHeight = std::max(height, 1);
  // A window 640 wide showing 320 logical pixels gets scale 2. The window's size is read only
  // here, so a resize needs another call.
  fScaleX = static_cast<double>(fGraphics.Width()) / fWidth;
  fScaleY = static_cast<double>(fGraphics.Height()) / fHeight;
  fGraphics.SetScale(static_cast<float>(fScaleX), static_cast<float>(fScaleY));
  fGraphics.SetOrigin(0, 0);
  fGraphics.SetViewport(0, 0, fGraphics.Width(), fGraphics.Height());
}

void TVirtualScreen::VirtualDrawLine(float x1, float y1, float x2, float y2, bool lastPixel) {
  // At scale 1 the layer cannot thicken the line, so both end points are scaled by hand; the
  // shared scale must be restored for later drawing.
  fGraphics.SetScale(1, 1);
  fGraphics.DrawLine(static_cast<float>(x1 * fScaleX), static_cast<float>(y1 * fScaleY),
                     static_cast<float>(x2 * fScaleX), static_cast<float>(y2 * fScaleY), lastPixel);
  fGraphics.SetScale(static_cast<float>(fScaleX), static_cast<float>(fScaleY));
}

bool TKeyboard::KeyHitRepeat(int key, uint32_t delay) {
  if (key < 0 || key >= static_cast<int>(fPressedAt.size())) return false;
  auto k = static_cast<size_t>(key);
  if (fInput.KeyHit(key)) {
    fPressedAt[k] = fClock.Milliseconds();
    fRepeats[k] = true;
    return true;
  }
  // The press time is not renewed, so once delay has passed every call returns true while the key
  // is held. Unsigned subtraction survives a clock wrap: pressed at 0xFFFFFF00, now 0x100, gives
  // 512.
  return fRepeats[k] && fInput.KeyDown(key) && fClock.Milliseconds() - fPressedAt[k] >= delay;
}

void TKeyboard::FlushAllKeys() {
  fInput.FlushKeys();
  fRepeats.fill(false);
}

}  // namespace zentrova
