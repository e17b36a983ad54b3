/*
 * Passes progress on to the dialogs and times when a notice appears.
 */
#include "app/viewer_channel.hpp"

#include "app/commands.hpp"

namespace zentrova {

void TViewerChannel::Progress(const std::string& text) {
  fState.Dialogs->Progress(text);
  if (text.empty()) {
    fStarted.reset();
    fShown.reset();
    return;
  }
  const uint32_t now = fState.Clock ? fState.Clock->Milliseconds() : 0;
  if (!fStarted) fStarted = now;
  // Unsigned differences stay right when the counter wraps; without a clock now stays 0 and no
  // notice appears.
  if (now - *fStarted < NOTICE_AFTER_MS || (fShown && now - *fShown < REDRAW_MS)) return;
  fShown = now;
  ShowNotice(fState, "Reading the game's graphics. This may take a few seconds...", text);
}

}  // namespace zentrova
