// zentrova-cli: the viewer's loading road, log and exports without a window, for batch work.
#include <iostream>

#include "base/file_system.hpp"
#include "base/log.hpp"
#include "cli/cli_options.hpp"
#include "cli/commands.hpp"

namespace zentrova::cli {
namespace {

int RunCommand(const TCliOptions& options) {
  if (options.command == "info") return RunInfo(options);
  if (options.command == "export-level") return RunExportLevel(options);
  if (options.command == "export-graphics") return RunExportGraphics(options);
  if (options.command == "save-tileset") return RunSaveTileset(options);
  if (options.command == "export-archive") return RunExportArchive(options);
  return RunRender(options);
}

int Run(int argc, char** argv) {
  TCliOptions options;
  if (std::optional<std::string> error = ParseCommandLine(argc, argv, options)) {
    std::cerr << "zentrova-cli: " << *error << "\n\n" << UsageText();
    return EXIT_USAGE;
  }
  if (options.help) {
    std::cout << UsageText();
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
  int status = RunCommand(options);
  CloseLog();
  return status;
}

}  // namespace
}  // namespace zentrova::cli

int main(int argc, char** argv) {
  return zentrova::cli::Run(argc, argv);
}
