// Writing the shareware game's whole tile column as a PNG, against zlib compress of the same pixel
// bytes in the same run: the PNG writer's own cost on top of the compression it cannot avoid.
#include <zlib.h>

#include "bench_support.hpp"
#include "graphics/latch_archive.hpp"
#include "graphics/palettes.hpp"
#include "image/png.hpp"
#include "streams/memory_stream.hpp"

namespace {

const zentrova::BitmapPtr& TileColumn() {
  static const zentrova::BitmapPtr tiles = [] {
    zentrova::TVorticonGraphicsReader reader;
    reader.SetPalette(*zentrova::EGAPalette());
    std::string game = zentrova::bench::GameFile("");
    reader.ReadAll(game, ".CK1");
    return reader.GetTileBM();
  }();
  return tiles;
}

bool HaveTiles(benchmark::State& state) {
  if (TileColumn() && TileColumn()->fHeight > 0) return true;
  state.SkipWithError("shareware game data not found");
  return false;
}

void BM_SavePNGTileColumn(benchmark::State& state) {
  if (!HaveTiles(state)) return;
  const zentrova::BitmapPtr& tiles = TileColumn();
  int64_t room = static_cast<int64_t>(compressBound(tiles->fPixels.size() + tiles->fHeight)) + 4096;
  for (auto _ : state) {
    auto out = zentrova::CreateMemoryStream(room);
    benchmark::DoNotOptimize(zentrova::SavePNG(tiles, out, false));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * tiles->fPixels.size()));
}
BENCHMARK(BM_SavePNGTileColumn);

// The rows as the PNG writer hands them to zlib: a filter byte before each.
void BM_ZlibCompressTileColumn(benchmark::State& state) {
  if (!HaveTiles(state)) return;
  const zentrova::BitmapPtr& tiles = TileColumn();
  std::vector<uint8_t> rows;
  for (int32_t y = 0; y < tiles->fHeight; ++y) {
    rows.push_back(0);
    rows.insert(rows.end(), tiles->fPixels.begin() + y * tiles->fWidth,
                tiles->fPixels.begin() + (y + 1) * tiles->fWidth);
  }
  std::vector<uint8_t> out(compressBound(rows.size()));
  for (auto _ : state) {
    uLongf length = out.size();
    benchmark::DoNotOptimize(compress(out.data(), &length, rows.data(), rows.size()));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * tiles->fPixels.size()));
}
BENCHMARK(BM_ZlibCompressTileColumn);

}  // namespace

int main(int argc, char** argv) {
  return zentrova::bench::RunWithRatios(argc, argv, {{"BM_SavePNGTileColumn", "BM_ZlibCompressTileColumn"}});
}
