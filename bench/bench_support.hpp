// What the benchmark programs share: the shareware game's files, and a run that prints, after the
// table, each measured time as a multiple of its baseline measured in the same run.
#pragma once

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace zentrova::bench {

inline std::string GameFile(const std::string& name) {
  const char* env = std::getenv("ZENTROVA_GAMEDATA");
  return (env ? std::string(env) : std::string(ZENTROVA_SOURCE_DIR) + "/../shared/games/keen1") + "/" + name;
}

inline std::vector<uint8_t> ReadGameFile(const std::string& name) {
  std::ifstream in(GameFile(name), std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The filtered rows of each PNG picture in the folder: its image data inflated again, as zlib
// compress gets them in the baselines of the picture exports.
inline std::vector<std::vector<uint8_t>> InflatedImageData(const std::filesystem::path& folder) {
  std::vector<std::vector<uint8_t>> all;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), {}};
    std::vector<uint8_t> packed;
    int64_t rowBytes = 0, height = 0;
    for (size_t pos = 8; pos + 12 <= file.size();) {
      uint32_t length = uint32_t{file[pos]} << 24 | file[pos + 1] << 16 | file[pos + 2] << 8 | file[pos + 3];
      std::string type(file.begin() + static_cast<std::ptrdiff_t>(pos + 4),
                       file.begin() + static_cast<std::ptrdiff_t>(pos + 8));
      const uint8_t* body = file.data() + pos + 8;
      if (type == "IHDR") {
        const int64_t width = int64_t{body[0]} << 24 | body[1] << 16 | body[2] << 8 | body[3];
        height = int64_t{body[4]} << 24 | body[5] << 16 | body[6] << 8 | body[7];
        rowBytes = width * (body[9] == 2 ? 3 : 1);  // truecolour or indexed
      }
      if (type == "IDAT") packed.insert(packed.end(), body, body + length);
      pos += 12 + length;
    }
    uLongf size = static_cast<uLongf>((rowBytes + 1) * height);
    std::vector<uint8_t> raw(size);
    uncompress(raw.data(), &size, packed.data(), packed.size());
    all.push_back(raw);
  }
  return all;
}

// zlib compress of each of the buffers, the work every PNG writer has to do.
inline void CompressEach(const std::vector<std::vector<uint8_t>>& buffers, std::vector<uint8_t>& out) {
  for (const std::vector<uint8_t>& rows : buffers) {
    uLongf length = compressBound(rows.size());
    out.resize(length);
    benchmark::DoNotOptimize(compress(out.data(), &length, rows.data(), rows.size()));
  }
}

// Keeps each benchmark's time per iteration so the ratios can be printed after the table; with
// --benchmark_repetitions the median of the repetitions.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred || run.iterations <= 0) continue;
      std::string name = run.run_name.str();
      if (run.run_type == Run::RT_Aggregate) {
        if (run.aggregate_name == "median") medians[name] = run.GetAdjustedRealTime();
      } else {
        times[name] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  double TimeOf(const std::string& name) const {
    auto median = medians.find(name);
    if (median != medians.end()) return median->second;
    auto time = times.find(name);
    return time != times.end() ? time->second : 0;
  }

  std::map<std::string, double> times;
  std::map<std::string, double> medians;
};

// Runs the registered benchmarks; for each (measured, baseline) pair that both ran, prints
// "measured time / baseline time: ratio".
inline int RunWithRatios(int argc, char** argv,
                         const std::vector<std::pair<std::string, std::string>>& pairs) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const auto& [measured, baseline] : pairs) {
    if (reporter.TimeOf(measured) > 0 && reporter.TimeOf(baseline) > 0) {
      std::printf("%s time / %s time: %.2f\n", measured.c_str(), baseline.c_str(),
                  reporter.TimeOf(measured) / reporter.TimeOf(baseline));
    }
  }
  benchmark::Shutdown();
  return 0;
}

}  // namespace zentrova::bench
