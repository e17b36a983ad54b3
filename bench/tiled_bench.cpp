// Levels as Tiled maps, on the shareware game: export-tiled --all of the 19 levels (each level loaded,
// its map made, the shared tilesets once, all written) against export-level --all --combined in the
// same run; and import-tiled of the largest level (map and tilesets read, the level made and written)
// against reading that map with the XML library alone, with the writing of the level file alone beside
// it.
#include <filesystem>
#include <pugixml.hpp>

#include "app/commands.hpp"
#include "app/tiled_map_export.hpp"
#include "headless_game.hpp"
#include "level/vorticon_map_writer.hpp"
#include "streams/memory_stream.hpp"
#include "streams/safe_file.hpp"
#include "tiled/level_tiled_import.hpp"

namespace {

namespace fs = std::filesystem;

constexpr const char* LARGEST_LEVEL = "maps/LEVEL13.tmx";  // 128 x 77 cells

zentrova::bench::THeadlessGame& TheGame() {
  static zentrova::bench::THeadlessGame game("LEVEL01.CK1");
  return game;
}

size_t ExportTiledAll() {
  zentrova::TTiledFiles files =
      zentrova::MakeTiledMaps(TheGame().State(), true, zentrova::TLayerEncoding::Csv, nullptr);
  return zentrova::WriteTiledFiles(files, "maps").written.size();
}

// A first export, which also leaves the maps the import reads.
bool HaveGame(benchmark::State& state) {
  static const bool exported = TheGame().started && fs::create_directory("maps") && ExportTiledAll() > 0 &&
                               fs::create_directory("pictures");
  if (!exported) state.SkipWithError("the shareware game could not be loaded and exported");
  return exported;
}

void BM_ExportTiledAll(benchmark::State& state) {
  if (!HaveGame(state)) return;
  for (auto _ : state) benchmark::DoNotOptimize(ExportTiledAll());
}
BENCHMARK(BM_ExportTiledAll)->Unit(benchmark::kMillisecond);

void BM_ExportLevelAllCombined(benchmark::State& state) {
  if (!HaveGame(state)) return;
  for (auto _ : state) {
    benchmark::DoNotOptimize(zentrova::ExportLevels(TheGame().State(), {.Pictures = {.Combined = true}}, true,
                                                    "pictures", nullptr));
  }
}
BENCHMARK(BM_ExportLevelAllCombined)->Unit(benchmark::kMillisecond);

void BM_ImportTiledLargest(benchmark::State& state) {
  if (!HaveGame(state)) return;
  for (auto _ : state) {
    const zentrova::TVorticonMap level = zentrova::ImportTiledLevel(LARGEST_LEVEL);
    zentrova::WriteImportedLevel(level, LARGEST_LEVEL, "LEVEL13.CK1");
  }
}
BENCHMARK(BM_ImportTiledLargest)->Unit(benchmark::kMicrosecond);

// The same without the file: the level written into memory, so the file system's share is seen.
void BM_ImportTiledLargestIntoMemory(benchmark::State& state) {
  if (!HaveGame(state)) return;
  for (auto _ : state) {
    const zentrova::TVorticonMap level = zentrova::ImportTiledLevel(LARGEST_LEVEL);
    zentrova::TDynamicMemoryStream out;
    zentrova::WriteVorticonMap(out, level);
    benchmark::DoNotOptimize(out.Size());
  }
}
BENCHMARK(BM_ImportTiledLargestIntoMemory)->Unit(benchmark::kMicrosecond);

// The level file of the first benchmark written again as the import writes it, alone: the safe
// writer's temporary file, the backup kept and the rename are the file system's share of the import.
void BM_WriteLevelFileSafely(benchmark::State& state) {
  if (!HaveGame(state)) return;
  zentrova::TDynamicMemoryStream level;
  zentrova::WriteVorticonMap(level, zentrova::ImportTiledLevel(LARGEST_LEVEL));
  std::vector<uint8_t> bytes(static_cast<size_t>(level.Size()));
  level.Seek(0);
  level.ReadBytes(bytes.data(), level.Size());
  for (auto _ : state) zentrova::WriteFileSafely("LEVEL13.CK1", bytes, zentrova::TBackup::KeepOldest);
}
BENCHMARK(BM_WriteLevelFileSafely)->Unit(benchmark::kMicrosecond);

void BM_ReadTmxWithPugixml(benchmark::State& state) {
  if (!HaveGame(state)) return;
  for (auto _ : state) {
    pugi::xml_document document;
    benchmark::DoNotOptimize(document.load_file(LARGEST_LEVEL));
  }
}
BENCHMARK(BM_ReadTmxWithPugixml)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return zentrova::bench::RunWithRatios(argc, argv,
                                        {{"BM_ExportTiledAll", "BM_ExportLevelAllCombined"},
                                         {"BM_ImportTiledLargest", "BM_ReadTmxWithPugixml"},
                                         {"BM_ImportTiledLargestIntoMemory", "BM_ReadTmxWithPugixml"},
                                         {"BM_WriteLevelFileSafely", "BM_ReadTmxWithPugixml"}});
}
