/*
 * Gathers three places from the process, turns them into an ordered list of paths, and loads those
 * that are files into one parser. LoadConfiguration takes the places as an argument, so its search
 * looks up nothing about the process itself. The TConfigFiles it returns carries both lists on to
 * LogConfigFiles, which needs the looked-for paths only when nothing was read.
 */
#include "app/config_file.hpp"

#include <filesystem>

#include "base/file_system.hpp"
#include "base/log.hpp"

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
  // Absolute, so that the log names the file wherever the run started.
  return {CurrentDirectory(), UserConfigHome(), RunningExecutable()};
}

std::vector<std::string> ConfigFileCandidates(const TConfigPlaces& places) {
  std::vector<std::string> candidates;
  if (!places.executable.empty()) {
    // /usr/bin/zentrova gives /usr/bin/../share/zentrova/Zentrova.ini, which normalizes to
    // /usr/share/zentrova/Zentrova.ini by text alone, without touching the disk.
    fs::path installed =
        fs::path(places.executable).parent_path() / ".." / "share" / "zentrova" / CONFIG_FILE;
    candidates.push_back(installed.lexically_normal().string());
  }
  if (!places.configHome.empty())
    candidates.push_back(JoinPath(JoinPath(places.configHome, "zentrova"), CONFIG_FILE));
  candidates.push_back(JoinPath(places.workingDir, CONFIG_FILE));
  return candidates;
}

TConfigFiles LoadConfiguration(TIniParser& config, const std::string& named, const TConfigPlaces& places) {
  TConfigFiles files;
  files.lookedFor = named.empty() ? ConfigFileCandidates(places) : std::vector<std::string>{named};
  config.Init();
  for (const std::string& path : files.lookedFor) {
    // An absent path or a folder is passed over silently, a named one too; read then stays empty
    // and LogConfigFiles gives the warning.
    if (GetFileKind(path) != FileKind::File) continue;
    config.LoadIniFile(path, false);
    files.read.push_back(path);
  }
  return files;
}

void LogConfigFiles(const TConfigFiles& files) {
  for (const std::string& path : files.read) LogLine("Config file = " + path);
  if (!files.read.empty()) return;
  std::string places;
  for (const std::string& path : files.lookedFor) places += (places.empty() ? "" : ", ") + path;
  LogLine("WARNING: No config file found (looked for " + places + "); every setting takes its default.");
}

}  // namespace zentrova
