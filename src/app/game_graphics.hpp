// The game's palette, the digit glyphs, tiles, tile attributes and sprites, loaded after the first
// level.
#pragma once

#include "app/viewer_state.hpp"

namespace zentrova {

void LoadGameGraphics(TViewerState& state);

// The digit glyphs of the built-in picture "hexdigits.png" as a 16-frame image.
void LoadHexDigits(TViewerState& state);

}  // namespace zentrova
