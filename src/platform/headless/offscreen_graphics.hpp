// The SDL 2D layer drawing into a memory surface with the software renderer: no display needed,
// every frame readable. Used by the tests and by zentrova-cli render.
#pragma once

#include "platform/sdl/sdl_renderer_2d.hpp"

namespace zentrova {

class TOffscreenGraphics : public TSdlRenderer2D {
 public:
  explicit TOffscreenGraphics(IClock& clock) : TSdlRenderer2D(clock) {}
  ~TOffscreenGraphics() override;

  // Depth 0 or a full-screen depth of 16, 24 or 32 (others are refused, as a display would); a
  // non-zero rate paces Present on the clock.
  bool OpenWindow(int32_t width, int32_t height, int32_t depth, int32_t rate) override;
  void CloseWindow() override;
  // A memory surface has no desktop window to name, decorate or put on the whole screen.
  void SetCaption(const std::string&) override {}
  void SetIcon(const TPixmap&) override {}
  void ToggleFullScreen() override {}
  // For runs that show nothing: later windows open windowed and unpaced, whatever depth and rate
  // they ask for.
  void IgnoreDepthAndRate() { fAnyMode = true; }

 private:
  SDL_Surface* fSurface = nullptr;
  bool fAnyMode = false;
};

}  // namespace zentrova
