#include "app/config_file.hpp"

#include <filesystem>

#include "base/file_system.hpp"

namespace zentrova {

namespace fs = std::filesystem;

namespace {

std::string UserConfigHome() {
  return XdgBaseFolder("XDG_CONFIG_HOME", ".config");
}

std::string RunningExecutable() {
  std::error_code ec;
  fs::path path = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : path.string();
}

}  // namespace

TConfigPlaces ProcessConfigPlaces() {
  return {std::string(), UserConfigHome(), RunningExecutable()};
}

std::vector<std::string> ConfigFileCandidates(const TConfigPlaces& places) {
  std::vector<std::string> candidates{JoinPath(places.workingDir, CONFIG_FILE)};
  if (!places.configHome.empty())
    candidates.push_back(JoinPath(JoinPath(places.configHome, "zentrova"), CONFIG_FILE));
  if (!places.executable.empty()) {
    fs::path installed =
        fs::path(places.executable).parent_path() / ".." / "share" / "zentrova" / CONFIG_FILE;
    candidates.push_back(installed.lexically_normal().string());
  }
  return candidates;
}

TConfigChoice FindConfigFile(const TConfigPlaces& places) {
  std::vector<std::string> candidates = ConfigFileCandidates(places);
  for (size_t i = 0; i < candidates.size(); ++i) {
    if (GetFileKind(candidates[i]) == FileKind::File) return {candidates[i], i > 0};
  }
  return {};
}

}  // namespace zentrova
