/*
 * Gathers the level on display into one TLevelData: first the map and what names it, then the
 * objects found by scanning plane 1, then the links. Objects needs a current map, so without one
 * the data goes back with only its first part filled.
 */
#include "app/level_data_export.hpp"

#include "app/level_links.hpp"
#include "app/level_png_export.hpp"
#include "app/level_road.hpp"

namespace zentrova {

namespace {

// Values above MaxSpriteValue have no sprite, whatever else the tables hold; the exported pictures
// draw the same ones.
std::vector<TLevelObject> Objects(const TViewerState& state) {
  std::vector<TLevelObject> objects;
  const TVorticonMap& map = *state.CurrentMap;
  // The smallest table decides, so v < slots makes every index below valid. The max with 0 keeps a
  // negative MaxSpriteValue from turning into a huge size_t; -1 gives no slots and so no objects.
  const size_t slots =
      std::min({static_cast<size_t>(std::max(state.MaxSpriteValue + 1, 0)), state.LevelSpriteBitmaps.size(),
                state.ObjectSprites.SpriteXOffs.size(), state.ObjectSprites.SpriteYOffs.size(),
                state.ObjectSprites.SpriteNumbers.size()});
  for (int32_t y = 0; y < map.Height; ++y) {
    for (int32_t x = 0; x < map.Width; ++x) {
      const uint16_t v = map.Cell(1, x, y);
      if (v == 0 || v >= slots || !state.LevelSpriteBitmaps[v]) continue;
      const TBitmap& sprite = *state.LevelSpriteBitmaps[v];
      // The pixel position is the cell's corner plus the sprite's offset, multiplied in 64 bits: X
      // 3 at tile size 16 with offset -4 gives 44.
      objects.push_back({.X = x,
                         .Y = y,
                         .Value = v,
                         .Sprite = state.ObjectSprites.SpriteNumbers[v],
                         .PixelX = int64_t{x} * state.TileSize + state.ObjectSprites.SpriteXOffs[v],
                         .PixelY = int64_t{y} * state.TileSize + state.ObjectSprites.SpriteYOffs[v],
                         .Width = sprite.fWidth,
                         .Height = sprite.fHeight});
    }
  }
  return objects;
}

}  // namespace

TLevelData CurrentLevelData(TViewerState& state) {
  TLevelData data{.Map = state.CurrentMap,
                  .File = CurrentLevelName(state),
                  .LevelNumber = state.LevelNumber,
                  .FileBase = LevelFileBase(state),
                  .TileSize = state.TileSize,
                  .SpriteSection = state.LoadedSpriteSection,
                  .LinkType = state.LinkType};
  if (!state.CurrentMap) return data;
  data.Objects = Objects(state);
  // This fills the list kept in the state, which is why the state is not const here.
  if (!state.LinkList) BuildLinkList(state);
  data.Links.assign(state.LinkList->begin(), state.LinkList->end());
  return data;
}

}  // namespace zentrova
