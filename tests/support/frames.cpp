/*
 * Scans a drawn frame for one exact colour and gives its bounding box and pixel count, or renders
 * a region as text rows. Comparing FindColour with Filled checks for a solid rectangle, because a
 * hole inside the box lowers the count but leaves the corners alone.
 */
#include "support/frames.hpp"

#include <algorithm>

namespace zentrova::testing {

bool operator==(const TColourArea& a, const TColourArea& b) {
  // Two empty areas are equal whatever their corners hold.
  if (a.count == 0 || b.count == 0) return a.count == b.count;
  return a.count == b.count && a.left == b.left && a.top == b.top && a.right == b.right &&
         a.bottom == b.bottom;
}

void PrintTo(const TColourArea& area, std::ostream* out) {
  *out << area.count << " pixels in (" << area.left << ", " << area.top << ")-(" << area.right << ", "
       << area.bottom << ")";
}

TColourArea Filled(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  // Corners are inclusive: (2, 3)-(4, 4) gives 3 * 2 = 6 pixels.
  return {int64_t{right - left + 1} * (bottom - top + 1), left, top, right, bottom};
}

TColourArea FindColour(const TPixmap& frame, uint32_t argb) {
  TColourArea area;
  for (int32_t y = 0; y < frame.Height(); ++y) {
    for (int32_t x = 0; x < frame.Width(); ++x) {
      if (frame.GetPixel(x, y) != argb) continue;
      // Without this first assignment left and top would keep their default 0, so a lone match at
      // (5, 7) would report left 0.
      if (area.count == 0) {
        area.left = area.right = x;
        area.top = area.bottom = y;
      }
      area.left = std::min(area.left, x);
      area.right = std::max(area.right, x);
      area.top = std::min(area.top, y);
      area.bottom = std::max(area.bottom, y);
      ++area.count;
    }
  }
  return area;
}

std::vector<std::string> Picture(const TPixmap& frame, int32_t x, int32_t y, int32_t width, int32_t height,
                                 uint32_t argb) {
  std::vector<std::string> rows;
  for (int32_t j = 0; j < height; ++j) {
    std::string row;
    for (int32_t i = 0; i < width; ++i) row += frame.GetPixel(x + i, y + j) == argb ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

}  // namespace zentrova::testing
