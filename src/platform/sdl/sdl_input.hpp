// Polled input from SDL's event queue, with keys translated to Windows virtual-key codes.
#pragma once

#include <SDL.h>

#include "platform/input_state.hpp"

namespace zentrova {

class TSdlInput : public TInputState {
 public:
  void Poll() override;
  // Reads the queue itself: the view waits in a loop on this while the window is inactive, and a
  // close request ends the wait.
  bool Suspended() override;
  // Takes in what is still waiting in SDL's queue first: keys typed while a dialog was open must not
  // arrive at the next poll as fresh presses.
  void FlushKeys() override;

  void HandleEvent(const SDL_Event& event);

 private:
  bool fFocusLost = false;
  bool fMinimised = false;
};

}  // namespace zentrova
