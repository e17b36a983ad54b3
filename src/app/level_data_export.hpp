// The data of the level on display (planes, header, stored form, objects, links) as zentrova-cli info
// --json prints it and export-level --data writes it.
#pragma once

#include <string>

#include "app/viewer_state.hpp"
#include "level/level_data.hpp"

namespace zentrova {

// The objects are the info values drawn as sprites; the links are those the view draws (the list is
// built when it has not been yet).
TLevelData CurrentLevelData(TViewerState& state);

}  // namespace zentrova
