/*
 * Collects the folders that matter for the log from the environment, then chooses between the
 * working directory and the state folder. LogFileLocation decides from the TLogPlaces it is given,
 * asking the disk only whether two paths are one folder. ViewerLogFile joins both steps and is the
 * one that makes folders.
 */
#include "app/log_location.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "base/file_system.hpp"

namespace zentrova {

namespace {

namespace fs = std::filesystem;

std::string StateFolder(const TLogPlaces& places) {
  return JoinPath(places.stateHome, "zentrova");
}

bool SameFolder(const std::string& a, const std::string& b) {
  // Compares the folders on disk, so a home reached through a symbolic link still matches; an
  // error counts as different.
  std::error_code ec;
  return fs::equivalent(fs::path(a), fs::path(b), ec);
}

// The XDG rules ask for folders only the user can enter.
bool MakePrivateFolder(const std::string& folder) {
  std::error_code ec;
  fs::path path(folder);
  if (fs::is_directory(path, ec)) return true;
  if (path.has_parent_path() && !MakePrivateFolder(path.parent_path().string())) return false;
  // Another process may make the folder first, so a failed mkdir is fine if the folder now exists.
  return ::mkdir(folder.c_str(), 0700) == 0 || fs::is_directory(path, ec);
}

}  // namespace

TLogPlaces ProcessLogPlaces() {
  TLogPlaces places;
  places.workingDir = CurrentDirectory();
  const char* home = std::getenv("HOME");
  places.home = home && home[0] == '/' ? home : "";
  places.stateHome = XdgBaseFolder("XDG_STATE_HOME", ".local/state");
  places.workingDirWritable = ::access(places.workingDir.c_str(), W_OK) == 0;
  return places;
}

std::string LogFileLocation(const TLogPlaces& places) {
  bool fromTheMenu =
      !places.workingDirWritable || (!places.home.empty() && SameFolder(places.workingDir, places.home));
  if (!fromTheMenu || places.stateHome.empty()) return LOG_FILE;
  return JoinPath(StateFolder(places), LOG_FILE);
}

std::string ViewerLogFile() {
  TLogPlaces places = ProcessLogPlaces();
  std::string location = LogFileLocation(places);
  if (location == LOG_FILE || MakePrivateFolder(StateFolder(places))) return location;
  return LOG_FILE;
}

}  // namespace zentrova
