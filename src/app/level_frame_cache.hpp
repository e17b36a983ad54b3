// The level part of a view frame where cells are only a few pixels wide: there a frame of the whole
// level is tens of thousands of draws, so it is drawn into pixels of the program's own (at the size
// the window shows it) and handed to the window as one picture, which is kept while nothing it shows
// changes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "app/level_drawing.hpp"
#include "app/pixel_screen.hpp"
#include "image/bitmap.hpp"
#include "level/vorticon_map.hpp"
#include "platform/graphics.hpp"
#include "tiles/tile_attributes.hpp"

namespace zentrova {

// Everything the level part of a frame is drawn from; the picture is drawn again when any of it
// differs from the last time.
struct TLevelPictureKey {
  MapPtr Map;
  ImagePtr TileImage, DigitImage;
  BitmapPtr TileBitmap, DigitBitmap;  // what the images were made from
  std::shared_ptr<TVorticonTileAttributes> Attributes;
  std::vector<ImagePtr> SpriteImages;
  std::vector<BitmapPtr> SpriteBitmaps;
  std::vector<int32_t> SpriteXOffs, SpriteYOffs;
  int32_t MaxSpriteValue = 0, TileSize = 0, TileCount = 0, LinkType = 0;
  int32_t ScrollX = 0, ScrollY = 0, VisibleTilesX = 0, VisibleTilesY = 0;
  int32_t WindowWidth = 0, WindowHeight = 0;
  double ScaleX = 0, ScaleY = 0;
  TDrawState Layer;  // of the window, as the level part starts
  TLevelLayers Layers;

  bool operator==(const TLevelPictureKey&) const = default;
};

class TLevelPicture {
 public:
  // Cells at most this many window pixels wide and high are drawn from the picture.
  static constexpr double MAX_CELL_PIXELS = 4;

  using DrawLevel = std::function<void(TLogicalScreen& screen, const TLevelImages& images)>;

  // Clears the window and puts the level part of the frame on it from the picture, drawing the
  // picture first with drawLevel (which clears) on a pixel screen like `screen` when the key differs
  // from the picture's. False, with nothing drawn, where the cells are larger or the window cannot
  // take the picture: then drawing the level on the window is the caller's.
  bool Draw(IGraphics& graphics, const TLogicalScreen& screen, TLevelPictureKey key,
            const DrawLevel& drawLevel);

 private:
  // The pixel screen's images for the key's bitmaps, made where the window has images of them.
  void UpdateImages(const TLevelPictureKey& key);
  // The window pixels the level part can reach: the level's cells and its sprites' overhang.
  pixel_rules::TPixelRect AreaOf(const TLevelPictureKey& key) const;
  bool Paint(IGraphics& graphics, const TLogicalScreen& screen, const TLevelPictureKey& key,
             const DrawLevel& drawLevel);
  void Release();

  TPixelScreen fScreen;
  ImagePtr fTiles, fDigits;
  std::vector<ImagePtr> fSprites;
  BitmapPtr fTileSource, fDigitSource;
  std::vector<BitmapPtr> fSpriteSources;
  int32_t fTileSize = 0, fTileCount = 0;
  ImagePtr fPicture;  // the window's image of the pixel screen's pixels
  TLevelPictureKey fKey;
  bool fValid = false;
};

}  // namespace zentrova
