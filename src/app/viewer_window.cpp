/*
 * Joins level name and program title into the caption, and turns the icon's built-in bytes into a
 * pixmap.
 */
#include "app/viewer_window.hpp"

#include "app/level_road.hpp"
#include "base/application.hpp"
#include "resources/resources.hpp"

namespace zentrova {

namespace {

constexpr int32_t ICON_SIDE = 48;
constexpr const char* ICON_PIXELS = "zentrova-icon-48.rgba";

}  // namespace

std::string LevelCaption(const std::string& levelName) {
  return levelName + " \u2013 " + VIEWER_TITLE;
}

void CaptionTheShownLevel(TViewerState& state) {
  std::string caption = LevelCaption(CurrentLevelName(state));
  if (caption == ApplicationTitle()) return;
  SetApplicationTitle(caption);
  // A run without a window still gets its application title.
  if (state.Graphics) state.Graphics->SetCaption(caption);
}

PixmapPtr ProgramIcon() {
  const TResource* pixels = FindResource(ICON_PIXELS);
  // The loop below reads exactly 48 * 48 * 4 = 9216 bytes, so a resource of another size is
  // refused.
  if (!pixels || pixels->size != size_t{ICON_SIDE} * ICON_SIDE * 4) return nullptr;
  auto icon = std::make_shared<TPixmap>(ICON_SIDE, ICON_SIDE, PixmapFormat::RGBA32);
  for (int32_t y = 0; y < ICON_SIDE; ++y) {
    for (int32_t x = 0; x < ICON_SIDE; ++x) {
      const uint8_t* p = pixels->data + (static_cast<size_t>(y) * ICON_SIDE + x) * 4;  // R, G, B, A
      // Alpha goes to the top byte: the bytes 10 20 30 FF (hex) become 0xFF102030.
      icon->SetPixel(x, y, uint32_t{p[3]} << 24 | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]);
    }
  }
  return icon;
}

}  // namespace zentrova
