// The command line of zentrova: at most one level file, the configuration file named outright, and
// the options answered without a window.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zentrova {

struct TViewerArguments {
  std::optional<std::string> levelFile;
  std::optional<std::string> configFile;  // --config FILE
  bool help = false;
  bool version = false;
};

// The arguments without the program name. On wrong usage (an unknown option, an option without its
// value, a second level file) the message to print with the usage; the exit status is then 2.
std::optional<std::string> ParseViewerArguments(const std::vector<std::string>& arguments,
                                                TViewerArguments& parsed);

}  // namespace zentrova
