// LZW expansion and compression of the shareware game's latch file against zlib on the same expanded
// bytes, in one run; the closing lines give LZW's times as multiples of zlib's. Every codec makes a
// new output buffer of the size it needs in each iteration, zeroed as the program's memory streams
// are, so that all of them pay for their output alike.
#include <zlib.h>

#include "bench_support.hpp"
#include "codecs/lzw.hpp"
#include "codecs/lzw_encoder.hpp"
#include "streams/memory_stream.hpp"

namespace {

using Bytes = std::vector<uint8_t>;

const Bytes& LatchFile() {
  // A file that cannot be opened reads as an empty vector, which Expanded() and HaveData() turn
  // into a skipped benchmark.
  static const Bytes bytes = zentrova::bench::ReadGameFile("EGALATCH.CK1");
  return bytes;
}

const Bytes& Expanded() {
  static const Bytes bytes = [] {
    if (LatchFile().size() < 4) return Bytes();
    // The first four bytes are the expanded size, lowest byte first: 16, 39, 0, 0 gives 16 + 39 *
    // 256 = 10000. The stream passed on still begins with them.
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
    // On entry length is the room in the buffer, on return the bytes written, so the resize drops
    // the unused tail.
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
    // A new stream over the same shared bytes starts each pass at the beginning of the file.
    auto in = std::make_shared<zentrova::TMemoryStream>(source);
    auto out = zentrova::CreateMemoryStream(static_cast<int64_t>(Expanded().size()));
    benchmark::DoNotOptimize(zentrova::DecompressLZW(in, out));
  }
  // All three benchmarks count expanded bytes, so their rates can be compared directly.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Expanded().size()));
}
BENCHMARK(BM_LZWExpand);

void BM_LZWCompress(benchmark::State& state) {
  if (!HaveData(state)) return;
  for (auto _ : state) {
    zentrova::TDynamicMemoryStream out;
    zentrova::CompressLZW(Expanded(), out);
    benchmark::DoNotOptimize(out.Size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Expanded().size()));
}
BENCHMARK(BM_LZWCompress);

void BM_ZlibUncompress(benchmark::State& state) {
  if (!HaveData(state)) return;
  for (auto _ : state) {
    Bytes out(Expanded().size());
    uLongf length = out.size();
    benchmark::DoNotOptimize(uncompress(out.data(), &length, Zipped().data(), Zipped().size()));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Expanded().size()));
}
BENCHMARK(BM_ZlibUncompress);

void BM_ZlibCompress(benchmark::State& state) {
  if (!HaveData(state)) return;
  for (auto _ : state) {
    Bytes out(compressBound(Expanded().size()));
    uLongf length = out.size();
    benchmark::DoNotOptimize(compress(out.data(), &length, Expanded().data(), Expanded().size()));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Expanded().size()));
}
BENCHMARK(BM_ZlibCompress);

}  // namespace

int main(int argc, char** argv) {
  return zentrova::bench::RunWithRatios(argc, argv,
                                        {{"BM_LZWExpand", "BM_ZlibUncompress"},
                                         {"BM_LZWExpand", "BM_ZlibCompress"},
                                         {"BM_LZWCompress", "BM_ZlibCompress"}});
}
