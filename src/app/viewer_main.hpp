// The viewer from start to end: the level file, the configuration, the log, the window, the first
// level, the game's graphics and the view loop.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/drawing.hpp"
#include "app/viewer_arguments.hpp"
#include "app/viewer_channel.hpp"
#include "app/viewer_state.hpp"
#include "platform/clock.hpp"
#include "platform/dialogs.hpp"
#include "platform/graphics.hpp"
#include "platform/input.hpp"

namespace zentrova {

struct TViewerPlatform {
  IGraphics& graphics;
  IInput& input;
  IDialogs& dialogs;
  IClock& clock;
};

// One run of the viewer on a platform: the state and the drawing and keyboard helpers over it.
class TViewerSession {
 public:
  explicit TViewerSession(TViewerPlatform& platform);
  // Takes back the file redirection hook, which refers to this session.
  ~TViewerSession();
  TViewerSession(const TViewerSession&) = delete;
  TViewerSession& operator=(const TViewerSession&) = delete;

  // Start-up from the level file to the loaded graphics; false at every end before the view (no
  // such file, no graphics mode, no level), each with its message shown. windowSize replaces the
  // configured size.
  bool Start(const std::string& levelFile,
             std::optional<std::pair<int32_t, int32_t>> windowSize = std::nullopt);
  // After a Start that failed: no graphics mode could be set (another level file would not help).
  bool WindowRefused() const { return fWindowRefused; }

  TViewerState& State() { return fState; }

 private:
  TViewerPlatform& fPlatform;
  TVirtualScreen fScreen;
  TKeyboard fKeyboard;
  TViewerState fState;
  TViewerChannel fChannel{fState};
  TScopedUserChannel fChannelScope{fChannel};  // the viewer answers for the loaders while the session lives
  bool fWindowRefused = false;
};

// The exit status when the view did not open: no graphics mode, or no level (the one named on the
// command line was not a file and the requester was cancelled, or it could not be loaded).
inline constexpr int EXIT_NOT_STARTED = 1;

// What the open-level requester offers: the level files of every game of the family (named as the
// games name them), or any file.
inline constexpr const char* LEVEL_FILE_FILTER =
    "Level files:level*.ck1,level*.ck2,level*.ck3,level*.slo,level*.nin,level*.dd2,level*.rov,level*.hov;"
    "All files:*";

// The viewer on the parsed command line (help and version are the program's). A level named there
// that is no file is said so before the requester asks for one; a file chosen in the requester that
// cannot be shown is said so and the requester asks again. 0 when the view ran or the requester
// opened without a level named was cancelled, else EXIT_NOT_STARTED.
int ViewerMain(const TViewerArguments& arguments, TViewerPlatform& platform);

}  // namespace zentrova
