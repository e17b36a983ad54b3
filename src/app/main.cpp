// zentrova: the level viewer in a real window.
#include <iostream>
#include <string>
#include <vector>

#include "app/key_list.hpp"
#include "app/log_location.hpp"
#include "app/viewer_arguments.hpp"
#include "app/viewer_main.hpp"
#include "base/file_system.hpp"
#include "base/log.hpp"
#include "base/termination.hpp"
#include "platform/sdl/native_dialogs.hpp"
#include "platform/sdl/sdl_clock.hpp"
#include "platform/sdl/sdl_input.hpp"
#include "platform/sdl/sdl_window.hpp"

// Runs the viewer as a process: whatever can end the program without a window is settled first,
// then the log gets its file and the SDL clock, input, graphics and dialogs are built and handed
// to ViewerMain. The exit status is 2 for wrong arguments, 1 for a missing configuration file or
// display and 0 after help or version.
int main(int argc, char** argv) {
  using namespace zentrova;
  // First: every thread started later (SDL's, the toolkit's) inherits the blocked signals.
  TTerminationWatch termination(CloseLog);
  TViewerArguments arguments;
  if (std::optional<std::string> wrong = ParseViewerArguments({argv + 1, argv + argc}, arguments)) {
    std::cerr << "zentrova: " << *wrong << "\n" << ViewerUsageText();
    return 2;
  }
  if (arguments.help) {
    std::cout << ViewerUsageText();
    return 0;
  }
  if (arguments.version) {
    std::cout << "zentrova " << ZENTROVA_VERSION << "\n";
    return 0;
  }
  if (arguments.configFile && GetFileKind(*arguments.configFile) != FileKind::File) {
    std::cerr << "zentrova: Couldn't read the configuration file " << *arguments.configFile << "\n";
    return 1;
  }
  PrepareDesktopWindows(ZENTROVA_APP_ID);
  if (std::string reason = MissingDisplayReason(); !reason.empty()) {
    std::cerr << "zentrova: " << reason << ".\nzentrova-cli does the same work without a window.\n";
    return 1;
  }
  // May make the state folder, so it waits until the early exits are past.
  ProcessLog().SetPath(ViewerLogFile());
  TLogFile::SetProblemHandler(
      [](const std::string& problem) { std::cerr << "zentrova: " << problem << "\n"; });
  // Locals are destroyed in reverse order, so the clock outlives the graphics and dialogs that
  // were given it.
  TSdlClock clock;
  TSdlInput input;
  TSdlWindowGraphics graphics(clock);
  TNativeDialogs dialogs(&graphics, &input, &clock);
  TViewerPlatform platform{graphics, input, dialogs, clock};
  int status = ViewerMain(arguments, platform);
  CloseLog();
  // 128 plus the signal's number is the shell's convention: SIGTERM, 15, gives 143.
  return TerminationSignal() != 0 ? 128 + TerminationSignal() : status;
}
