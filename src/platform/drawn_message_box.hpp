// A message box or question drawn in the program's own window, for systems where the native one
// cannot be shown (an X server without the core fonts): a question must still reach the user.
// Left and Right (or Tab) move between the buttons, Enter presses the chosen one, a button's first
// letter presses it at once, a click presses the one under the mouse; Escape or closing the window
// gives the Escape answer.
#pragma once

#include <string>
#include <vector>

#include "platform/clock.hpp"
#include "platform/graphics.hpp"
#include "platform/input.hpp"

namespace zentrova {

struct TDrawnButton {
  std::string label;
  int id;
};

struct TDrawnBoxQuery {
  std::string title;
  std::string text;  // tabs stop at every eighth column
  bool error = false;
  std::vector<TDrawnButton> buttons;  // the first one is chosen at the start
  int escapeId = 0;
};

// The id of the button pressed. Draws into the open window and gives back its drawing state.
int RunDrawnMessageBox(IGraphics& graphics, IInput& input, IClock& clock, const TDrawnBoxQuery& query);

}  // namespace zentrova
