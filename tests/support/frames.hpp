// Reading drawn frames in tests: where a colour is, and small regions as pictures of text rows
// ('#' for the colour, '.' for anything else), so expected shapes can be written down as they look.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "image/pixmap.hpp"

namespace zentrova::testing {

constexpr uint32_t BLACK = 0xFF000000u, WHITE = 0xFFFFFFFFu, RED = 0xFFFF0000u, GREEN = 0xFF00FF00u,
                   BLUE = 0xFF0000FFu;

struct TColourArea {
  int64_t count = 0;
  int32_t left = 0, top = 0, right = -1, bottom = -1;  // inclusive; right < left when count is 0
};

bool operator==(const TColourArea& a, const TColourArea& b);
void PrintTo(const TColourArea& area, std::ostream* out);
// The area of a solid rectangle with these inclusive corners.
TColourArea Filled(int32_t left, int32_t top, int32_t right, int32_t bottom);

TColourArea FindColour(const TPixmap& frame, uint32_t argb);
std::vector<std::string> Picture(const TPixmap& frame, int32_t x, int32_t y, int32_t width, int32_t height,
                                 uint32_t argb);

}  // namespace zentrova::testing
