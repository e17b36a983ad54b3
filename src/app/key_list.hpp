// The keys and mouse actions of the view in one list: F10 shows it in the window, --help prints it,
// and the README and the manual page repeat it (a test holds them to it).
#pragma once

#include <string>
#include <vector>

#include "app/viewer_state.hpp"

namespace zentrova {

struct TKeyHelp {
  std::string keys;
  std::string action;
};

const std::vector<TKeyHelp>& ViewKeys();
// One line per entry, the actions in one column, each line ending in "\n".
std::string KeyListText();
// What zentrova --help prints.
std::string ViewerUsageText();

// Draws the list in the window until any key, a click or the close request; then the view is drawn
// again and the key that closed it does nothing more.
void ShowKeyList(TViewerState& state);

}  // namespace zentrova
