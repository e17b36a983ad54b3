// The slowest frames of the view: zoom 1/16 in a 1920 x 1080 window on the software renderer, with
// the whole of a large level in view (181 x 181, the most a level file can hold, and 256 x 256 as a
// level may be in memory), against one copy of a full-window texture in the same run, both warm
// (copies back to back) and as a frame finds the caches (a copy right after each frame). Frames that
// show the same level part as the one before copy the kept level picture; the DrawnAgain cases
// change a layer every frame, so every frame draws the level part again, cell by cell, into the
// view's own pixels.
#include <chrono>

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

// The large level at zoom 1/16, scrolled home, for the life of the object.
class TLargeLevelView {
 public:
  TLargeLevelView(zentrova::bench::THeadlessGame& game, int32_t side)
      : fGame(game), fShown(game.State().CurrentMap), fLoop(game.State()) {
    game.State().CurrentMap = LargeLevel(side);
    zentrova::SetZoom(game.State(), 0.0625);
    game.State().ScrollX = game.State().ScrollY = 0;
  }
  ~TLargeLevelView() { fGame.State().CurrentMap = fShown; }
  TLargeLevelView(const TLargeLevelView&) = delete;
  TLargeLevelView& operator=(const TLargeLevelView&) = delete;

  // One pass that draws a frame; drawnAgain changes the behaviour layer first, so that the level
  // part must be drawn again.
  void Frame(bool drawnAgain) {
    if (drawnAgain) fGame.input.Tap('4');  // the behaviour layer, on and off
    fGame.input.EndPass();
    fGame.State().RedrawNeeded = true;
    fLoop.Pass();
  }

 private:
  zentrova::bench::THeadlessGame& fGame;
  zentrova::MapPtr fShown;
  zentrova::TViewLoop fLoop;
};

void Frames(benchmark::State& state, bool drawnAgain) {
  zentrova::bench::THeadlessGame& game = TheGame();
  if (!game.started || !game.State().CurrentMap) {
    state.SkipWithError("shareware game data not found");
    return;
  }
  TLargeLevelView view(game, static_cast<int32_t>(state.range(0)));
  for (auto _ : state) view.Frame(drawnAgain);
}

void BM_WorstFrame(benchmark::State& state) {
  Frames(state, false);
}
BENCHMARK(BM_WorstFrame)->Arg(181)->Arg(256)->Unit(benchmark::kMillisecond);

void BM_WorstFrameDrawnAgain(benchmark::State& state) {
  Frames(state, true);
}
BENCHMARK(BM_WorstFrameDrawnAgain)->Arg(181)->Arg(256)->Unit(benchmark::kMillisecond);

// The baseline: a picture the size of the window, copied without blending or scaling.
class TFullWindowCopy {
 public:
  explicit TFullWindowCopy(zentrova::IGraphics& graphics)
      : fGraphics(graphics),
        fPicture(graphics.CreateImage(
            zentrova::TPixmap(graphics.Width(), graphics.Height(), zentrova::PixmapFormat::RGB24),
            graphics.Width(), graphics.Height(), 1)) {}
  // Puts the view's drawing state back afterwards.
  void Copy() {
    const zentrova::TDrawState view = fGraphics.State();
    fGraphics.SetState(
        zentrova::TDrawState{.viewportWidth = fGraphics.Width(), .viewportHeight = fGraphics.Height()});
    fGraphics.DrawImage(*fPicture, 0, 0, 0);
    fGraphics.SetState(view);
  }

 private:
  zentrova::IGraphics& fGraphics;
  zentrova::ImagePtr fPicture;
};

// Copies back to back, the picture and the window warm in the caches.
void BM_FullWindowCopy(benchmark::State& state) {
  zentrova::bench::THeadlessGame& game = TheGame();
  if (!game.started) {
    state.SkipWithError("shareware game data not found");
    return;
  }
  TFullWindowCopy copy(game.graphics);
  for (auto _ : state) copy.Copy();
}
BENCHMARK(BM_FullWindowCopy)->Unit(benchmark::kMillisecond);

// One copy right after each frame drawn again (the frame not timed), as a frame finds the caches.
void BM_FullWindowCopyAfterFrame(benchmark::State& state) {
  zentrova::bench::THeadlessGame& game = TheGame();
  if (!game.started || !game.State().CurrentMap) {
    state.SkipWithError("shareware game data not found");
    return;
  }
  TFullWindowCopy copy(game.graphics);
  TLargeLevelView view(game, 256);
  for (auto _ : state) {
    view.Frame(true);
    auto start = std::chrono::steady_clock::now();
    copy.Copy();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}
BENCHMARK(BM_FullWindowCopyAfterFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return zentrova::bench::RunWithRatios(
      argc, argv,
      {{"BM_WorstFrame/181", "BM_FullWindowCopy"},
       {"BM_WorstFrame/256", "BM_FullWindowCopy"},
       {"BM_WorstFrameDrawnAgain/181", "BM_FullWindowCopy"},
       {"BM_WorstFrameDrawnAgain/256", "BM_FullWindowCopy"},
       {"BM_WorstFrameDrawnAgain/181", "BM_FullWindowCopyAfterFrame/manual_time"},
       {"BM_WorstFrameDrawnAgain/256", "BM_FullWindowCopyAfterFrame/manual_time"}});
}
