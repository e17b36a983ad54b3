// The full-screen list in which the user picks a level, by keys, mouse or wheel.
#pragma once

#include <string>
#include <vector>

#include "app/viewer_state.hpp"

namespace zentrova {

// The chosen level number, or -1 when the user cancels (Escape or closing the window).
int32_t SelectLevelMenu(TViewerState& state, const std::vector<std::string>& list, int32_t current);

}  // namespace zentrova
