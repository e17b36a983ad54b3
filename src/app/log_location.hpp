// Where the viewer writes log.txt: in the working directory, unless that is the home folder or cannot
// be written (the viewer started from the desktop's menu), then in the user's state folder,
// $XDG_STATE_HOME/zentrova/ (default ~/.local/state/zentrova/).
#pragma once

#include <string>

namespace zentrova {

inline constexpr const char* LOG_FILE = "log.txt";

struct TLogPlaces {
  std::string workingDir;  // absolute
  std::string home;        // "" without one
  std::string stateHome;   // the XDG state folder; "" without one
  bool workingDirWritable = true;
};

// The places of this process: the working directory, $HOME and the XDG state folder.
TLogPlaces ProcessLogPlaces();

// "log.txt", or the log file in the state folder.
std::string LogFileLocation(const TLogPlaces& places);

// LogFileLocation of this process, with the state folder made when it is chosen; "log.txt" when it
// cannot be made.
std::string ViewerLogFile();

}  // namespace zentrova
