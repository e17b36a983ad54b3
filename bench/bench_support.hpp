// What the benchmark programs share: the shareware game's files, and a run that prints, after the
// table, each measured time as a multiple of its baseline measured in the same run.
#pragma once

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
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

// A fresh folder for one benchmark's files, removed at its end.
class TBenchFolder {
 public:
  TBenchFolder() {
    char name[] = "/tmp/zentrova-bench-XXXXXX";
    fPath = mkdtemp(name) ? name : "";
  }
  ~TBenchFolder() {
    std::error_code ignored;
    if (!fPath.empty()) std::filesystem::remove_all(fPath, ignored);
  }
  TBenchFolder(const TBenchFolder&) = delete;
  TBenchFolder& operator=(const TBenchFolder&) = delete;
  const std::string& Path() const { return fPath; }

 private:
  std::string fPath;
};

// The peak resident memory of this process in KiB, 0 where it cannot be read.
inline int64_t OwnPeakKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) return std::stoll(line.substr(6));
  }
  return 0;
}

inline std::string ThisProgram() {
  return std::filesystem::read_symlink("/proc/self/exe").string();
}

// Starts the program at path with the arguments (the first one its name) and waits for it, its
// output thrown away when quiet; true when it ended with status 0. usage, when given, gets what
// wait4 tells of it (a peak memory there is at least the starting process's at the exec).
inline bool RunProgram(const std::string& path, std::vector<std::string> arguments, bool quiet = false,
                       rusage* usage = nullptr) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (quiet) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  pid_t child = 0;
  const bool started = posix_spawn(&child, path.c_str(), &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  if (!started) return false;
  int status = 0;
  rusage ignored{};
  if (wait4(child, &status, 0, usage ? usage : &ignored) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

inline std::string GameFile(const std::string& name) {
  const char* env = std::getenv("ZENTROVA_GAMEDATA");
  return (env ? std::string(env) : std::string(ZENTROVA_SOURCE_DIR) + "/../shared/games/keen1") + "/" + name;
}

inline std::vector<uint8_t> ReadGameFile(const std::string& name) {
  std::ifstream in(GameFile(name), std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The filtered rows of a PNG file: its IDAT chunks inflated again (empty where they do not inflate).
inline std::vector<uint8_t> PngRows(const std::vector<uint8_t>& file) {
  std::vector<uint8_t> packed;
  for (size_t pos = 8; pos + 12 <= file.size();) {
    const uint32_t length =
        uint32_t{file[pos]} << 24 | file[pos + 1] << 16 | file[pos + 2] << 8 | file[pos + 3];
    if (length > file.size() - pos - 12) break;
    const uint8_t* body = file.data() + pos + 8;
    if (std::equal(body - 4, body, "IDAT")) packed.insert(packed.end(), body, body + length);
    pos += 12 + size_t{length};
  }
  std::vector<uint8_t> rows;
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return rows;
  stream.next_in = packed.data();
  stream.avail_in = static_cast<uInt>(packed.size());
  int status = Z_OK;
  while (status == Z_OK) {
    const size_t done = rows.size();
    rows.resize(done + 65536);
    stream.next_out = rows.data() + done;
    stream.avail_out = 65536;
    status = inflate(&stream, Z_NO_FLUSH);
    rows.resize(done + 65536 - stream.avail_out);
  }
  inflateEnd(&stream);
  if (status != Z_STREAM_END) rows.clear();
  return rows;
}

// The filtered rows of each PNG picture in the folder, as zlib compress gets them in the baselines of
// the picture exports.
inline std::vector<std::vector<uint8_t>> InflatedImageData(const std::filesystem::path& folder) {
  std::vector<std::vector<uint8_t>> all;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    all.push_back(PngRows(std::vector<uint8_t>{std::istreambuf_iterator<char>(in), {}}));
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

// Keeps each benchmark's time per iteration, in seconds whatever unit it is shown in, so the ratios
// can be printed after the table; with --benchmark_repetitions the median of the repetitions.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred || run.iterations <= 0) continue;
      std::string name = run.run_name.str();
      const double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      if (run.run_type == Run::RT_Aggregate) {
        if (run.aggregate_name == "median") medians[name] = seconds;
      } else {
        times[name] = seconds;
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
// "measured time / baseline time: ratio (measured ms / baseline ms)".
inline int RunWithRatios(int argc, char** argv,
                         const std::vector<std::pair<std::string, std::string>>& pairs) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const auto& [measured, baseline] : pairs) {
    if (reporter.TimeOf(measured) > 0 && reporter.TimeOf(baseline) > 0) {
      const double time = reporter.TimeOf(measured), base = reporter.TimeOf(baseline);
      std::printf("%s time / %s time: %.2f (%.4f ms / %.4f ms)\n", measured.c_str(), baseline.c_str(),
                  time / base, time * 1e3, base * 1e3);
    }
  }
  benchmark::Shutdown();
  return 0;
}

}  // namespace zentrova::bench
