#include "cli/cli_options.hpp"

#include <map>

namespace zentrova::cli {

namespace {

struct TCommandShape {
  size_t positional;  // number of positional arguments the command takes
};

const std::map<std::string, TCommandShape>& Commands() {
  static const std::map<std::string, TCommandShape> commands{{"info", {1}}};
  return commands;
}

std::optional<Answer> ParseAnswer(const std::string& text) {
  if (text == "yes") return Answer::Yes;
  if (text == "no") return Answer::No;
  if (text == "cancel") return Answer::Cancel;
  return std::nullopt;
}

}  // namespace

std::string UsageText() {
  return "Usage:\n"
         "  zentrova-cli info LEVEL\n"
         "common options:\n"
         "  --answer yes|no|cancel   answers every question asked while loading\n"
         "  --help, --version\n";
}

std::optional<std::string> ParseCommandLine(int argc, char** argv, TCliOptions& options) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == "--answer") {
      if (i + 1 >= argc) return "--answer needs yes, no or cancel";
      options.answer = ParseAnswer(argv[++i]);
      if (!options.answer) return "--answer needs yes, no or cancel, not \"" + std::string(argv[i]) + "\"";
    } else if (arg.size() > 2 && arg.rfind("--", 0) == 0) {
      return "unknown option " + arg;
    } else if (options.command.empty()) {
      options.command = arg;
    } else {
      options.positional.push_back(arg);
    }
  }
  if (options.help || options.version) return std::nullopt;
  if (options.command.empty()) return "no command given";
  auto shape = Commands().find(options.command);
  if (shape == Commands().end()) return "unknown command " + options.command;
  if (options.positional.size() != shape->second.positional) {
    return options.command + " takes " + std::to_string(shape->second.positional) + " argument(s)";
  }
  return std::nullopt;
}

}  // namespace zentrova::cli
