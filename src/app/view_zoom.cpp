/*
 * Keeps the zoom and the values derived from it in step. SetZoom writes the zoom, visible cells
 * and scroll limits together; ZoomAround builds on it and also moves the scroll position, while
 * FittingZoom only computes a zoom and changes nothing.
 */
#include "app/view_zoom.hpp"

#include <algorithm>
#include <cmath>

namespace zentrova {

double FittingZoom(const TViewerState& state) {
  if (!state.CurrentMap || state.TileSize <= 0) return 1.0;
  const double width = static_cast<double>(state.CurrentMap->Width) * state.TileSize;
  const double height = static_cast<double>(state.CurrentMap->Height) * state.TileSize;
  auto fits = [&](double zoom) {
    return width * zoom <= state.ScreenWidth && height * zoom <= state.ScreenHeight;
  };
  if (fits(1.0)) {
    // A level of 480 by 320 pixels in a window of 1920 by 1080 stops at 3, since 4 would need a
    // height of 1280.
    double zoom = 1.0;
    while (fits(zoom + 1)) ++zoom;
    return zoom;
  }
  // Halving from 1/2 reaches SMALLEST_ZOOM exactly, so the loop ends there even when the level
  // does not fit.
  double zoom = 0.5;
  while (zoom > SMALLEST_ZOOM && !fits(zoom)) zoom /= 2;
  return zoom;
}

void SetZoom(TViewerState& state, double zoom) {
  state.ZoomFactor = zoom;
  if (state.Screen) {
    state.Screen->SetVirtualResolution(static_cast<int32_t>(state.ScreenWidth / zoom),
                                       static_cast<int32_t>(state.ScreenHeight / zoom));
  }
  // Zoom and TileSize must not be 0. A width of 640 at zoom 2 with tiles of 16 shows 20 columns,
  // so a level 100 wide scrolls to 80 at most.
  state.VisibleTilesX = static_cast<int32_t>(state.ScreenWidth / (zoom * state.TileSize));
  state.VisibleTilesY = static_cast<int32_t>(state.ScreenHeight / (zoom * state.TileSize));
  int32_t width = state.CurrentMap ? state.CurrentMap->Width : 0;
  int32_t height = state.CurrentMap ? state.CurrentMap->Height : 0;
  state.MaxScrollX = std::max(width - state.VisibleTilesX, 0);
  state.MaxScrollY = std::max(height - state.VisibleTilesY, 0);
}

void ZoomAround(TViewerState& state, double zoom, int32_t x, int32_t y) {
  // The cell under the pixel, and how many whole cells lie left of and above it at the new zoom.
  auto cellsTo = [&](int32_t pixel, double factor) {
    return static_cast<int32_t>(std::floor(pixel / (state.TileSize * factor)));
  };
  // Taken before SetZoom overwrites the old ZoomFactor. With tiles of 16, scroll 10 and x 320,
  // zoom 1 finds cell 30; at zoom 2, 10 cells lie left of it and the scroll becomes 20.
  const int32_t cellX = state.ScrollX + cellsTo(x, state.ZoomFactor);
  const int32_t cellY = state.ScrollY + cellsTo(y, state.ZoomFactor);
  SetZoom(state, zoom);
  state.ScrollX = cellX - cellsTo(x, zoom);
  state.ScrollY = cellY - cellsTo(y, zoom);
}

}  // namespace zentrova
