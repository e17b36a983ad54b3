/*
 * Turns one zoom factor into the virtual resolution, the visible tile counts and the scroll
 * limits.
 */
#include "app/view_zoom.hpp"

#include <algorithm>

namespace zentrova {

void SetZoom(TViewerState& state, double zoom) {
  state.ZoomFactor = zoom;
  if (state.Screen) {
    state.Screen->SetVirtualResolution(static_cast<int32_t>(state.ScreenWidth / zoom),
                                       static_cast<int32_t>(state.ScreenHeight / zoom));
  }
  // Only whole tiles count: 640 pixels at zoom 1.5 with 16-pixel tiles give 640 / 24, cut to 26.
  state.VisibleTilesX = static_cast<int32_t>(state.ScreenWidth / (zoom * state.TileSize));
  state.VisibleTilesY = static_cast<int32_t>(state.ScreenHeight / (zoom * state.TileSize));
  int32_t width = state.CurrentMap ? state.CurrentMap->Width : 0;
  int32_t height = state.CurrentMap ? state.CurrentMap->Height : 0;
  // 0 when the map fits the view or none is loaded.
  state.MaxScrollX = std::max(width - state.VisibleTilesX, 0);
  state.MaxScrollY = std::max(height - state.VisibleTilesY, 0);
}

}  // namespace zentrova
