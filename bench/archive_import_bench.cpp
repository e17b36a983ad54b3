// The shared chunked archive: its unchanged import (every exported file read back and compared,
// the three files written) against its export, and Huffman coding of all its chunks with its own
// dictionary against zlib compress of the same bytes, in one run.
#include <zlib.h>

#include "base/user_channel.hpp"
#include "bench_support.hpp"
#include "codecs/huffman.hpp"
#include "codecs/huffman_encoder.hpp"
#include "graphics/chunk_archive.hpp"
#include "graphics/chunk_archive_import.hpp"
#include "graphics/chunk_head.hpp"
#include "streams/memory_stream.hpp"

namespace {

using Bytes = std::vector<uint8_t>;

// GameFile puts its folder and a slash before the name, so the path climbs out of the game's
// folder into its sibling: ".../keen1/../kdreams/EGADICT.KDR". With ZENTROVA_GAMEDATA set, kdreams
// has to lie beside the folder it names.
std::string ArchiveFile(const std::string& name) {
  return zentrova::bench::GameFile("../kdreams/" + name);
}

// Read once, at the first call. A file that cannot be opened comes back as an empty vector, not an
// error, which is why HaveArchive looks at the size of graphics.
const zentrova::TChunkArchiveFiles& Files() {
  static const zentrova::TChunkArchiveFiles files{zentrova::bench::ReadGameFile("../kdreams/EGAHEAD.KDR"),
                                                  zentrova::bench::ReadGameFile("../kdreams/EGADICT.KDR"),
                                                  zentrova::bench::ReadGameFile("../kdreams/KDREAMS.EGA")};
  return files;
}

// A reader of the archive with its layout detected, as export-archive sets it up.
std::shared_ptr<zentrova::TEGAGraphReader> Reader() {
  // Static because the reader keeps being used after this function returns, while it was handed
  // only a pointer.
  static zentrova::TNobodyThere quiet;  // detection asks nothing of a sound archive
  auto reader = std::make_shared<zentrova::TEGAGraphReader>();
  reader->SetUserChannel(&quiet);
  reader->dict = zentrova::ReadHuffDictionary(ArchiveFile("EGADICT.KDR"));
  // Each reader gets its own copy of the graphics bytes and its own stream over them, so the copy
  // in Files() stays as it was read for the import.
  reader->in = std::make_shared<zentrova::TMemoryStream>(std::make_shared<Bytes>(Files().graphics));
  reader->head =
      zentrova::ReadEGAHEAD(ArchiveFile("EGAHEAD.KDR"), 1, static_cast<int64_t>(Files().graphics.size()));
  // Init comes last, once dict, in and head are set, and the short circuit keeps it from running
  // without a dictionary or head. Null tells HaveArchive to skip.
  if (!reader->dict || !reader->head || !reader->Init(0, 1, 2)) return nullptr;
  return reader;
}

// Called before the timed loop. The reader made here is only a trial and is dropped; its success
// is what lets the benchmarks use their own Reader() without a null check.
bool HaveArchive(benchmark::State& state) {
  if (Files().graphics.size() > 0 && Reader()) return true;
  state.SkipWithError("the shared chunked archive (kdreams) not found");
  return false;
}

void BM_ExportArchive(benchmark::State& state) {
  if (!HaveArchive(state)) return;
  zentrova::bench::TBenchFolder folder;
  // Made outside the loop, so detecting the layout is not part of the export's time.
  auto reader = Reader();
  for (auto _ : state) reader->ExportAll(folder.Path());
}
BENCHMARK(BM_ExportArchive)->Unit(benchmark::kMillisecond);

void BM_ImportUnchangedArchive(benchmark::State& state) {
  if (!HaveArchive(state)) return;
  // Two folders, so that what the import writes never lands among the exported files it reads in
  // the next iteration.
  zentrova::bench::TBenchFolder exported, out;
  auto reader = Reader();
  reader->ExportAll(exported.Path());
  const std::array<std::string, 3> names = {"EGAHEAD.KDR", "EGADICT.KDR", "KDREAMS.EGA"};
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        zentrova::ImportChunkArchive(*reader, Files(), 4, exported.Path(), out.Path(), names, false, false));
  }
}
BENCHMARK(BM_ImportUnchangedArchive)->Unit(benchmark::kMillisecond);

// Every chunk as it expands (tiles to their size), and whether it carries its length.
const std::vector<zentrova::TChunkContents>& Chunks() {
  static const std::vector<zentrova::TChunkContents> chunks = [] {
    std::vector<zentrova::TChunkContents> all;
    auto reader = Reader();
    if (!reader) return all;
    // The head has one entry more than there are chunks: with an EntryCount of 5, chunks 0 to 3
    // are visited.
    for (int64_t chunk = 0; chunk + 1 < reader->head->EntryCount; ++chunk) {
      // After this skip a position in the list is no longer a chunk number.
      if (reader->IsSparse(chunk)) continue;
      const int64_t tile = reader->TileChunkBytes(chunk);
      // A tile size of 0 marks a chunk that is not a tile: it is expanded by its own length, with
      // INT64_MAX as no practical limit, and flagged as prefixed so that coding it again writes
      // the length first.
      all.push_back(
          {tile > 0 ? reader->ExpandTileChunk(chunk, tile) : reader->ExpandNormalChunk(chunk, INT64_MAX),
           tile == 0});
    }
    return all;
  }();
  return chunks;
}

int64_t ExpandedBytes() {
  int64_t total = 0;
  for (const zentrova::TChunkContents& chunk : Chunks()) total += static_cast<int64_t>(chunk.expanded.size());
  return total;
}

void BM_HuffmanCodeEveryChunk(benchmark::State& state) {
  if (!HaveArchive(state)) return;
  const zentrova::THuffEncoder encoder(*Reader()->dict);
  for (auto _ : state) {
    // A new stream for each iteration, so the output does not pile up over the run.
    zentrova::TDynamicMemoryStream out;
    for (const zentrova::TChunkContents& chunk : Chunks()) {
      zentrova::HuffCompress(
          chunk.expanded, out, encoder,
          chunk.prefixed ? zentrova::HuffSizeField::First : zentrova::HuffSizeField::Omitted);
    }
    benchmark::DoNotOptimize(out.Size());
  }
  // Throughput counts expanded input bytes, not packed output, so the Huffman and zlib figures
  // compare directly.
  state.SetBytesProcessed(state.iterations() * ExpandedBytes());
}
BENCHMARK(BM_HuffmanCodeEveryChunk);

// The same bytes, each chunk compressed on its own as the archive codes them.
void BM_ZlibCompressEveryChunk(benchmark::State& state) {
  if (!HaveArchive(state)) return;
  Bytes out;
  for (auto _ : state) {
    for (const zentrova::TChunkContents& chunk : Chunks()) {
      // compress takes the buffer's capacity in length and leaves the packed size there, so it is
      // set anew for each chunk.
      uLongf length = compressBound(chunk.expanded.size());
      out.resize(length);
      benchmark::DoNotOptimize(compress(out.data(), &length, chunk.expanded.data(), chunk.expanded.size()));
    }
  }
  state.SetBytesProcessed(state.iterations() * ExpandedBytes());
}
BENCHMARK(BM_ZlibCompressEveryChunk);

// The same bytes joined, in one call.
void BM_ZlibCompressAllChunksJoined(benchmark::State& state) {
  if (!HaveArchive(state)) return;
  Bytes joined;
  // Joined before timing starts. One call sets zlib up once and lets matches reach back across
  // chunk borders, which the chunk by chunk run cannot do.
  for (const zentrova::TChunkContents& chunk : Chunks())
    joined.insert(joined.end(), chunk.expanded.begin(), chunk.expanded.end());
  Bytes out(compressBound(joined.size()));
  for (auto _ : state) {
    uLongf length = out.size();
    benchmark::DoNotOptimize(compress(out.data(), &length, joined.data(), joined.size()));
  }
  state.SetBytesProcessed(state.iterations() * ExpandedBytes());
}
BENCHMARK(BM_ZlibCompressAllChunksJoined);

}  // namespace

// The names must match the registered benchmarks exactly. A pair with a skipped or filtered member
// prints no ratio; 30 ms against a baseline of 20 ms prints 1.50.
int main(int argc, char** argv) {
  return zentrova::bench::RunWithRatios(argc, argv,
                                        {{"BM_ImportUnchangedArchive", "BM_ExportArchive"},
                                         {"BM_HuffmanCodeEveryChunk", "BM_ZlibCompressEveryChunk"},
                                         {"BM_HuffmanCodeEveryChunk", "BM_ZlibCompressAllChunksJoined"}});
}
