// Which "Zentrova.ini" files a run reads: the copy installed with the program (found beside the
// running executable, so that an install under any prefix or a staging folder finds its own), then
// the user's configuration folder, then the working directory, each laid over the ones before it key
// by key, so that a small file of the user's changes what it names and keeps the rest. A file named
// outright is read alone.
#pragma once

#include <string>
#include <vector>

#include "config/ini_parser.hpp"

namespace zentrova {

inline constexpr const char* CONFIG_FILE = "Zentrova.ini";

struct TConfigPlaces {
  std::string workingDir;  // "" for the working directory itself
  std::string configHome;  // the user's configuration folder; "" when there is none
  std::string executable;  // the running program; "" when unknown
};

struct TConfigFiles {
  std::vector<std::string> read;       // in the order they were laid over each other
  std::vector<std::string> lookedFor;  // every file asked for, read or not
};

// The working directory; $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config; and
// /proc/self/exe.
TConfigPlaces ProcessConfigPlaces();

// The files looked for, in the order they are laid over each other (the last one wins).
std::vector<std::string> ConfigFileCandidates(const TConfigPlaces& places);

// Fills config (cleared first) from named alone when it is not "", else from every candidate that is
// a file.
TConfigFiles LoadConfiguration(TIniParser& config, const std::string& named, const TConfigPlaces& places);

// "Config file = PATH" for each file read, in their order; a warning naming the files looked for
// when there was none, since every key then takes its default.
void LogConfigFiles(const TConfigFiles& files);

}  // namespace zentrova
