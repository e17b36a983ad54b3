// Where the 2D layer's shapes land in window pixels, shared by the window's layer and by the view's
// own pixels, so that both give the same picture: rectangle edges (of filled rectangles and of image
// frames) round to the nearest pixel edge, so shapes drawn side by side neither overlap nor leave gaps.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/graphics.hpp"

namespace zentrova::pixel_rules {

// Far outside any window but safe to convert to int and to add to.
inline constexpr double COORD_LIMIT = 1 << 24;

inline double Limit(double v) {
  if (std::isnan(v)) return 0;
  return std::clamp(v, -COORD_LIMIT, COORD_LIMIT);
}

// The largest integer not above v, for v within COORD_LIMIT + 1: without a call into libm, as every
// rectangle and image drawn needs four of them.
inline int32_t Floor(double v) {
  auto whole = static_cast<int32_t>(v);  // towards zero
  return whole > v ? whole - 1 : whole;
}

// The pixel edge nearest to v.
inline int32_t Edge(double v) {
  return Floor(Limit(v) + 0.5);
}

// The pixel that contains the point v.
inline int32_t PixelOf(double v) {
  return Floor(Limit(v));
}

struct TPixelRect {
  int32_t left, top, right, bottom;  // right and bottom exclusive

  bool Empty() const { return right <= left || bottom <= top; }
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
};

// The pixels of a rectangle at (x, y) (origin added, not scaled) whose size the state's scale
// multiplies.
inline TPixelRect ScaledRect(const TDrawState& state, float x, float y, float width, float height) {
  double left = double{state.originX} + x, top = double{state.originY} + y;
  int32_t l = Edge(left), r = Edge(left + double{width} * state.scaleX);
  int32_t t = Edge(top), b = Edge(top + double{height} * state.scaleY);
  return {std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}

}  // namespace zentrova::pixel_rules
