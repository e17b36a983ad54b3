// Tile graphics from a picture file: whatever the bitmap loaders read, else whatever the platform's
// picture loaders read, mapped onto the game palette, else the tiles of an extended tileset file.
#pragma once

#include "image/bitmap.hpp"
#include "streams/stream_open.hpp"

namespace zentrova {

BitmapPtr LoadTileBitmap(const TStreamSource& source, const ColorTable& palette);

// A copy of a column of tiles laid out 13 to a row, as the viewer saves its tileset (still one column
// when the count is not a multiple of 13).
BitmapPtr TilesetPicture(const TBitmap& tiles, int32_t tileSize);

}  // namespace zentrova
