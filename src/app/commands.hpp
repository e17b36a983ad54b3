// The viewer's commands that leave the plain view.
#pragma once

#include <string>

#include "app/viewer_state.hpp"

namespace zentrova {

// The text of the level information box (F1).
std::string LevelInformationText(TViewerState& state);
// F1: the level information box.
void ShowLevelInformation(TViewerState& state);

}  // namespace zentrova
