// The level part of a view frame kept as a picture while nothing it shows changes: where cells are
// only a few pixels wide, a frame of the whole level is tens of thousands of draws, and a copy of
// the kept picture gives the same pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/level_drawing.hpp"
#include "level/vorticon_map.hpp"
#include "platform/graphics.hpp"
#include "tiles/tile_attributes.hpp"

namespace zentrova {

// Everything the level part of a frame is drawn from; the picture is drawn again when any of it
// differs from the last time.
struct TLevelPictureKey {
  MapPtr Map;
  ImagePtr TileImage, DigitImage;
  std::shared_ptr<TVorticonTileAttributes> Attributes;
  std::vector<ImagePtr> SpriteImages;
  std::vector<int32_t> SpriteXOffs, SpriteYOffs;
  int32_t MaxSpriteValue = 0, TileSize = 0, TileCount = 0, LinkType = 0;
  int32_t ScrollX = 0, ScrollY = 0, VisibleTilesX = 0, VisibleTilesY = 0;
  int32_t WindowWidth = 0, WindowHeight = 0;
  double ScaleX = 0, ScaleY = 0;
  TLevelLayers Layers;

  bool operator==(const TLevelPictureKey&) const = default;
};

class TLevelPicture {
 public:
  // Cells at most this many window pixels wide and high are drawn from the picture.
  static constexpr double MAX_CELL_PIXELS = 4;

  // Puts the level part of the frame on the window from the picture, drawing it first with
  // drawLevel (which clears) when the key differs from the picture's. False, with nothing drawn,
  // where the cells are larger or the window cannot keep pictures: then drawLevel is the caller's.
  bool Draw(IGraphics& graphics, TLevelPictureKey key, const std::function<void()>& drawLevel);

 private:
  ImagePtr fCanvas;
  TLevelPictureKey fKey;
  bool fValid = false;
};

}  // namespace zentrova
