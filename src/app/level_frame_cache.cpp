/*
 * Keeps the drawn level part as one picture and paints it again only when its key changes. Draw
 * compares the key and calls Paint if needed, which refreshes the pixel screen's images, works out
 * the window area the level can touch, lets the callback draw there and turns the pixels into a
 * window image. Draw then copies that image to the window. When it returns false, nothing has been
 * drawn and the pixels are released.
 */
#include "app/level_frame_cache.hpp"

#include <algorithm>
#include <cmath>

namespace zentrova {

using pixel_rules::TPixelRect;

namespace {

// Window pixels beyond the reach of the level part's shapes as computed, for rounding.
constexpr int32_t AREA_MARGIN = 2;

// The window pixels from logical first to last along one side.
std::pair<int32_t, int32_t> WindowSpan(double first, double last, double scale, float origin,
                                       int32_t window) {
  // Rounds outward, then adds the margin: 10 to 20 at scale 2 from origin 0 gives 18 to 42. The
  // clamp comes before the cast because a double outside the range of int32_t must not be
  // converted.
  const double from = std::floor(origin + first * scale) - AREA_MARGIN;
  const double to = std::ceil(origin + last * scale) + AREA_MARGIN;
  return {static_cast<int32_t>(std::clamp<double>(from, 0, window)),
          static_cast<int32_t>(std::clamp<double>(to, 0, window))};
}

}  // namespace

bool TLevelPicture::Draw(IGraphics& graphics, const TLogicalScreen& screen, TLevelPictureKey key,
                         const DrawLevel& drawLevel) {
  const double cellWidth = key.TileSize * key.ScaleX, cellHeight = key.TileSize * key.ScaleY;
  const TDrawState& layer = key.Layer;
  const bool wholeWindow = layer.viewportX == 0 && layer.viewportY == 0 &&
                           layer.viewportWidth == key.WindowWidth && layer.viewportHeight == key.WindowHeight;
  // Written as a negated test so that a size that is not a number is turned away too.
  if (!(cellWidth > 0 && cellHeight > 0) || cellWidth > MAX_CELL_PIXELS || cellHeight > MAX_CELL_PIXELS ||
      !wholeWindow) {
    // Not needed at this zoom, or a viewport the pixel screen does not clip to: the pixels are let go.
    Release();
    return false;
  }
  // fValid is needed beside the key: Release leaves fKey as it was, so an equal key alone does not
  // mean that there are pixels.
  if (!fValid || !(key == fKey)) {
    if (!Paint(graphics, screen, key, drawLevel)) {
      Release();
      return false;
    }
    // The key is moved away here, and layer refers into it, so neither may be read below.
    fKey = std::move(key);
    fValid = true;
  }
  const TDrawState drawing = graphics.State();
  // The picture already holds window pixels with zoom and colours applied. It is therefore drawn
  // with no origin, scale 1 and white, and the caller's state is put back afterwards.
  TDrawState plain = drawing;
  plain.originX = plain.originY = 0;
  plain.scaleX = plain.scaleY = 1;
  plain.red = plain.green = plain.blue = 255;
  plain.viewportX = plain.viewportY = 0;
  plain.viewportWidth = graphics.Width();
  plain.viewportHeight = graphics.Height();
  graphics.SetState(plain);
  // Clears even without a picture, so a level scrolled out of the window leaves it empty and not
  // showing the last frame.
  graphics.Clear();
  if (fPicture) {
    const TPixelRect& area = fScreen.Area();
    graphics.DrawImage(*fPicture, static_cast<float>(area.left), static_cast<float>(area.top), 0);
  }
  graphics.SetState(drawing);
  return true;
}

bool TLevelPicture::Paint(IGraphics& graphics, const TLogicalScreen& screen, const TLevelPictureKey& key,
                          const DrawLevel& drawLevel) {
  // Has to come before AreaOf, which measures the sprite images made here.
  UpdateImages(key);
  const TPixelRect area = AreaOf(key);
  if (area.Empty()) {
    fPicture.reset();  // nothing of the level is in the window
    return true;
  }
  fScreen.Start(screen, key.Layer, area);
  drawLevel(fScreen, TLevelImages{fTiles.get(), fDigits.get(), fSprites});
  const TPixmap& pixels = fScreen.Pixels();
  // The window image is reused when it accepts the new pixels and otherwise made anew. If that
  // fails too, the null result makes Draw release everything and return false.
  if (!fPicture || !graphics.UpdateImage(*fPicture, pixels))
    fPicture = graphics.CreateImage(pixels, pixels.Width(), pixels.Height(), 1);
  return fPicture != nullptr;
}

void TLevelPicture::UpdateImages(const TLevelPictureKey& key) {
  // Only where the window has an image: without one the window draws nothing, and neither may this.
  const BitmapPtr tiles = key.TileImage ? key.TileBitmap : nullptr;
  // Bitmaps are compared by pointer, so a changed picture is noticed only when it comes as another
  // bitmap.
  if (tiles != fTileSource || key.TileSize != fTileSize || key.TileCount != fTileCount) {
    fTileSource = tiles;
    fTileSize = key.TileSize;
    fTileCount = key.TileCount;
    fTiles = tiles ? fScreen.CreateImage(*tiles, false, key.TileSize, key.TileSize, key.TileCount) : nullptr;
  }
  const BitmapPtr digits = key.DigitImage ? key.DigitBitmap : nullptr;
  if (digits != fDigitSource) {
    fDigitSource = digits;
    fDigits = digits ? fScreen.CreateImage(*digits, true, 8, 8, 16) : nullptr;
  }
  std::vector<BitmapPtr> sprites(key.SpriteImages.size());
  for (size_t v = 0; v < sprites.size() && v < key.SpriteBitmaps.size(); ++v)
    sprites[v] = key.SpriteImages[v] ? key.SpriteBitmaps[v] : nullptr;
  if (sprites != fSpriteSources) {
    // Keeps one slot per info value, null where there is no image, because the drawing and AreaOf
    // both index by value.
    fSprites.assign(sprites.size(), nullptr);
    for (size_t v = 0; v < sprites.size(); ++v) {
      if (sprites[v])
        fSprites[v] = fScreen.CreateImage(*sprites[v], true, sprites[v]->fWidth, sprites[v]->fHeight, 1);
    }
    fSpriteSources = std::move(sprites);
  }
}

TPixelRect TLevelPicture::AreaOf(const TLevelPictureKey& key) const {
  const double size = key.TileSize;
  // Sprites hang over their cells by their offsets and sizes.
  double left = 0, top = 0, right = size, bottom = size;
  // Takes the furthest reach of all sprites, used in the level or not. With size 16, a sprite 32
  // high at offset -16 moves top to -16 and leaves bottom at 16.
  for (size_t v = 0; v < fSprites.size(); ++v) {
    if (!fSprites[v]) continue;
    const double dx = v < key.SpriteXOffs.size() ? key.SpriteXOffs[v] : 0;
    const double dy = v < key.SpriteYOffs.size() ? key.SpriteYOffs[v] : 0;
    left = std::min(left, dx);
    top = std::min(top, dy);
    right = std::max(right, dx + fSprites[v]->FrameWidth());
    bottom = std::max(bottom, dy + fSprites[v]->FrameHeight());
  }
  const double width = key.Map ? key.Map->Width : 0, height = key.Map ? key.Map->Height : 0;
  // The far end is the last column's corner plus the reach to the right: 20 columns of 16,
  // unscrolled and with no overhang, end at 19 * 16 + 16 = 320.
  const auto [x0, x1] = WindowSpan(-key.ScrollX * size + left, (width - 1 - key.ScrollX) * size + right,
                                   key.ScaleX, key.Layer.originX, key.WindowWidth);
  const auto [y0, y1] = WindowSpan(-key.ScrollY * size + top, (height - 1 - key.ScrollY) * size + bottom,
                                   key.ScaleY, key.Layer.originY, key.WindowHeight);
  return {x0, y0, x1, y1};
}

// The tile, digit and sprite images stay with their sources, so the next Paint converts only those
// that changed.
void TLevelPicture::Release() {
  fPicture.reset();
  fScreen.Release();
  fValid = false;
}

}  // namespace zentrova
