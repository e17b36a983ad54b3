// Drawing in a logical resolution that the 2D layer scales onto the window (this is how the view
// zooms), the hex-digit numbers, and keys with auto-repeat.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/clock.hpp"
#include "platform/graphics.hpp"
#include "platform/input.hpp"

namespace zentrova {

// Colours as SetColorRGB takes them (0xRRGGBB), shared by the view, the menu and the notices.
namespace colour {
inline constexpr int32_t WHITE = 0xFFFFFF, BLACK = 0x000000, YELLOW = 0xFFFF55, RED = 0xFF5555;
}

// Keys held this long act again on every pass (the view's scrolling and stepping, the menu).
inline constexpr uint32_t KEY_REPEAT_DELAY = 400;

// A borrowed call of a part of a row of cells: (cell, repeated part or the rest); valid while the
// callable lives.
class TCellCall {
 public:
  template <class Draw>
  explicit TCellCall(Draw& draw)
      : fDraw(&draw),
        fCall([](void* d, size_t cell, bool repeated) { (*static_cast<Draw*>(d))(cell, repeated); }) {}
  void operator()(size_t cell, bool repeated) const { fCall(fDraw, cell, repeated); }

 private:
  void* fDraw;
  void (*fCall)(void*, size_t, bool);
};

// Drawing in logical positions, which are multiplied by the scale (sx, sy) here; sizes are scaled by
// the 2D layer below. The window's virtual screen draws through the window's layer; the view's own
// pixels (TPixelScreen) take the same calls at small zooms.
class TLogicalScreen {
 public:
  virtual ~TLogicalScreen() = default;

  // Fills the whole drawing area with the clear colour.
  virtual void Clear() = 0;
  // Nothing without an image or for a frame it does not have.
  void VirtualDrawImage(const IImage* image, float x, float y, int32_t frame);
  void VirtualDrawRect(float x, float y, float width, float height);
  // The outline of (x, y, width, height) as four filled rectangles of the given thickness.
  void VirtualDrawFrame(float x, float y, float width, float height, float thickness);
  // 0xRRGGBB; -1 gives white.
  void SetColorRGB(int32_t rgb);
  // The low 16 bits of value as a 2 x 2 block of 8 x 8 digit frames, most significant first in
  // reading order, tinted by the drawing colour. Nothing without an image.
  void DrawHexNumber(const IImage* image, float x, float y, int32_t value);
  // A row of cells, cell i at logical (x + i * step, y), each drawn by part(i, true) and then, where
  // rests[i] is not 0, part(i, false). What part(i, true) draws relative to the cell's position
  // must depend on keys[i] and the colour alone: a screen may write again the pixels an earlier cell
  // with the same key, colour and position within a pixel wrote instead of calling it.
  virtual void DrawCellRow(std::span<const uint32_t> keys, std::span<const uint16_t> rests, float x, float y,
                           float step, TCellCall part);

  int32_t VirtualWidth() const { return fWidth; }
  int32_t VirtualHeight() const { return fHeight; }
  double ScaleX() const { return fScaleX; }
  double ScaleY() const { return fScaleY; }

 protected:
  // The 2D layer's calls, in window positions.
  virtual void DrawImage(const IImage& image, float x, float y, int32_t frame) = 0;
  virtual void DrawRect(float x, float y, float width, float height) = 0;
  virtual void SetColor(uint8_t red, uint8_t green, uint8_t blue) = 0;

  int32_t fWidth = 0;
  int32_t fHeight = 0;
  double fScaleX = 1.0;
  double fScaleY = 1.0;
};

// The window's: the layer's scale stays (sx, sy), so it scales the sizes.
class TVirtualScreen : public TLogicalScreen {
 public:
  explicit TVirtualScreen(IGraphics& graphics) : fGraphics(graphics) {}

  // A width or height below 1 counts as 1, so an extreme zoom cannot produce an infinite scale.
  void SetVirtualResolution(int32_t width, int32_t height);
  // One window pixel wide whatever the scale.
  void VirtualDrawLine(float x1, float y1, float x2, float y2, bool lastPixel);
  void Clear() override { fGraphics.Clear(); }

  IGraphics& Graphics() { return fGraphics; }

 protected:
  void DrawImage(const IImage& image, float x, float y, int32_t frame) override {
    fGraphics.DrawImage(image, x, y, frame);
  }
  void DrawRect(float x, float y, float width, float height) override {
    fGraphics.DrawRect(x, y, width, height);
  }
  void SetColor(uint8_t red, uint8_t green, uint8_t blue) override { fGraphics.SetColor(red, green, blue); }

 private:
  IGraphics& fGraphics;
};

class TKeyboard {
 public:
  TKeyboard(IInput& input, IClock& clock) : fInput(input), fClock(clock) {}

  // True when the key was pressed since the last check (which restarts its repeat time), or when it
  // is held and at least delay milliseconds have passed since that press. Only a press seen here
  // since the last flush repeats.
  bool KeyHitRepeat(int key, uint32_t delay);
  // Discards every pending key press. Every screen calls it when it opens: a key still held from the
  // screen before (the Enter that opened the level menu) then does nothing until pressed again.
  void FlushAllKeys();

 private:
  IInput& fInput;
  IClock& fClock;
  std::array<uint32_t, 256> fPressedAt{};
  std::array<bool, 256> fRepeats{};
};

}  // namespace zentrova
