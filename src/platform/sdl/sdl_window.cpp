#include "platform/sdl/sdl_window.hpp"

#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

#include "base/application.hpp"

namespace zentrova {

namespace {

// A full-screen mode of exactly this size and depth (and rate, unless 0) on the first display.
bool FindFullScreenMode(int32_t width, int32_t height, int32_t depth, int32_t rate, SDL_DisplayMode* found) {
  int count = SDL_GetNumDisplayModes(0);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode mode;
    if (SDL_GetDisplayMode(0, i, &mode) != 0) continue;
    // 32-bit modes report 24 significant bits in 4 bytes.
    bool depthMatches = static_cast<int32_t>(SDL_BITSPERPIXEL(mode.format)) == depth ||
                        static_cast<int32_t>(SDL_BYTESPERPIXEL(mode.format)) * 8 == depth;
    bool rateMatches = rate == 0 || mode.refresh_rate == 0 || mode.refresh_rate == rate;
    if (mode.w == width && mode.h == height && depthMatches && rateMatches) {
      *found = mode;
      return true;
    }
  }
  return false;
}

SDL_Renderer* CreateRenderer(SDL_Window* window, bool vsync) {
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  Uint32 sync = vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && info.name && std::strcmp(info.name, "opengl") == 0) {
      if (SDL_Renderer* renderer = SDL_CreateRenderer(window, i, SDL_RENDERER_ACCELERATED | sync))
        return renderer;
    }
  }
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | sync);
}

}  // namespace

TSdlWindowGraphics::~TSdlWindowGraphics() {
  CloseWindow();
  if (fVideoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void TSdlWindowGraphics::CloseWindow() {
  DetachRenderer();
  if (fWindow) SDL_DestroyWindow(fWindow);
  fWindow = nullptr;
}

bool TSdlWindowGraphics::OpenWindow(int32_t width, int32_t height, int32_t depth, int32_t rate) {
  CloseWindow();
  if (!ValidWindowSize(width, height) || depth < 0 || rate < 0) return false;
  if (!fVideoStarted) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    fVideoStarted = true;
  }
  SDL_DisplayMode mode{};
  bool fullScreen = depth != 0;
  if (fullScreen && !FindFullScreenMode(width, height, depth, rate, &mode)) return false;

  fWindow = SDL_CreateWindow(ApplicationTitle().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             width, height, SDL_WINDOW_HIDDEN | (fullScreen ? 0 : SDL_WINDOW_RESIZABLE));
  if (!fWindow) return false;
  if (fullScreen && (SDL_SetWindowDisplayMode(fWindow, &mode) != 0 ||
                     SDL_SetWindowFullscreen(fWindow, SDL_WINDOW_FULLSCREEN) != 0)) {
    CloseWindow();
    return false;
  }
  SDL_ShowWindow(fWindow);
  // A window is paced by the timer; full screen waits for the vertical blank instead.
  if (!AttachRenderer(CreateRenderer(fWindow, fullScreen && rate != 0), width, height, !fullScreen, rate)) {
    CloseWindow();
    return false;
  }
  return true;
}

void TSdlWindowGraphics::SetCaption(const std::string& caption) {
  if (fWindow) SDL_SetWindowTitle(fWindow, caption.c_str());
}

void TSdlWindowGraphics::SetIcon(const TPixmap& icon) {
  if (!fWindow || icon.Width() < 1 || icon.Height() < 1) return;
  // The pixmap's words are ARGB already; SDL copies them into the window's icon.
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(icon.Pixels().data()), icon.Width(),
                                         icon.Height(), 32, icon.Width() * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return;
  SDL_SetWindowIcon(fWindow, surface);
  SDL_FreeSurface(surface);
}

void TSdlWindowGraphics::ToggleFullScreen() {
  if (!fWindow) return;
  bool fullScreen = (SDL_GetWindowFlags(fWindow) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(fWindow, fullScreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  if (fullScreen) SDL_SetWindowResizable(fWindow, SDL_TRUE);  // also one opened in a full-screen mode
}

void PrepareDesktopWindows(const std::string& windowClass) {
  // SDL 2 takes the class only from its environment; a class the user set stays.
  setenv("SDL_VIDEO_X11_WMCLASS", windowClass.c_str(), 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", windowClass.c_str(), 0);
  // SDL hands X11 the caption through the C library's character type, plain ASCII until a program
  // sets one: a caption with an en dash came out cut and garbled. Only the character type changes.
  if (!std::setlocale(LC_CTYPE, "") || std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
  }
}

std::string MissingDisplayReason() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return std::string("no display could be opened (") + SDL_GetError() + ")";
  const char* driver = SDL_GetCurrentVideoDriver();
  // Only a driver SDL fell back to: one named in SDL_VIDEODRIVER was asked for (benchmarks, kiosks).
  const char* wanted = std::getenv("SDL_VIDEODRIVER");
  bool chosen = wanted && driver && SDL_strcasecmp(wanted, driver) == 0;
  bool invisible =
      !chosen && driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
  if (!invisible) return "";  // kept started: the window opens on it next, without a second start
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return "no display to show the window on (DISPLAY and WAYLAND_DISPLAY are not set)";
}

}  // namespace zentrova
