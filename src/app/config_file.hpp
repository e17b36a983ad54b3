// Which "Zentrova.ini" a run reads: the working directory's first, then the user's configuration
// folder, then the copy installed with the program, found beside the running executable so that an
// install under any prefix (or a staging folder) finds its own copy.
#pragma once

#include <string>
#include <vector>

namespace zentrova {

inline constexpr const char* CONFIG_FILE = "Zentrova.ini";

struct TConfigPlaces {
  std::string workingDir;  // "" for the working directory itself
  std::string configHome;  // the user's configuration folder; "" when there is none
  std::string executable;  // the running program; "" when unknown
};

struct TConfigChoice {
  std::string path;       // "" when none of the places has the file
  bool fallback = false;  // read from a place other than the working directory
};

// $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config; and /proc/self/exe.
TConfigPlaces ProcessConfigPlaces();

// The files looked for, in their order.
std::vector<std::string> ConfigFileCandidates(const TConfigPlaces& places);

TConfigChoice FindConfigFile(const TConfigPlaces& places);

}  // namespace zentrova
