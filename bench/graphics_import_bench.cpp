// The unchanged import of the shareware game's graphics (every exported PNG read back and compared,
// the three archive files coded and written) against the export of the same graphics, in one run;
// both start from the archive as read and write real files.

#include "bench_support.hpp"
#include "graphics/latch_archive.hpp"
#include "graphics/latch_archive_import.hpp"
#include "graphics/palettes.hpp"

namespace {

const zentrova::TVorticonGraphicsReader& Archive() {
  static const zentrova::TVorticonGraphicsReader archive = [] {
    zentrova::TVorticonGraphicsReader reader;
    reader.SetPalette(*zentrova::EGAPalette());
    reader.ReadAll(zentrova::bench::GameFile(""), ".CK1");
    return reader;
  }();
  return archive;
}

bool HaveGame(benchmark::State& state) {
  if (Archive().NumTiles > 0) return true;
  state.SkipWithError("shareware game data not found");
  return false;
}

void BM_ExportGraphics(benchmark::State& state) {
  if (!HaveGame(state)) return;
  zentrova::bench::TBenchFolder folder;
  zentrova::TVorticonGraphicsReader archive = Archive();
  for (auto _ : state) archive.ExportAll(folder.Path());
}
BENCHMARK(BM_ExportGraphics)->Unit(benchmark::kMillisecond);

void BM_ImportUnchangedGraphics(benchmark::State& state) {
  if (!HaveGame(state)) return;
  zentrova::bench::TBenchFolder exported, out;
  zentrova::TVorticonGraphicsReader(Archive()).ExportAll(exported.Path());
  for (auto _ : state) {
    zentrova::TVorticonGraphicsReader archive = Archive();
    benchmark::DoNotOptimize(
        zentrova::ImportLatchGraphics(archive, exported.Path(), out.Path() + "/", ".CK1", false));
  }
}
BENCHMARK(BM_ImportUnchangedGraphics)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return zentrova::bench::RunWithRatios(argc, argv, {{"BM_ImportUnchangedGraphics", "BM_ExportGraphics"}});
}
