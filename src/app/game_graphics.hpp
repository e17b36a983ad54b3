// The game's palette, the digit glyphs, tiles, tile attributes and sprites, loaded after the first
// level.
#pragma once

#include "app/viewer_state.hpp"

namespace zentrova {

void LoadGameGraphics(TViewerState& state);

// Everything LoadGameGraphics loads, read again from the game's files (changed on disk, by an import
// from a terminal say): a tileset or attribute file loaded by hand gives way to the game's own. The
// level, the view and its position stay.
void ReloadGameGraphics(TViewerState& state);

// Makes a tileset bitmap (tiles stacked in one column) the tiles of the view; none keeps the old image.
void InstallTiles(TViewerState& state, const BitmapPtr& tiles);

// TileSize x 8 TileSize pixels of eight solid tiles in colours 8 to 15 (the game palette shared).
BitmapPtr MakePlaceholderTiles(const TViewerState& state);

// The digit glyphs of the built-in picture "hexdigits.png" as a 16-frame image.
void LoadHexDigits(TViewerState& state);

}  // namespace zentrova
