/*
 * Gives tests their folders and file bytes. TempDir and ScopedWorkingDirectory do their work in
 * the constructor and undo it in the destructor. The free functions look for game folders, first
 * by ZENTROVA_GAMEDATA and otherwise beside the source tree, and report a missing folder as an
 * empty string.
 */
#include "support/temp_dir.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace zentrova::testing {

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "zentrova-test-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so it needs a writable buffer ending in a zero.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  fPath = mkdtemp(buffer.data());
}

TempDir::~TempDir() {
  // With an error code, remove_all reports a failed removal here instead of throwing out of the
  // destructor.
  std::error_code ec;
  fs::remove_all(fPath, ec);
}

void TempDir::Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
  std::ofstream out(File(name), std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void TempDir::Write(const std::string& name, const std::string& text) const {
  std::ofstream out(File(name), std::ios::binary);
  out << text;
}

std::vector<uint8_t> TempDir::Read(const std::string& name) const {
  std::ifstream in(File(name), std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The old folder is stored by the initializer, before the body changes it.
ScopedWorkingDirectory::ScopedWorkingDirectory(const std::string& path) : fPrevious(fs::current_path()) {
  fs::current_path(path);
}

ScopedWorkingDirectory::~ScopedWorkingDirectory() {
  std::error_code ec;
  fs::current_path(fPrevious, ec);
}

std::string GameDataDir() {
  std::string dir;
  if (const char* env = std::getenv("ZENTROVA_GAMEDATA")) {
    dir = env;
  } else {
    dir = std::string(ZENTROVA_SOURCE_DIR) + "/../shared/games/keen1";
  }
  std::error_code ec;
  return fs::is_directory(dir, ec) ? fs::weakly_canonical(dir).string() : std::string();
}

std::vector<std::string> SharewareLevelPaths() {
  std::vector<std::string> paths;
  const std::string games = GameDataDir();
  if (games.empty()) return paths;
  for (const auto& entry : fs::directory_iterator(games)) {
    // rfind from position 0 is a prefix test, so any name that starts with LEVEL counts, whatever
    // its extension.
    if (entry.path().filename().string().rfind("LEVEL", 0) == 0) paths.push_back(entry.path().string());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string ChunkedArchiveDir() {
  const char* env = std::getenv("ZENTROVA_GAMEDATA");
  // The archive is a sibling of the game folder: /g/keen1 leads to /g/keen1/../kdreams, which
  // weakly_canonical shortens to /g/kdreams.
  std::string dir =
      env ? std::string(env) + "/../kdreams" : std::string(ZENTROVA_SOURCE_DIR) + "/../shared/games/kdreams";
  std::error_code ec;
  return fs::is_directory(dir, ec) ? fs::weakly_canonical(dir).string() : std::string();
}

}  // namespace zentrova::testing
