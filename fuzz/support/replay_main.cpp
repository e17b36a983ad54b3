// Runs a fuzz target's entry point once on each file it is given (folders: every file in them, in
// name order), so the normal build replays the seed corpus and every crash reproducer without
// libFuzzer. Exits 77 (a skipped test) when there is nothing to replay.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "base/log.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

namespace fs = std::filesystem;

constexpr int NOTHING_TO_REPLAY = 77;

std::vector<fs::path> InputFiles(const std::vector<std::string>& args) {
  std::vector<fs::path> files;
  for (const std::string& arg : args) {
    std::error_code error;
    if (fs::is_regular_file(arg, error)) {
      files.emplace_back(arg);
    } else if (fs::is_directory(arg, error)) {
      std::vector<fs::path> inside;
      for (const fs::directory_entry& entry : fs::recursive_directory_iterator(arg, error)) {
        if (entry.is_regular_file(error)) inside.push_back(entry.path());
      }
      std::sort(inside.begin(), inside.end());
      files.insert(files.end(), inside.begin(), inside.end());
    }
  }
  return files;
}

std::vector<uint8_t> ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
  // What the targets log would otherwise become a log.txt in the working directory.
  zentrova::TLogFile quiet("/dev/null");
  zentrova::TScopedLogRedirect redirect(quiet);
  std::vector<std::string> args(argv + 1, argv + argc);
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  std::vector<fs::path> files = InputFiles(args);
  if (files.empty()) {
    std::cout << "nothing to replay: no files in";
    for (const std::string& arg : args) std::cout << " " << arg;
    std::cout << "\n";
    return NOTHING_TO_REPLAY;
  }
  for (const fs::path& file : files) {
    // Named before the run, so that a crash shows which file caused it.
    std::cout << file.string() << std::endl;
    std::vector<uint8_t> bytes = ReadWhole(file);
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  }
  std::cout << files.size() << " files replayed\n";
  return 0;
}
