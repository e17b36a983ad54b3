// Layout detection of a chunked archive against one Huffman expansion of every chunk, on a synthetic
// archive of 4000 chunks and on the shared real one; export-archive of the shared archive against
// decoding, compressing and writing the same files (with plain writes, and written unnamed and then
// linked, as the program must at least); and the peak memory of that export in a fresh process
// against the sum of the archive's expanded chunks. The closing lines give the ratios.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "base/log.hpp"
#include "bench_support.hpp"
#include "graphics/chunk_archive.hpp"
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

// The shared real archive, its graphics file read into memory (as Init keeps it), so that the
// baselines expand chunks without the file's reads; null without the files.
std::string SharedArchiveDir() {
  return std::string(ZENTROVA_SOURCE_DIR) + "/../shared/games/kdreams";
}

std::shared_ptr<zentrova::TEGAGraphReader> OpenSharedArchive() {
  const std::string dir = SharedArchiveDir();
  if (!std::filesystem::exists(dir + "/EGAHEAD.KDR")) return nullptr;
  auto reader = std::make_shared<zentrova::TEGAGraphReader>();
  reader->dict = zentrova::ReadHuffDictionary(dir + "/EGADICT.KDR");
  std::ifstream graph(dir + "/KDREAMS.EGA", std::ios::binary);
  reader->in = std::make_shared<zentrova::TMemoryStream>(std::make_shared<std::vector<uint8_t>>(
      std::istreambuf_iterator<char>(graph), std::istreambuf_iterator<char>()));
  reader->head = zentrova::ReadEGAHEAD(dir + "/EGAHEAD.KDR", 0, reader->in->Size());
  return reader;
}

bool HaveSharedArchive(benchmark::State& state) {
  if (OpenSharedArchive()) return true;
  state.SkipWithError("the shared chunked archive is not present");
  return false;
}

// What export-archive does once the files are open: the layout detected (or checked, where it is
// given as with --gfxinfo), everything exported and the log written into the folder.
void ExportSharedArchive(const std::string& folder, zentrova::GraphicsInfoPtr layout = nullptr) {
  auto reader = OpenSharedArchive();
  zentrova::TLogFile log(folder + "/log.txt");
  zentrova::TScopedLogRedirect toFolder(log);
  reader->info = std::move(layout);
  reader->Init(0, 1, 2);
  reader->ExportAll(folder);
}

// The layout the export finds, for the baselines.
const zentrova::TGraphicsInfo& SharedLayout() {
  static const zentrova::TGraphicsInfo layout = [] {
    zentrova::testing::TempDir dir;
    zentrova::TLogFile log(dir.File("log.txt"));
    zentrova::TScopedLogRedirect quiet(log);
    auto reader = OpenSharedArchive();
    reader->Init(0, 1, 2);
    return *reader->info;
  }();
  return layout;
}

// Every chunk of the archive expanded once into memory: tiles by the sizes of their kind, the others
// by their length prefix.
int64_t ExpandEverySharedChunk(zentrova::TEGAGraphReader& reader) {
  const zentrova::TGraphicsInfo& info = SharedLayout();
  struct TTiles {
    int64_t first, chunks, size;
  };
  const TTiles tiles[] = {
      {info.Tile8Start, info.Tile8Count ? 1 : 0, int64_t{info.Tile8Count} * reader.T8S},
      {info.Tile8MStart, info.Tile8MCount ? 1 : 0, int64_t{info.Tile8MCount} * reader.T8MS},
      {info.Tile16Start, info.Tile16Count, reader.T16S},
      {info.Tile16MStart, info.Tile16MCount, reader.T16MS},
      {info.Tile32Start, info.Tile32Count, reader.T32S},
      {info.Tile32MStart, info.Tile32MCount, reader.T32MS}};
  int64_t expanded = 0;
  for (int64_t i = 0; i < reader.head->EntryCount - 1; ++i) {
    const TTiles* kind = std::find_if(std::begin(tiles), std::end(tiles), [i](const TTiles& t) {
      return i >= t.first && i < t.first + t.chunks;
    });
    expanded += static_cast<int64_t>(kind != std::end(tiles) ? reader.ExpandTileChunk(i, kind->size).size()
                                                             : reader.ExpandNormalChunk(i, INT64_MAX).size());
  }
  return expanded;
}

void BM_InitDetectingTheSharedArchiveLayout(benchmark::State& state) {
  if (!HaveSharedArchive(state)) return;
  zentrova::testing::TempDir dir;
  zentrova::TLogFile log(dir.File("log.txt"));
  zentrova::TScopedLogRedirect quiet(log);
  for (auto _ : state) {
    auto reader = OpenSharedArchive();
    reader->Init(0, 1, 2);
    benchmark::DoNotOptimize(reader->SpriteCount);
  }
}
BENCHMARK(BM_InitDetectingTheSharedArchiveLayout)->Unit(benchmark::kMillisecond);

void BM_ExpandEverySharedChunkOnce(benchmark::State& state) {
  if (!HaveSharedArchive(state)) return;
  for (auto _ : state) {
    auto reader = OpenSharedArchive();
    benchmark::DoNotOptimize(ExpandEverySharedChunk(*reader));
  }
}
BENCHMARK(BM_ExpandEverySharedChunkOnce)->Unit(benchmark::kMillisecond);

// An empty folder for each iteration, as a person exports into a folder of their choosing: files
// replaced cost the file system more than new ones. Emptying it is not timed.
class TFreshFolder {
 public:
  void Empty(benchmark::State& state) {
    state.PauseTiming();
    std::filesystem::remove_all(fFolder);
    std::filesystem::create_directory(fFolder);
    state.ResumeTiming();
  }
  const std::string& Path() const { return fFolder; }

 private:
  zentrova::testing::TempDir fParent;
  std::string fFolder = fParent.File("out");
};

void BM_ExportSharedArchive(benchmark::State& state) {
  if (!HaveSharedArchive(state)) return;
  TFreshFolder out;
  for (auto _ : state) {
    out.Empty(state);
    ExportSharedArchive(out.Path());
  }
}
BENCHMARK(BM_ExportSharedArchive)->Unit(benchmark::kMillisecond);

void BM_ExportSharedArchiveWithItsLayout(benchmark::State& state) {
  if (!HaveSharedArchive(state)) return;
  TFreshFolder out;
  for (auto _ : state) {
    out.Empty(state);
    ExportSharedArchive(out.Path(), std::make_shared<zentrova::TGraphicsInfo>(SharedLayout()));
  }
}
BENCHMARK(BM_ExportSharedArchiveWithItsLayout)->Unit(benchmark::kMillisecond);

// The files an export writes, and the filtered rows of its pictures.
struct TWrittenFile {
  std::string name;
  std::vector<uint8_t> bytes, rows;
};

const std::vector<TWrittenFile>& SharedArchiveFiles() {
  static const std::vector<TWrittenFile> files = [] {
    zentrova::testing::TempDir out;
    ExportSharedArchive(out.Path());
    std::vector<TWrittenFile> all;
    for (const auto& entry : std::filesystem::directory_iterator(out.Path())) {
      std::ifstream in(entry.path(), std::ios::binary);
      TWrittenFile file{entry.path().filename().string(), {std::istreambuf_iterator<char>(in), {}}, {}};
      if (file.name.ends_with(".PNG")) file.rows = zentrova::bench::PngRows(file.bytes);
      all.push_back(std::move(file));
    }
    return all;
  }();
  return files;
}

// A file written with plain writes under its name, as the baseline writes.
void WritePlainly(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A file written as the program's safe writer must at least: into a file without a name in the
// folder, which is then linked under its name (whole, or not there at all). Nothing else it does (the
// checks of what the name holds, falling back to a temporary name) is here.
void WriteUnnamedThenLink(const std::string& path, const std::vector<uint8_t>& bytes) {
  const int fd =
      open(std::filesystem::path(path).parent_path().c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) return;
  if (write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size())) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW);
  }
  close(fd);
}

// The baseline of the export: the same chunks decoded, the same rows compressed (zlib's compress, as
// the PNG writer does) and the same files written with writeFile, with nothing else.
template <void (*writeFile)(const std::string&, const std::vector<uint8_t>&)>
void BM_DecodeCompressAndWriteTheSameFiles(benchmark::State& state) {
  if (!HaveSharedArchive(state)) return;
  const std::vector<TWrittenFile>& files = SharedArchiveFiles();
  TFreshFolder out;
  for (auto _ : state) {
    out.Empty(state);
    auto reader = OpenSharedArchive();
    benchmark::DoNotOptimize(ExpandEverySharedChunk(*reader));
    for (const TWrittenFile& file : files) {
      if (!file.rows.empty()) {
        std::vector<uint8_t> packed(compressBound(file.rows.size()));
        uLongf length = packed.size();
        benchmark::DoNotOptimize(compress(packed.data(), &length, file.rows.data(), file.rows.size()));
      }
      writeFile(out.Path() + "/" + file.name, file.bytes);
    }
  }
  state.counters["files"] = static_cast<double>(files.size());
}
BENCHMARK(BM_DecodeCompressAndWriteTheSameFiles<WritePlainly>)
    ->Name("BM_DecodeCompressAndWriteTheSameFiles")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeCompressAndWriteTheSameFiles<WriteUnnamedThenLink>)
    ->Name("BM_DecodeCompressAndLinkTheSameFiles")
    ->Unit(benchmark::kMillisecond);

// Peak resident memory of a fresh process (this program started again) that exports the shared
// archive, above that of a fresh one that only opens its files, against the sum of the archive's
// expanded chunks. Each process reads its own high-water mark: the one wait4 reports starts from the
// parent's at the exec.
constexpr const char* CHILD_FLAG = "--shared-archive-child";

std::string PeakFile(const std::string& folder, const std::string& work) {
  return folder + "/peak " + work + ".txt";
}

int RunChild(const std::string& work, const std::string& folder) {
  if (work == "export") {
    ExportSharedArchive(folder);
  } else {
    benchmark::DoNotOptimize(OpenSharedArchive());
  }
  std::ofstream(PeakFile(folder, work)) << zentrova::bench::OwnPeakKiB();
  return 0;
}

int64_t FreshProcessPeakKiB(const std::string& work, const std::string& folder) {
  const std::string self = zentrova::bench::ThisProgram();
  if (!zentrova::bench::RunProgram(self, {self, CHILD_FLAG, work, folder})) return 0;
  int64_t peak = 0;
  std::ifstream(PeakFile(folder, work)) >> peak;
  return peak;
}

void BM_ExportSharedArchivePeakMemory(benchmark::State& state) {
  if (!HaveSharedArchive(state)) return;
  zentrova::testing::TempDir out;
  int64_t expandedBytes = 0;
  {
    zentrova::TLogFile log(out.File("detect.txt"));
    zentrova::TScopedLogRedirect quiet(log);
    auto reader = OpenSharedArchive();
    reader->Init(0, 1, 2);
    const zentrova::TGraphicsInfo& info = *reader->info;
    for (int64_t i = 0; i < reader->head->EntryCount - 1; ++i) {
      if (!reader->IsSparse(i) && reader->CheckChunk(i, -1, false)) expandedBytes += reader->ChunkLength(i);
    }
    expandedBytes += int64_t{info.Tile8Count} * reader->T8S + int64_t{info.Tile8MCount} * reader->T8MS;
    for (int64_t i = 0; i < info.Tile16Count; ++i)
      expandedBytes += reader->TileExists(zentrova::TILE16, i) ? reader->T16S : 0;
    for (int64_t i = 0; i < info.Tile16MCount; ++i)
      expandedBytes += reader->TileExists(zentrova::TILE16M, i) ? reader->T16MS : 0;
  }
  int64_t idle = 0, peak = 0;
  for (auto _ : state) {
    idle = FreshProcessPeakKiB("open", out.Path());
    peak = FreshProcessPeakKiB("export", out.Path());
  }
  if (idle == 0 || peak == 0) {
    state.SkipWithError("the fresh processes did not run");
    return;
  }
  state.counters["expanded_KiB"] = static_cast<double>(expandedBytes) / 1024;
  state.counters["peak_above_idle_KiB"] = static_cast<double>(peak - idle);
  state.counters["peak_per_expanded"] =
      static_cast<double>(peak - idle) * 1024 / static_cast<double>(expandedBytes);
}
BENCHMARK(BM_ExportSharedArchivePeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == CHILD_FLAG) return RunChild(argv[2], argv[3]);
  return zentrova::bench::RunWithRatios(
      argc, argv,
      {{"BM_InitDetectingTheLayout", "BM_ExpandEveryChunkOnce"},
       {"BM_InitDetectingTheSharedArchiveLayout", "BM_ExpandEverySharedChunkOnce"},
       {"BM_ExportSharedArchive", "BM_DecodeCompressAndWriteTheSameFiles"},
       {"BM_ExportSharedArchiveWithItsLayout", "BM_DecodeCompressAndWriteTheSameFiles"},
       {"BM_ExportSharedArchive", "BM_DecodeCompressAndLinkTheSameFiles"},
       {"BM_ExportSharedArchiveWithItsLayout", "BM_DecodeCompressAndLinkTheSameFiles"}});
}
