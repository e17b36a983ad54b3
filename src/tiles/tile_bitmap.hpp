// Tile graphics from a picture file: whatever the bitmap loaders read, else whatever the platform's
// picture loaders read, mapped onto the game palette, else the tiles of an extended tileset file.
#pragma once

#include "image/bitmap.hpp"
#include "streams/stream_open.hpp"

namespace zentrova {

BitmapPtr LoadTileBitmap(const TStreamSource& source, const ColorTable& palette);

}  // namespace zentrova
