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

int FailNotAFile(const std::string& levelFile) {
  const bool missing = GetFileKind(levelFile) == FileKind::None;
  return Fail(std::string(LOAD_FAILED) + "\n" + levelFile + (missing ? ": no such file" : ": not a file"));
}

// Start-up as the viewer runs it, without the window steps.
int RunInfo(const TCliOptions& options) {
  TConsoleDialogs dialogs(options.answer);
  TViewerState state;
  state.Dialogs = &dialogs;
  const std::string& levelFile = options.positional[0];
  PrepareViewerState(state, levelFile);
  if (GetFileKind(levelFile) != FileKind::File) return FailNotAFile(levelFile);
  StartGameLog(state);
  if (!LoadFirstLevel(state)) return Fail(LOAD_FAILED);
  LogLine("");
  std::cout << LevelInformationText(state) << "\n";
  return EXIT_DONE;
}

}  // namespace zentrova::cli
