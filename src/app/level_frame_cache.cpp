#include "app/level_frame_cache.hpp"

namespace zentrova {

bool TLevelPicture::Draw(IGraphics& graphics, TLevelPictureKey key, const std::function<void()>& drawLevel) {
  const double cellWidth = key.TileSize * key.ScaleX, cellHeight = key.TileSize * key.ScaleY;
  if (cellWidth > MAX_CELL_PIXELS || cellHeight > MAX_CELL_PIXELS) {
    // Not needed at this zoom: the window-sized picture is let go.
    fCanvas.reset();
    fValid = false;
    return false;
  }
  if (!fCanvas || fCanvas->FrameWidth() != graphics.Width() || fCanvas->FrameHeight() != graphics.Height()) {
    fCanvas = graphics.CreateCanvas();
    fValid = false;
  }
  if (!fCanvas) return false;
  if (!fValid || !(key == fKey)) {
    if (!graphics.DrawTo(fCanvas.get())) {
      // A canvas of a window that was closed: a new one next time.
      fCanvas.reset();
      fValid = false;
      return false;
    }
    drawLevel();
    graphics.DrawTo(nullptr);
    fKey = std::move(key);
    fValid = true;
  }
  graphics.DrawCanvas(*fCanvas);
  return true;
}

}  // namespace zentrova
