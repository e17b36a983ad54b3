// The view's zoom and the scroll limits that follow from it.
#pragma once

#include "app/viewer_state.hpp"

namespace zentrova {

// Sets ZoomFactor and derives VisibleTilesX/Y and MaxScrollX/Y for CurrentMap. The scroll position
// itself is clamped by the view loop, not here.
void SetZoom(TViewerState& state, double zoom);

// The view's zoom steps run from 1/16 through the halvings up to 1, then 2, 3, 4, ... (the keys + and
// - walk them).
inline constexpr double SMALLEST_ZOOM = 0.0625;
// The largest step at which all of CurrentMap fits the window, or SMALLEST_ZOOM when none does.
double FittingZoom(const TViewerState& state);
// SetZoom, and the scroll position moved so that the cell under window pixel (x, y) stays there
// (as far as the level's edges allow, once the view loop clamps the scroll).
void ZoomAround(TViewerState& state, double zoom, int32_t x, int32_t y);

}  // namespace zentrova
