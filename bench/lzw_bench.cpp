// LZW expansion of the shareware game's latch file against zlib on the same expanded bytes, in one
// run; the closing lines give LZW's time as a multiple of zlib's.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "codecs/lzw.hpp"
#include "streams/memory_stream.hpp"

namespace {

using Bytes = std::vector<uint8_t>;

std::string GameFile(const std::string& name) {
  const char* env = std::getenv("ZENTROVA_GAMEDATA");
  return (env ? std::string(env) : std::string(ZENTROVA_SOURCE_DIR) + "/../shared/games/keen1") + "/" + name;
}

const Bytes& LatchFile() {
  static const Bytes bytes = [] {
    std::ifstream in(GameFile("EGALATCH.CK1"), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }();
  return bytes;
}

const Bytes& Expanded() {
  static const Bytes bytes = [] {
    if (LatchFile().size() < 4) return Bytes();
    int32_t size = LatchFile()[0] | LatchFile()[1] << 8 | LatchFile()[2] << 16 | LatchFile()[3] << 24;
    auto out = zentrova::CreateMemoryStream(size);
    auto in = std::make_shared<zentrova::TMemoryStream>(std::make_shared<Bytes>(LatchFile()));
    zentrova::DecompressLZW(in, out);
    return *out->Buffer();
  }();
  return bytes;
}

const Bytes& Zipped() {
  static const Bytes bytes = [] {
    uLongf length = compressBound(Expanded().size());
    Bytes zipped(length);
    compress(zipped.data(), &length, Expanded().data(), Expanded().size());
    zipped.resize(length);
    return zipped;
  }();
  return bytes;
}

bool HaveData(benchmark::State& state) {
  if (!Expanded().empty()) return true;
  state.SkipWithError("shareware game data not found");
  return false;
}

void BM_LZWExpand(benchmark::State& state) {
  if (!HaveData(state)) return;
  auto source = std::make_shared<Bytes>(LatchFile());
  for (auto _ : state) {
    auto in = std::make_shared<zentrova::TMemoryStream>(source);
    auto out = zentrova::CreateMemoryStream(static_cast<int64_t>(Expanded().size()));
    benchmark::DoNotOptimize(zentrova::DecompressLZW(in, out));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Expanded().size()));
}
BENCHMARK(BM_LZWExpand);

void BM_ZlibUncompress(benchmark::State& state) {
  if (!HaveData(state)) return;
  Bytes out(Expanded().size());
  for (auto _ : state) {
    uLongf length = out.size();
    benchmark::DoNotOptimize(uncompress(out.data(), &length, Zipped().data(), Zipped().size()));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Expanded().size()));
}
BENCHMARK(BM_ZlibUncompress);

void BM_ZlibCompress(benchmark::State& state) {
  if (!HaveData(state)) return;
  Bytes out(compressBound(Expanded().size()));
  for (auto _ : state) {
    uLongf length = out.size();
    benchmark::DoNotOptimize(compress(out.data(), &length, Expanded().data(), Expanded().size()));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Expanded().size()));
}
BENCHMARK(BM_ZlibCompress);

// Keeps each benchmark's time per iteration so the ratios can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (!run.error_occurred && run.iterations > 0) times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto& t = reporter.times;
  if (t.count("BM_LZWExpand") && t.count("BM_ZlibUncompress") && t.count("BM_ZlibCompress")) {
    std::printf("LZW expansion time / zlib uncompress time: %.2f\n",
                t["BM_LZWExpand"] / t["BM_ZlibUncompress"]);
    std::printf("LZW expansion time / zlib compress time:   %.2f\n",
                t["BM_LZWExpand"] / t["BM_ZlibCompress"]);
  }
  benchmark::Shutdown();
  return 0;
}
