// The road every level takes to the screen: found, its compression detected (asking when that is
// open), read, made current with its sprites, view limits and tileset.
#pragma once

#include <string>

#include "app/viewer_state.hpp"

namespace zentrova {

// Loads the level at path (or, for an empty path, the level numbered LevelNumber) and makes it
// CurrentMap. Returns 0 on success, 1 when nothing was loaded (the previous level stays).
int LoadLevel(TViewerState& state, const std::string& path);

// Entry n of LevelList = the file name of level n when that file can be opened, "" otherwise.
int BuildLevelList(TViewerState& state);

}  // namespace zentrova
