/*
 * Reads the arguments once from left to right and stops at the first misuse, so values stored
 * before it stay in the result.
 */
#include "app/viewer_arguments.hpp"

namespace zentrova {

std::optional<std::string> ParseViewerArguments(const std::vector<std::string>& arguments,
                                                TViewerArguments& parsed) {
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--help" || argument == "-h") {
      parsed.help = true;
    } else if (argument == "--version") {
      parsed.version = true;
    } else if (argument == "--config") {
      if (i + 1 == arguments.size()) return "--config needs a file";
      // The next argument is taken as it stands, even one that begins with "-".
      parsed.configFile = arguments[++i];
    } else if (argument.size() > 1 && argument[0] == '-') {
      // A lone "-" does not get here; it counts as a level file.
      return "unknown option " + argument;
    } else if (parsed.levelFile) {
      return "one level file at a time (" + *parsed.levelFile + ", " + argument + ")";
    } else {
      parsed.levelFile = argument;
    }
  }
  return std::nullopt;
}

}  // namespace zentrova
