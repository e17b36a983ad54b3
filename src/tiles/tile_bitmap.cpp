/*
 * Gets a tile column from several kinds of source by trying loaders in turn, and lays such a
 * column out as a picture.
 */
#include "tiles/tile_bitmap.hpp"

#include "image/bitmap_loader.hpp"
#include "image/pixmap_loader.hpp"
#include "tiles/extended_tilesets.hpp"

namespace zentrova {

namespace {

constexpr int32_t TILES_PER_ROW = 13;

}  // namespace

BitmapPtr LoadTileBitmap(const TStreamSource& source, const ColorTable& palette) {
  RegisterImageLoaders();
  if (BitmapPtr bitmap = LoadAnyBitmap(source)) return bitmap;
  // Reached when no bitmap loader took the source; without a palette the mapping gets an empty
  // colour list.
  if (PixmapPtr pixmap = LoadPixmap(source))
    return PixmapToMaskedBitmap(pixmap, palette ? *palette : std::vector<uint32_t>());
  if (TilesetPtr tileset = TEnhancedVorticonsTileset::ReadTileset(source, palette))
    return tileset->TileBitmap;
  return nullptr;
}

BitmapPtr TilesetPicture(const TBitmap& tiles, int32_t tileSize) {
  // RearrangeTiles works in place, so the caller's column is cloned first.
  BitmapPtr picture = tiles.Clone();
  picture->RearrangeTiles(tileSize, tileSize, TILES_PER_ROW);
  return picture;
}

}  // namespace zentrova
