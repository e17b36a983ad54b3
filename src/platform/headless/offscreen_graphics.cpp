/*
 * Opens a 32-bit memory surface in place of a window and draws into it with SDL's software
 * renderer; even a request that is then refused first closes the earlier surface.
 */
#include "platform/headless/offscreen_graphics.hpp"

namespace zentrova {

TOffscreenGraphics::~TOffscreenGraphics() {
  CloseWindow();
}

void TOffscreenGraphics::CloseWindow() {
  DetachRenderer();  // the renderer draws into the surface, so it goes first
  if (fSurface) SDL_FreeSurface(fSurface);
  fSurface = nullptr;
}

bool TOffscreenGraphics::OpenWindow(int32_t width, int32_t height, int32_t depth, int32_t rate) {
  CloseWindow();
  // Cleared before the checks, so that a depth such as 8 is accepted here instead of refused.
  if (fAnyMode) depth = rate = 0;
  bool depthSupported = depth == 0 || depth == 16 || depth == 24 || depth == 32;
  if (!ValidWindowSize(width, height) || !depthSupported || rate < 0) return false;
  fSurface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!fSurface) return false;
  if (!AttachRenderer(SDL_CreateSoftwareRenderer(fSurface), width, height, true, rate)) {
    // Frees the surface just created, so a failed open leaves none behind.
    CloseWindow();
    return false;
  }
  return true;
}

}  // namespace zentrova
