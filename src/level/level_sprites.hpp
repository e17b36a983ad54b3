// The sprites that stand for info values of the current level.
#pragma once

#include <cstdint>

namespace zentrova {

struct TViewerState;

// v has a sprite image in the current level (and is therefore drawn as a sprite, not a link or number).
bool HasSpriteImage(const TViewerState& state, uint16_t v);

}  // namespace zentrova
