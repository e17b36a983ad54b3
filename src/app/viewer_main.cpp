/*
 * Takes the viewer from its arguments to its exit status. ViewerMain settles on a level file, by
 * argument or requester, and hands it to a session, which wires the platform services into the
 * shared state. Start then prepares that state, the log, the window, the first level and the
 * graphics in this order and stops at the first failure. The view loop runs on the same state only
 * after Start succeeded.
 */
#include "app/viewer_main.hpp"

#include "app/game_graphics.hpp"
#include "app/startup.hpp"
#include "app/view_loop.hpp"
#include "base/file_system.hpp"
#include "base/log.hpp"
#include "streams/file_redirect.hpp"

namespace zentrova {

TViewerSession::TViewerSession(TViewerPlatform& platform)
    : fPlatform(platform), fScreen(platform.graphics), fKeyboard(platform.input, platform.clock) {
  fState.Dialogs = &platform.dialogs;
  fState.Input = &platform.input;
  fState.Graphics = &platform.graphics;
  fState.Clock = &platform.clock;
  fState.Screen = &fScreen;
  fState.Keyboard = &fKeyboard;
}

TViewerSession::~TViewerSession() {
  // The hook outlives the session, so it must not go on referring to it.
  FileRedirectHook() = nullptr;
}

bool TViewerSession::Start(const std::string& levelFile,
                           std::optional<std::pair<int32_t, int32_t>> windowSize) {
  PrepareViewerState(fState, levelFile);
  // Must follow PrepareViewerState, or the configured size would win over the given one.
  if (windowSize) std::tie(fState.ScreenWidth, fState.ScreenHeight) = *windowSize;
  if (GetFileKind(levelFile) != FileKind::File) {
    fPlatform.dialogs.MessageBox(LevelNotLoadedText(levelFile), true);
    return false;
  }
  StartGameLog(fState);
  if (!OpenViewerWindow(fState)) return false;
  if (!LoadFirstLevel(fState)) {
    fPlatform.dialogs.MessageBox(LevelNotLoadedText(levelFile), true);
    return false;
  }
  LogLine("");
  LoadGameGraphics(fState);
  return true;
}

int ViewerMain(const std::vector<std::string>& arguments, TViewerPlatform& platform) {
  std::string levelFile = LevelFileFromArguments(arguments);
  if (levelFile.empty()) {
    // A level named on the command line that is no file: the user chooses one where it was looked for.
    bool named = arguments.size() == 1;
    std::string folder = named ? NearestExistingFolder(arguments[0]) : "";
    levelFile = platform.dialogs.FileRequester("Open Level File", "", false, folder);
    // Cancelling counts as a failure only when exactly one argument named a level.
    if (levelFile.empty()) return named ? EXIT_NOT_STARTED : 0;
  }
  TViewerSession session(platform);
  if (!session.Start(levelFile)) return EXIT_NOT_STARTED;
  TViewLoop(session.State()).Run();
  return 0;
}

}  // namespace zentrova
