// zentrova-cli: the viewer's loading road, log and exports without a window, for batch work.
#include <iostream>

#include "base/file_system.hpp"
#include "base/log.hpp"
#include "cli/cli_options.hpp"
#include "cli/commands.hpp"
#include "cli/subcommands.hpp"

namespace zentrova::cli {
namespace {

int Run(int argc, char** argv) {
  TCliOptions options;
  if (std::optional<std::string> error = ParseCommandLine(argc, argv, options)) {
    std::cerr << "zentrova-cli: " << *error << "\n\n" << UsageText();
    return EXIT_USAGE;
  }
  if (options.help) {
    const TSubcommand* command = FindSubcommand(options.command);
    std::cout << (command ? UsageText(*command) : UsageText());
    return EXIT_DONE;
  }
  if (options.version) {
    std::cout << "zentrova-cli " << ZENTROVA_VERSION << "\n";
    return EXIT_DONE;
  }
  TLogFile::SetProblemHandler(
      [](const std::string& problem) { std::cerr << "zentrova-cli: " << problem << "\n"; });
  // A file named outright is never silently replaced by another place's.
  if (options.config && GetFileKind(*options.config) != FileKind::File) {
    return Fail("Couldn't read the configuration file " + *options.config);
  }
  // The parser accepted the command, so it has a row.
  int status = FindSubcommand(options.command)->run(options);
  CloseLog();
  return status;
}

}  // namespace
}  // namespace zentrova::cli

int main(int argc, char** argv) {
  return zentrova::cli::Run(argc, argv);
}
