/*
 * Loads tile graphics by offering the source to one reader after another until one accepts it;
 * null means that all of them declined.
 */
#include "tiles/tile_bitmap.hpp"

#include "image/bitmap_loader.hpp"
#include "image/pixmap_loader.hpp"
#include "tiles/extended_tilesets.hpp"

namespace zentrova {

BitmapPtr LoadTileBitmap(const TStreamSource& source, const ColorTable& palette) {
  RegisterImageLoaders();
  if (BitmapPtr bitmap = LoadAnyBitmap(source)) return bitmap;
  if (PixmapPtr pixmap = LoadPixmap(source))
    return PixmapToMaskedBitmap(pixmap, palette ? *palette : std::vector<uint32_t>());
  if (TilesetPtr tileset = TEnhancedVorticonsTileset::ReadTileset(source, palette))
    return tileset->TileBitmap;
  return nullptr;
}

}  // namespace zentrova
