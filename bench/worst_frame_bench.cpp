// The slowest frames of the view: zoom 1/16 in a 1920 x 1080 window on the software renderer, with
// the whole of a large level in view (181 x 181, the most a level file can hold, and 256 x 256 as a
// level may be in memory), against one copy of a full-window texture in the same run. Frames that
// show the same level part as the one before come from the kept level picture; the DrawnAgain
// cases change a layer every frame, so every frame draws the level part cell by cell.
#include "app/view_loop.hpp"
#include "app/view_zoom.hpp"
#include "headless_game.hpp"

namespace {

constexpr int32_t WINDOW_WIDTH = 1920, WINDOW_HEIGHT = 1080;

zentrova::bench::THeadlessGame& TheGame() {
  static zentrova::bench::THeadlessGame game("LEVEL13.CK1", std::make_pair(WINDOW_WIDTH, WINDOW_HEIGHT));
  return game;
}

// LEVEL13 repeated to the side given, its sprites and links included.
zentrova::MapPtr LargeLevel(int32_t side) {
  const zentrova::TVorticonMap& level = *TheGame().State().CurrentMap;
  auto map = std::make_shared<zentrova::TVorticonMap>(level);
  map->Width = static_cast<uint16_t>(side);
  map->Height = static_cast<uint16_t>(side);
  for (int plane = 0; plane < 2; ++plane) {
    std::vector<uint16_t> cells(static_cast<size_t>(side) * side);
    for (int32_t y = 0; y < side; ++y) {
      for (int32_t x = 0; x < side; ++x)
        cells[static_cast<size_t>(y) * side + x] = level.Cell(plane, x % level.Width, y % level.Height);
    }
    map->Planes[plane] = std::move(cells);
  }
  return map;
}

void Frames(benchmark::State& state, bool drawnAgain) {
  zentrova::bench::THeadlessGame& game = TheGame();
  if (!game.started || !game.State().CurrentMap) {
    state.SkipWithError("shareware game data not found");
    return;
  }
  zentrova::MapPtr shown = game.State().CurrentMap;
  game.State().CurrentMap = LargeLevel(static_cast<int32_t>(state.range(0)));
  zentrova::SetZoom(game.State(), 0.0625);
  game.State().ScrollX = game.State().ScrollY = 0;
  zentrova::TViewLoop loop(game.State());
  for (auto _ : state) {
    if (drawnAgain) game.input.Tap('4');  // the behaviour layer, on and off
    game.input.EndPass();
    game.State().RedrawNeeded = true;
    loop.Pass();
  }
  game.State().CurrentMap = shown;
}

void BM_WorstFrame(benchmark::State& state) {
  Frames(state, false);
}
BENCHMARK(BM_WorstFrame)->Arg(181)->Arg(256)->Unit(benchmark::kMillisecond);

void BM_WorstFrameDrawnAgain(benchmark::State& state) {
  Frames(state, true);
}
BENCHMARK(BM_WorstFrameDrawnAgain)->Arg(181)->Arg(256)->Unit(benchmark::kMillisecond);

void BM_FullWindowCopy(benchmark::State& state) {
  zentrova::bench::THeadlessGame& game = TheGame();
  if (!game.started) {
    state.SkipWithError("shareware game data not found");
    return;
  }
  // A texture the size of the window, copied without blending or scaling.
  zentrova::ImagePtr canvas = game.graphics.CreateCanvas();
  for (auto _ : state) game.graphics.DrawCanvas(*canvas);
}
BENCHMARK(BM_FullWindowCopy)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return zentrova::bench::RunWithRatios(argc, argv,
                                        {{"BM_WorstFrame/181", "BM_FullWindowCopy"},
                                         {"BM_WorstFrame/256", "BM_FullWindowCopy"},
                                         {"BM_WorstFrameDrawnAgain/181", "BM_FullWindowCopy"},
                                         {"BM_WorstFrameDrawnAgain/256", "BM_FullWindowCopy"}});
}
