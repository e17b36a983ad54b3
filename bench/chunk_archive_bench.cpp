// Layout detection of a chunked archive of 4000 chunks against one Huffman expansion of every chunk,
// in one run (the closing lines give the ratio); and the peak memory of exporting the shared archive
// against the sum of its expanded chunks.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "base/log.hpp"
#include "bench_support.hpp"
#include "graphics/chunk_archive.hpp"
#include "streams/file_stream.hpp"
#include "streams/memory_stream.hpp"
#include "support/chunk_archive_builder.hpp"
#include "support/temp_dir.hpp"

namespace {

using zentrova::testing::Bytes;
namespace t = zentrova::testing;

// Pixels with structure, so that the code has words of many lengths.
Bytes Pixels(int32_t count, uint32_t seed) {
  Bytes pixels(static_cast<size_t>(count));
  for (size_t i = 0; i < pixels.size(); ++i) {
    // Unsigned arithmetic wraps at 32 bits, so one seed gives the same pixels on each run and the
    // archive does not vary between runs.
    seed = seed * 1103515245u + 12345u;
    // Every fifth pixel is noise from the seed's upper bits; the others follow a ramp that rises
    // every 16 pixels, plus 0 to 2. With i = 33 and seed % 3 = 1 the value is 33 / 16 + 1 = 3.
    // Values stay below 16, so four bit planes hold them.
    pixels[i] = static_cast<uint8_t>(i % 5 == 0 ? (seed >> 16) % 16 : (i / 16 + seed % 3) % 16);
  }
  return pixels;
}

// 100 pictures, 10 masked pictures, 200 sprites, a font, 3000 tiles and 686 masked tiles: 4000 chunks.
const t::ChunkArchive& Archive() {
  // Built once, on the first call, and shared by both timing benchmarks. The order of the calls
  // fixes the chunk numbers: tables 0 to 2, font 3, pictures 4 to 103, masked pictures 104 to 113,
  // sprites 114 to 313, the 8 x 8 tile chunks 314 and 315, then the 16 x 16 tiles.
  // BM_ExpandEveryChunkOnce relies on these numbers.
  static const t::ChunkArchive archive = [] {
    t::ChunkArchiveBuilder b;
    // Widths in the tables count 8 pixels each, so {4, 32} describes the 32 x 32 images added
    // below; table and images must change together.
    b.Add(t::PictureTable(std::vector<std::pair<uint16_t, uint16_t>>(100, {4, 32})));
    b.Add(t::PictureTable(std::vector<std::pair<uint16_t, uint16_t>>(10, {2, 16})));
    b.Add(t::SpriteTable(std::vector<std::pair<uint16_t, uint16_t>>(200, {2, 16})));
    std::vector<t::Glyph> glyphs;
    for (int g = 32; g < 128; ++g) glyphs.push_back({g, 8, Bytes(8, static_cast<uint8_t>(g))});
    b.Add(t::FontChunk(8, glyphs));
    for (uint32_t i = 0; i < 100; ++i) b.Add(t::EgaPlanes(Pixels(32 * 32, i), 32, 32, false));
    for (uint32_t i = 0; i < 10; ++i) b.Add(t::EgaPlanes(Pixels(16 * 16, i), 16, 16, true));
    for (uint32_t i = 0; i < 200; ++i) b.Add(t::EgaPlanes(Pixels(16 * 16, i + 7), 16, 16, true));
    b.AddTile(t::EgaPlanes(Pixels(8 * 8 * 100, 1), 8, 8 * 100, false));
    b.AddTile(t::EgaPlanes(Pixels(8 * 8 * 50, 2), 8, 8 * 50, true));
    // The bound is the running chunk count, not i, so this fills up to chunk 3313 whatever was
    // added before and leaves room for the 686 masked tiles.
    for (uint32_t i = 0; b.Count() < 4000 - 686; ++i) b.AddTile(t::EgaPlanes(Pixels(256, i), 16, 16, false));
    for (uint32_t i = 0; b.Count() < 4000; ++i) b.AddTile(t::EgaPlanes(Pixels(256, i + 3), 16, 16, true));
    return b.Build();
  }();
  return archive;
}

void BM_InitDetectingTheLayout(benchmark::State& state) {
  zentrova::testing::TempDir dir;
  zentrova::TLogFile log(dir.File("log.txt"));
  zentrova::TScopedLogRedirect quiet(log);
  for (auto _ : state) {
    // A new reader for each pass, so the time covers opening the archive as well as Init.
    auto reader = t::OpenChunkArchive(Archive(), nullptr);
    reader->Init(0, 1, 2);
    benchmark::DoNotOptimize(reader->SpriteCount);
  }
}
BENCHMARK(BM_InitDetectingTheLayout)->Unit(benchmark::kMillisecond);

// The baseline: every chunk expanded once into memory, as the export does, prefixed ones by their
// prefix, tiles by their size.
void BM_ExpandEveryChunkOnce(benchmark::State& state) {
  auto reader = t::OpenChunkArchive(Archive(), nullptr);
  const int64_t chunks = reader->head->EntryCount - 1;
  for (auto _ : state) {
    int64_t expanded = 0;
    for (int64_t i = 0; i < chunks; ++i) {
      // Sizes for the tile chunks, which must agree with Archive(): an 8 x 8 tile takes 8 bytes in
      // each of 4 planes, 32 in all, or 40 with a mask plane; a 16 x 16 tile takes 128 or 160.
      // Below chunk 314 the value is not used.
      const int64_t size = i == 314 ? 32 * 100 : i == 315 ? 40 * 50 : i < 4000 - 686 ? 128 : 160;
      expanded += static_cast<int64_t>(i < 314 ? reader->ExpandNormalChunk(i, INT64_MAX).size()
                                               : reader->ExpandTileChunk(i, size).size());
    }
    benchmark::DoNotOptimize(expanded);
  }
}
BENCHMARK(BM_ExpandEveryChunkOnce)->Unit(benchmark::kMillisecond);

// Peak resident memory of a child that exports the shared archive, above that of a child that only
// reads the files, against the sum of the archive's expanded chunks.
int64_t ChildPeakKiB(bool work, const std::string& dir, const std::string& out) {
  const pid_t child = fork();
  if (child == 0) {
    auto reader = std::make_shared<zentrova::TEGAGraphReader>();
    reader->dict = zentrova::ReadHuffDictionary(dir + "/EGADICT.KDR");
    reader->in = zentrova::TFileStream::Open(dir + "/KDREAMS.EGA", zentrova::OpenMode::Read);
    reader->head = zentrova::ReadEGAHEAD(dir + "/EGAHEAD.KDR", 0, reader->in->Size());
    if (work) {
      zentrova::TLogFile log(out + "/log.txt");
      zentrova::TScopedLogRedirect toFolder(log);
      reader->Init(0, 1, 2);
      reader->ExportAll(out);
    }
    // Leaves without running exit handlers or flushing stdio buffers copied from the parent, which
    // could otherwise print the parent's pending output twice.
    _exit(0);
  }
  int status = 0;
  rusage usage{};
  // Reports the usage of this one child, so the idle and the working run do not mix; Linux gives
  // ru_maxrss in KiB.
  wait4(child, &status, 0, &usage);
  return usage.ru_maxrss;
}

void BM_ExportSharedArchivePeakMemory(benchmark::State& state) {
  const std::string dir = std::string(ZENTROVA_SOURCE_DIR) + "/../shared/games/kdreams";
  if (!std::filesystem::exists(dir + "/EGAHEAD.KDR")) {
    state.SkipWithError("the shared chunked archive is not present");
    return;
  }
  zentrova::testing::TempDir out;
  int64_t expandedBytes = 0;
  {
    // The enclosing block destroys the reader and the log redirect before the children are forked,
    // so they do not start with them.
    zentrova::TLogFile log(out.File("detect.txt"));
    zentrova::TScopedLogRedirect quiet(log);
    auto reader = std::make_shared<zentrova::TEGAGraphReader>();
    reader->dict = zentrova::ReadHuffDictionary(dir + "/EGADICT.KDR");
    reader->in = zentrova::TFileStream::Open(dir + "/KDREAMS.EGA", zentrova::OpenMode::Read);
    reader->head = zentrova::ReadEGAHEAD(dir + "/EGAHEAD.KDR", 0, reader->in->Size());
    reader->Init(0, 1, 2);
    const zentrova::TGraphicsInfo& info = *reader->info;
    for (int64_t i = 0; i < reader->head->EntryCount - 1; ++i) {
      if (!reader->IsSparse(i) && reader->CheckChunk(i, -1, false)) expandedBytes += reader->ChunkLength(i);
    }
    // The 8 x 8 tiles are counted whole, while each 16 x 16 tile below adds its size only if it
    // exists. Widening to 64 bits comes before the multiplication.
    expandedBytes += int64_t{info.Tile8Count} * reader->T8S + int64_t{info.Tile8MCount} * reader->T8MS;
    for (int64_t i = 0; i < info.Tile16Count; ++i)
      expandedBytes += reader->TileExists(zentrova::TILE16, i) ? reader->T16S : 0;
    for (int64_t i = 0; i < info.Tile16MCount; ++i)
      expandedBytes += reader->TileExists(zentrova::TILE16M, i) ? reader->T16MS : 0;
  }
  int64_t idle = 0, peak = 0;
  for (auto _ : state) {
    idle = ChildPeakKiB(false, dir, out.Path());
    peak = ChildPeakKiB(true, dir, out.Path());
  }
  state.counters["expanded_KiB"] = static_cast<double>(expandedBytes) / 1024;
  state.counters["peak_above_idle_KiB"] = static_cast<double>(peak - idle);
  // The difference is in KiB, so it is turned into bytes first: 512 KiB above idle for 1048576
  // expanded bytes gives 0.5.
  state.counters["peak_per_expanded"] =
      static_cast<double>(peak - idle) * 1024 / static_cast<double>(expandedBytes);
}
// One pass is enough, since the result is in the counters and not in the time.
BENCHMARK(BM_ExportSharedArchivePeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  return zentrova::bench::RunWithRatios(argc, argv,
                                        {{"BM_InitDetectingTheLayout", "BM_ExpandEveryChunkOnce"}});
}
