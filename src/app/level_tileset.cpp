/*
 * Switches the viewer's tiles to the extended tileset of the current level, making a tileset's
 * image on first use and taking it from TilesetImages afterwards.
 */
#include "app/level_tileset.hpp"

#include "app/game_graphics.hpp"
#include "base/log.hpp"

namespace zentrova {

int SelectLevelTileset(TViewerState& state) {
  if (!state.ExtendedTilesets) return 0;
  TilesetPtr tileset = state.ExtendedTilesets->GetTileSet(state.LevelNumber);
  if (!tileset || !tileset->TileBitmap) {
    LogLine("Couldn't load extended tileset for level " + std::to_string(state.LevelNumber));
    return 0;
  }
  if (tileset == state.SelectedTileset) return 0;
  state.SelectedTileset = tileset;
  ImagePtr& image = state.TilesetImages[tileset];
  if (!image) {
    InstallTiles(state, tileset->TileBitmap);
    image = state.TileImage;
  } else {
    // InstallTiles is not called here, so bitmap, count and image are set one by one; a bitmap
    // 4096 high with tiles of 16 counts 256.
    state.TileBitmap = tileset->TileBitmap;
    state.TileCount = tileset->TileBitmap->fHeight / state.TileSize;
    state.TileImage = image;
  }
  if (tileset->tileinf) state.TileAttributes = tileset->tileinf;
  return 0;
}

}  // namespace zentrova
