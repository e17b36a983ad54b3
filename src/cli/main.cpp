// zentrova-cli: the viewer's loading road, log and exports without a window, for batch work.
#include <iostream>

#include "app/commands.hpp"
#include "app/log.hpp"
#include "app/startup.hpp"
#include "cli/cli_options.hpp"
#include "cli/console_dialogs.hpp"
#include "platform/file_system.hpp"

namespace zentrova::cli {
namespace {

constexpr int EXIT_DONE = 0;
constexpr int EXIT_FAILED = 1;
constexpr int EXIT_USAGE = 2;

int Fail(const std::string& message) {
  std::cerr << message << "\n";
  return EXIT_FAILED;
}

// Start-up as the viewer runs it, without the window; false when the level could not be loaded.
bool LoadAsTheViewerDoes(TViewerState& state, const std::string& levelFile) {
  PrepareViewerState(state, levelFile);
  if (GetFileKind(levelFile) != FileKind::File) return false;
  StartGameLog(state);
  bool loaded = LoadFirstLevel(state);
  if (loaded) LogLine("");
  return loaded;
}

int RunInfo(TViewerState& state, const TCliOptions& options) {
  if (!LoadAsTheViewerDoes(state, options.positional[0])) return Fail("Couldn't load that level!");
  std::cout << LevelInformationText(state) << "\n";
  return EXIT_DONE;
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
  TConsoleDialogs dialogs(options.answer);
  TViewerState state;
  state.Dialogs = &dialogs;
  int status = RunInfo(state, options);
  CloseLog();
  return status;
}

}  // namespace
}  // namespace zentrova::cli

int main(int argc, char** argv) { return zentrova::cli::Run(argc, argv); }
