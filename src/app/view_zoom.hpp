// The view's zoom and the scroll limits that follow from it.
#pragma once

#include "app/viewer_state.hpp"

namespace zentrova {

// Sets ZoomFactor and derives VisibleTilesX/Y and MaxScrollX/Y for CurrentMap. The scroll position
// itself is clamped by the view loop, not here.
void SetZoom(TViewerState& state, double zoom);

}  // namespace zentrova
