// Each level of a game with extended tilesets shows the tiles its list entry names.
#pragma once

#include "app/viewer_state.hpp"

namespace zentrova {

// Makes the tileset of the state's LevelNumber its current tiles (and attributes, when the tileset
// has them). Nothing changes without a manager, when the tileset cannot be read, or when it is the
// one selected last. Returns 0.
int SelectLevelTileset(TViewerState& state);

}  // namespace zentrova
