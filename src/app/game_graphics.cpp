#include "app/game_graphics.hpp"

#include "image/bitmap_loader.hpp"
#include "resources/resources.hpp"

namespace zentrova {

void LoadHexDigits(TViewerState& state) {
  RegisterIncbinProtocol();
  RegisterImageLoaders();
  state.HexDigitBitmap = LoadAnyBitmap("incbin::hexdigits.png");
  if (!state.HexDigitBitmap || !state.Graphics) return;
  PixmapPtr pixmap = state.HexDigitBitmap->ToPixmap(true);
  state.HexDigitImage = state.Graphics->CreateImage(*pixmap, 8, 8, 16);
}

void LoadGameGraphics(TViewerState& state) { LoadHexDigits(state); }

}  // namespace zentrova
