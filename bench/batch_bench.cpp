// The batch tools on the shareware game's 19 levels, each against its baseline in the same run:
// find --all and stats --all against loading the levels alone (the level road they take), and the
// export of every combined picture at three times its size against zlib compress of the same
// enlarged rows.
#include <filesystem>

#include "app/commands.hpp"
#include "app/level_finder.hpp"
#include "app/level_stats.hpp"
#include "headless_game.hpp"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

zentrova::bench::THeadlessGame& TheGame() {
  static zentrova::bench::THeadlessGame game("LEVEL01.CK1");
  return game;
}

bool HaveGame(benchmark::State& state) {
  if (!TheGame().started) state.SkipWithError("the shareware game could not be loaded");
  return TheGame().started;
}

void BM_LoadEveryLevel(benchmark::State& state) {
  if (!HaveGame(state)) return;
  for (auto _ : state) {
    int32_t levels = 0;
    zentrova::ForEveryLevel(TheGame().State(), [&] {
      ++levels;
      return true;
    });
    benchmark::DoNotOptimize(levels);
  }
}
BENCHMARK(BM_LoadEveryLevel)->Unit(benchmark::kMillisecond);

// The background tile of most levels: tens of thousands of cells found.
void BM_FindInEveryLevel(benchmark::State& state) {
  if (!HaveGame(state)) return;
  for (auto _ : state) {
    std::vector<zentrova::TFoundCell> found;
    zentrova::FindInLevels(TheGame().State(), zentrova::TILE_PLANE, zentrova::TValueRange{143, 143}, true,
                           [&](const zentrova::TFoundCell& cell) { found.push_back(cell); });
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_FindInEveryLevel)->Unit(benchmark::kMillisecond);

void BM_StatsOfEveryLevel(benchmark::State& state) {
  if (!HaveGame(state)) return;
  for (auto _ : state) benchmark::DoNotOptimize(zentrova::CountInLevels(TheGame().State(), true));
}
BENCHMARK(BM_StatsOfEveryLevel)->Unit(benchmark::kMillisecond);

// The names of the files that could not be written.
std::vector<std::string> ExportScaled() {
  return zentrova::ExportLevels(TheGame().State(), {.Pictures = {.Combined = true, .Scale = 3}}, true,
                                "scaled", nullptr)
      .failed;
}

// A first export, which also leaves the pictures Rows reads.
bool HaveScaledPictures(benchmark::State& state) {
  static const bool exported =
      TheGame().started && fs::create_directory(TheGame().folder / "scaled") && ExportScaled().empty();
  if (!exported) state.SkipWithError("the shareware game could not be loaded and exported");
  return exported;
}

// The filtered rows of each enlarged picture.
const std::vector<Bytes>& Rows() {
  static const std::vector<Bytes> rows = zentrova::bench::InflatedImageData(TheGame().folder / "scaled");
  return rows;
}

void BM_ExportEveryLevelAtScaleThree(benchmark::State& state) {
  if (!HaveScaledPictures(state)) return;
  for (auto _ : state) benchmark::DoNotOptimize(ExportScaled());
}
BENCHMARK(BM_ExportEveryLevelAtScaleThree)->Unit(benchmark::kMillisecond);

void BM_ZlibCompressScaledRows(benchmark::State& state) {
  if (!HaveScaledPictures(state)) return;
  Bytes out;
  for (auto _ : state) zentrova::bench::CompressEach(Rows(), out);
}
BENCHMARK(BM_ZlibCompressScaledRows)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return zentrova::bench::RunWithRatios(argc, argv,
                                        {{"BM_FindInEveryLevel", "BM_LoadEveryLevel"},
                                         {"BM_StatsOfEveryLevel", "BM_LoadEveryLevel"},
                                         {"BM_ExportEveryLevelAtScaleThree", "BM_ZlibCompressScaledRows"}});
}
