// The real graphics window: an SDL window with the OpenGL renderer when it can be had and the
// software renderer otherwise.
#pragma once

#include <string>

#include "platform/sdl/sdl_renderer_2d.hpp"

namespace zentrova {

class TSdlWindowGraphics : public TSdlRenderer2D {
 public:
  explicit TSdlWindowGraphics(IClock& clock) : TSdlRenderer2D(clock) {}
  ~TSdlWindowGraphics() override;

  // The caption is the application title at the moment of opening. A window (depth 0) can be
  // resized and maximised.
  bool OpenWindow(int32_t width, int32_t height, int32_t depth, int32_t rate) override;
  void CloseWindow() override;
  void SetCaption(const std::string& caption) override;
  void SetIcon(const TPixmap& icon) override;
  // The whole screen at the desktop's own mode; a full-screen mode of another depth goes back to a
  // window.
  void ToggleFullScreen() override;
  SDL_Window* Window() const { return fWindow; }

 private:
  SDL_Window* fWindow = nullptr;
  bool fVideoStarted = false;
};

// Before the first window opens: the class the desktop matches the window to its desktop entry with
// (the entry's StartupWMClass), and captions in UTF-8 whatever the locale.
void PrepareDesktopWindows(const std::string& windowClass);

// Why no window could be seen, or "" when SDL reaches a display. Without one SDL would still open
// its window on an offscreen driver, where nobody sees it.
std::string MissingDisplayReason();

}  // namespace zentrova
