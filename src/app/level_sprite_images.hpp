// The sprites of the current level: the sprite section chosen for the game and level, and the
// images made of the sprites it names.
#pragma once

#include <cstdint>

#include "app/viewer_state.hpp"

namespace zentrova {

// Selects the sprite section of the current game and level and makes the images of its sprites.
int LoadLevelSprites(TViewerState& state);

// v has a sprite image in the current level (and is therefore drawn as a sprite, not a link or number).
inline bool HasSpriteImage(const TViewerState& state, uint16_t v) {
  return v != 0 && v <= state.MaxSpriteValue && v < state.LevelSpriteImages.size() &&
         state.LevelSpriteImages[v];
}

}  // namespace zentrova
