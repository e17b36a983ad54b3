// export-level --all --combined of the shareware game's 19 levels (loading each level, drawing and
// writing its picture), against zlib compress of the same filtered rows in the same run: what the
// export costs on top of the compression it cannot avoid; and, against the same, the loading alone
// and the writing of the same files alone, which the baseline does not do. Then the peak
// memory of one level's export, zentrova-cli itself in fresh processes: a level of 181 x 181 cells
// against one of 16 x 16.
#include <filesystem>
#include <fstream>

#include "app/commands.hpp"
#include "headless_game.hpp"
#include "level/vorticon_map_writer.hpp"
#include "streams/safe_file.hpp"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

zentrova::bench::THeadlessGame& TheGame() {
  static zentrova::bench::THeadlessGame game("LEVEL01.CK1");
  return game;
}

// The names of the files that could not be written.
std::vector<std::string> ExportAll() {
  return zentrova::ExportLevels(TheGame().State(), {.Pictures = {.Combined = true}}, true, "pictures",
                                nullptr)
      .failed;
}

// The filtered rows of each written picture.
const std::vector<Bytes>& Rows() {
  static const std::vector<Bytes> rows = zentrova::bench::InflatedImageData(TheGame().folder / "pictures");
  return rows;
}

// A first export, which also leaves the pictures Rows reads.
bool HaveGame(benchmark::State& state) {
  static const bool exported =
      TheGame().started && fs::create_directory(TheGame().folder / "pictures") && ExportAll().empty();
  if (!exported) state.SkipWithError("the shareware game could not be loaded and exported");
  return exported;
}

void BM_ExportAllCombined(benchmark::State& state) {
  if (!HaveGame(state)) return;
  for (auto _ : state) benchmark::DoNotOptimize(ExportAll());
}
BENCHMARK(BM_ExportAllCombined)->Unit(benchmark::kMillisecond);

// The same levels loaded as the export loads them, with nothing drawn or written.
void BM_LoadLevelsOnly(benchmark::State& state) {
  if (!HaveGame(state)) return;
  for (auto _ : state) zentrova::ForEachExportedLevel(TheGame().State(), true, nullptr, [] { return true; });
}
BENCHMARK(BM_LoadLevelsOnly)->Unit(benchmark::kMillisecond);

// The written pictures as they are, written again as the export writes them (under a temporary name,
// then renamed over the old file), with nothing else.
void BM_WriteTheSameFilesOnly(benchmark::State& state) {
  if (!HaveGame(state)) return;
  static const std::vector<std::pair<std::string, Bytes>> files = [] {
    std::vector<std::pair<std::string, Bytes>> all;
    for (const auto& entry : fs::directory_iterator(TheGame().folder / "pictures")) {
      std::ifstream in(entry.path(), std::ios::binary);
      all.emplace_back(entry.path().filename().string(), Bytes{std::istreambuf_iterator<char>(in), {}});
    }
    return all;
  }();
  const fs::path folder = TheGame().folder / "written";
  fs::create_directories(folder);
  for (auto _ : state) {
    for (const auto& [name, bytes] : files) zentrova::WriteFileSafely((folder / name).string(), bytes);
  }
}
BENCHMARK(BM_WriteTheSameFilesOnly)->Unit(benchmark::kMillisecond);

void BM_ZlibCompressRows(benchmark::State& state) {
  if (!HaveGame(state)) return;
  Bytes out;
  for (auto _ : state) zentrova::bench::CompressEach(Rows(), out);
}
BENCHMARK(BM_ZlibCompressRows)->Unit(benchmark::kMillisecond);

// Peak memory of one level's export: the peak resident memory, as wait4 tells it, of
// zentrova-cli export-level LEVEL --combined, started by a fresh small process (this program started
// again), whose own peak it cannot be told below.
constexpr const char* PEAK_CHILD_FLAG = "--peak-of-export";

// A copy of the game whose LEVEL01 is a plain level of side x side cells, the shareware LEVEL01's
// cells over and over.
std::string GameWithLevelOfSide(const std::string& folder, uint16_t side) {
  const std::string game = folder + "/game" + std::to_string(side);
  std::filesystem::copy(std::filesystem::path(zentrova::bench::GameFile("LEVEL01.CK1")).parent_path(), game);
  const zentrova::MapPtr source = zentrova::ReadVorticonMap(zentrova::bench::GameFile("LEVEL01.CK1"), true);
  zentrova::TVorticonMap level;
  level.Width = level.Height = side;
  level.PlaneCount = 2;
  level.PlaneSize = static_cast<uint16_t>(2 * side * side);  // 181 x 181 cells fill the 16 bits
  level.PortW = source->PortW;
  level.PortH = source->PortH;
  level.Planes.resize(2);
  for (int plane = 0; plane < 2; ++plane) {
    for (int32_t y = 0; y < side; ++y) {
      for (int32_t x = 0; x < side; ++x)
        level.Planes[plane].push_back(source->Cell(plane, x % source->Width, y % source->Height));
    }
  }
  const std::string path = game + "/LEVEL01.CK1";
  zentrova::WriteFileSafely(path, [&](zentrova::TStream& out) {
    zentrova::WriteVorticonMap(out, level, zentrova::LevelFileForm::Plain);
  });
  return path;
}

// In the fresh process: runs zentrova-cli's export in folder and writes its peak and this process's
// own, in KiB, to the result file.
int RunPeakChild(const std::string& result, const std::string& folder, const std::string& level) {
#ifdef ZENTROVA_CLI_PATH
  if (chdir(folder.c_str()) != 0) return 1;
  rusage usage{};
  const bool done =
      zentrova::bench::RunProgram(ZENTROVA_CLI_PATH,
                                  {"zentrova-cli", "export-level", level, "--combined", "--out", "pictures",
                                   "--config", std::string(ZENTROVA_SOURCE_DIR) + "/Zentrova.ini"},
                                  true, &usage);
  std::ofstream(result) << (done ? usage.ru_maxrss : 0) << " " << zentrova::bench::OwnPeakKiB();
  return done ? 0 : 1;
#else
  return 1;
#endif
}

// The export's peak in KiB, 0 when it failed or cannot be told from the starting process's.
int64_t ExportPeakKiB(const std::string& folder, const std::string& level) {
  const std::string self = zentrova::bench::ThisProgram(), result = folder + "/peak.txt";
  if (!zentrova::bench::RunProgram(self, {self, PEAK_CHILD_FLAG, result, folder, level})) return 0;
  int64_t peak = 0, starter = 0;
  std::ifstream(result) >> peak >> starter;
  return peak > starter ? peak : 0;
}

void BM_PeakMemoryOfOneLevelsExport(benchmark::State& state) {
#ifndef ZENTROVA_CLI_PATH
  state.SkipWithError("built without zentrova-cli");
#else
  const zentrova::bench::TBenchFolder folder;
  const std::string large = GameWithLevelOfSide(folder.Path(), 181);
  const std::string small = GameWithLevelOfSide(folder.Path(), 16);
  int64_t largePeak = 0, smallPeak = 0;
  for (auto _ : state) {
    largePeak = ExportPeakKiB(folder.Path(), large);
    smallPeak = ExportPeakKiB(folder.Path(), small);
  }
  if (largePeak == 0 || smallPeak == 0) {
    state.SkipWithError("the exports did not run, or their peaks could not be told");
    return;
  }
  state.counters["peak_181x181_KiB"] = static_cast<double>(largePeak);
  state.counters["peak_16x16_KiB"] = static_cast<double>(smallPeak);
  state.counters["difference_KiB"] = static_cast<double>(largePeak - smallPeak);
#endif
}
BENCHMARK(BM_PeakMemoryOfOneLevelsExport)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == PEAK_CHILD_FLAG) return RunPeakChild(argv[2], argv[3], argv[4]);
  return zentrova::bench::RunWithRatios(argc, argv,
                                        {{"BM_ExportAllCombined", "BM_ZlibCompressRows"},
                                         {"BM_LoadLevelsOnly", "BM_ZlibCompressRows"},
                                         {"BM_WriteTheSameFilesOnly", "BM_ZlibCompressRows"}});
}
