#include <iostream>

#include "app/commands.hpp"
#include "app/startup.hpp"
#include "base/file_system.hpp"
#include "base/log.hpp"
#include "cli/commands.hpp"
#include "cli/console_dialogs.hpp"

namespace zentrova::cli {

int Fail(const std::string& message) {
  std::cerr << message << "\n";
  return EXIT_FAILED;
}

// Start-up as the viewer runs it, without the window steps.
int RunInfo(const TCliOptions& options) {
  TConsoleDialogs dialogs(options.answer);
  TViewerState state;
  state.Dialogs = &dialogs;
  const std::string& levelFile = options.positional[0];
  PrepareViewerState(state, levelFile);
  bool loaded = GetFileKind(levelFile) == FileKind::File;
  if (loaded) {
    StartGameLog(state);
    loaded = LoadFirstLevel(state);
  }
  if (!loaded) {
    dialogs.MessageBox(LevelNotLoadedText(levelFile), true);
    return EXIT_FAILED;
  }
  LogLine("");
  std::cout << LevelInformationText(state) << "\n";
  return EXIT_DONE;
}

}  // namespace zentrova::cli
