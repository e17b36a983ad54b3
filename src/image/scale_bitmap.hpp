// Nearest-neighbour resizing of palettized bitmaps.
#pragma once

#include "image/bitmap.hpp"

namespace zentrova {

// A new width x height bitmap sharing the source's colour table; none for no source or a size below 1.
BitmapPtr ScaleBitmap(const BitmapPtr& source, int32_t width, int32_t height);

}  // namespace zentrova
