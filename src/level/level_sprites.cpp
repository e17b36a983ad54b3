#include "level/level_sprites.hpp"

#include "app/viewer_state.hpp"

namespace zentrova {

bool HasSpriteImage(const TViewerState& state, uint16_t v) {
  return v != 0 && v <= state.MaxSpriteValue && v < state.LevelSpriteImages.size() && state.LevelSpriteImages[v];
}

}  // namespace zentrova
