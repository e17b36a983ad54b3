/*
 * Takes the viewer from a level name to the end of the view loop. ViewerMain settles on a file, by
 * argument or requester, and gives each attempt a session of its own. The session ties the
 * platform services and its helpers into one shared state, which Start fills step by step until a
 * step fails. A failed attempt ends the program or leads back to the requester.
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
  FileRedirectHook() = nullptr;
}

bool TViewerSession::Start(const std::string& levelFile,
                           std::optional<std::pair<int32_t, int32_t>> windowSize) {
  PrepareViewerState(fState, levelFile);
  // Set after the preparation, so that the caller's size wins over the configured one.
  if (windowSize) std::tie(fState.ScreenWidth, fState.ScreenHeight) = *windowSize;
  // Checked before the log is started and the window opened, as neither is needed to refuse a
  // wrong name.
  if (GetFileKind(levelFile) != FileKind::File) {
    fPlatform.dialogs.MessageBox(LevelNotLoadedText(levelFile), true);
    return false;
  }
  StartGameLog(fState);
  if (!OpenViewerWindow(fState)) {
    fWindowRefused = true;
    return false;
  }
  if (!LoadFirstLevel(fState)) {
    fPlatform.dialogs.MessageBox(LevelNotLoadedText(levelFile), true);
    // This attempt opened the window, and the next one opens its own.
    fPlatform.graphics.CloseWindow();
    return false;
  }
  LogLine("");
  LoadGameGraphics(fState);
  return true;
}

int ViewerMain(const TViewerArguments& arguments, TViewerPlatform& platform) {
  // Kept apart from levelFile, which is cleared below: cancelling the requester counts as a
  // failure only if a level was named.
  const bool named = arguments.levelFile.has_value();
  std::string levelFile = arguments.levelFile.value_or("");
  // Where the requester opens: where a level named but missing was looked for, later the folder of
  // the file chosen last, at first the working directory.
  std::string folder = CurrentDirectory();
  if (named && GetFileKind(levelFile) != FileKind::File) {
    platform.dialogs.MessageBox(LevelNotLoadedText(levelFile), true);
    folder = NearestExistingFolder(levelFile);
    // An empty name is what makes the loop ask.
    levelFile.clear();
  }
  for (;;) {
    const bool chosen = levelFile.empty();
    if (chosen) {
      levelFile = platform.dialogs.FileRequester("Open Level File", LEVEL_FILE_FILTER, false, folder);
      if (levelFile.empty()) return named ? EXIT_NOT_STARTED : 0;
    }
    // Made anew in each round, so nothing a failed attempt left in the state reaches the next.
    TViewerSession session(platform);
    if (arguments.configFile) session.State().ConfigFile = *arguments.configFile;
    // From the root: the log names the game's folder, and it may not lie in the working directory.
    if (session.Start(AbsolutePath(levelFile))) {
      TViewLoop(session.State()).Run();
      return 0;
    }
    if (!chosen || session.WindowRefused()) return EXIT_NOT_STARTED;
    folder = NearestExistingFolder(levelFile);
    levelFile.clear();
  }
}

}  // namespace zentrova
