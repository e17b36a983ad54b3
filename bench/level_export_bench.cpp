// export-level --all --combined of the shareware game's 19 levels (loading each level, drawing and
// writing its picture), against zlib compress of the same filtered rows in the same run: what the
// export costs on top of the compression it cannot avoid.
#include <zlib.h>

#include <filesystem>
#include <fstream>

#include "app/commands.hpp"
#include "headless_game.hpp"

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

// The filtered rows of each written picture: its image data inflated again.
const std::vector<Bytes>& Rows() {
  static const std::vector<Bytes> rows = [] {
    std::vector<Bytes> all;
    for (const auto& entry : fs::directory_iterator(TheGame().folder / "pictures")) {
      std::ifstream in(entry.path(), std::ios::binary);
      Bytes file{std::istreambuf_iterator<char>(in), {}};
      Bytes packed;
      int32_t width = 0, height = 0;
      for (size_t pos = 8; pos + 12 <= file.size();) {
        uint32_t length =
            uint32_t{file[pos]} << 24 | file[pos + 1] << 16 | file[pos + 2] << 8 | file[pos + 3];
        std::string type(file.begin() + static_cast<std::ptrdiff_t>(pos + 4),
                         file.begin() + static_cast<std::ptrdiff_t>(pos + 8));
        const uint8_t* body = file.data() + pos + 8;
        if (type == "IHDR") {
          width = body[0] << 24 | body[1] << 16 | body[2] << 8 | body[3];
          height = body[4] << 24 | body[5] << 16 | body[6] << 8 | body[7];
        }
        if (type == "IDAT") packed.insert(packed.end(), body, body + length);
        pos += 12 + length;
      }
      uLongf size = static_cast<uLongf>(width + 1) * height;
      Bytes raw(size);
      uncompress(raw.data(), &size, packed.data(), packed.size());
      all.push_back(raw);
    }
    return all;
  }();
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

void BM_ZlibCompressRows(benchmark::State& state) {
  if (!HaveGame(state)) return;
  Bytes out;
  for (auto _ : state) {
    for (const Bytes& rows : Rows()) {
      uLongf length = compressBound(rows.size());
      out.resize(length);
      benchmark::DoNotOptimize(compress(out.data(), &length, rows.data(), rows.size()));
    }
  }
}
BENCHMARK(BM_ZlibCompressRows)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return zentrova::bench::RunWithRatios(argc, argv, {{"BM_ExportAllCombined", "BM_ZlibCompressRows"}});
}
