// The road every level takes to the screen: found, its compression detected (asking when that is
// open), read, made current with its sprites, view limits and tileset.
#pragma once

#include <string>

#include "app/viewer_state.hpp"

namespace zentrova {

// Whether a level read from a damaged file (cut short or scrambled) is told at once, or left to the
// report of the work that loaded it (the all-levels export lists such levels in its summary).
enum class IncompleteLevel { Tell, LeaveToReport };

// Loads the level at path (or, for an empty path, the level numbered LevelNumber) and makes it
// CurrentMap. Returns 0 on success, 1 when nothing was loaded (the previous level stays). A level
// with bytes missing counts as loaded.
int LoadLevel(TViewerState& state, const std::string& path,
              IncompleteLevel incomplete = IncompleteLevel::Tell);

// The notice for a level read from a damaged file: the file, how many bytes are missing and where
// they start.
std::string IncompleteLevelNotice(const std::string& name, const TVorticonMap& map);

// The file name of the level on display: LevelFile's for an unnumbered level, else the numbered name.
std::string CurrentLevelName(TViewerState& state);

// Entry n of LevelList = the file name of level n when that file can be opened, "" otherwise.
int BuildLevelList(TViewerState& state);

}  // namespace zentrova
