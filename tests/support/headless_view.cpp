/*
 * Drives the real view loop without a screen and makes the levels it shows. The constructor
 * prepares state and window, Show installs a level and creates the loop, and each Pass then runs
 * that loop once. Show must come before Pass or Press, which use the loop unconditionally.
 */
#include "support/headless_view.hpp"

#include "app/game_graphics.hpp"
#include "app/view_zoom.hpp"

namespace zentrova::testing {

MapPtr MakeLevel(int32_t width, int32_t height, uint16_t (*tile)(int32_t, int32_t),
                 uint16_t (*info)(int32_t, int32_t)) {
  auto map = std::make_shared<TVorticonMap>();
  map->Width = static_cast<uint16_t>(width);
  map->Height = static_cast<uint16_t>(height);
  map->PlaneCount = 2;
  map->PlaneSize = static_cast<uint16_t>(width * height * 2);
  map->Planes.assign(2, std::vector<uint16_t>(static_cast<size_t>(width) * height, 0));
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      map->Planes[0][y * width + x] = tile(x, y);
      if (info) map->Planes[1][y * width + x] = info(x, y);
    }
  }
  return map;
}

MapPtr MakeLevel(int32_t width, int32_t height, const std::vector<uint16_t>& tiles,
                 std::vector<uint16_t> info) {
  auto map = std::make_shared<TVorticonMap>();
  map->Width = static_cast<uint16_t>(width);
  map->Height = static_cast<uint16_t>(height);
  map->PlaneCount = 2;
  map->PlaneSize = static_cast<uint16_t>(width * height * 2);
  // Both planes end up as long as tiles: a short info is padded with 0, a longer one is cut.
  info.resize(tiles.size(), 0);
  map->Planes = {tiles, info};
  return map;
}

HeadlessView::HeadlessView(int32_t width, int32_t height) {
  state.Config.Init();
  state.ScreenWidth = width;
  state.ScreenHeight = height;
  graphics.OpenWindow(width, height, 0, 0);
  graphics.SetFilteredImages(false);
  LoadHexDigits(state);
}

void HeadlessView::Show(MapPtr map) {
  state.CurrentMap = std::move(map);
  SetZoom(state, 1.0);
  loop = std::make_unique<TViewLoop>(state);
}

void HeadlessView::UseSolidTiles(const std::vector<uint32_t>& colours) {
  auto table = std::make_shared<std::vector<uint32_t>>(256, 0xFF000000u);
  for (size_t i = 0; i < colours.size() && i < table->size(); ++i) (*table)[i] = 0xFF000000u | colours[i];
  const auto count = static_cast<int32_t>(colours.size());
  BitmapPtr tiles = CreateBitmap(16, 16 * count, table, 0);
  // Each tile is 256 pixels of the column, so pixel 300 belongs to tile 1. The byte index and the
  // table limit this to 256 colours.
  for (size_t i = 0; i < tiles->fPixels.size(); ++i) tiles->fPixels[i] = static_cast<uint8_t>(i / (16 * 16));
  InstallTiles(state, tiles);
}

bool HeadlessView::Pass() {
  // An idle pass sleeps, which moves the manual clock; unchanged time therefore means a frame was
  // drawn.
  uint32_t before = clock.Milliseconds();
  loop->Pass();
  return clock.Milliseconds() == before;
}

bool HeadlessView::Press(int key) {
  input.Tap(key);
  input.EndPass();
  return Pass();
}

uint32_t Rgb(const PixmapPtr& frame, int32_t x, int32_t y) {
  return frame->GetPixel(x, y) & 0xFFFFFF;
}

}  // namespace zentrova::testing
