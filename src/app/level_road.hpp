// The road every level takes to the screen: found, its compression detected (asking when that is
// open), read, made current with its sprites, view limits and tileset.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/viewer_state.hpp"

namespace zentrova {

// Loads the level at path (or, for an empty path, the level numbered LevelNumber) and makes it
// CurrentMap. Returns 0 on success, 1 when nothing was loaded (the previous level stays).
int LoadLevel(TViewerState& state, const std::string& path);

// Entry n of LevelList = the file name of level n when that file can be opened, "" otherwise.
int BuildLevelList(TViewerState& state);

// The name of the level on display, as F1 shows it: the numbered level's file name (LEVEL01.CK1,
// whatever case the folder gives it), else the file part of the level opened by name.
std::string CurrentLevelFileName(TViewerState& state);

// Called with the number of levels or files done so far and how many there are (0 = not known).
using TProgress = std::function<void(int32_t done, int32_t total)>;

// Loads every level of the game whose file is there, in number order, and calls onLevel with each
// that loads (one that does not is skipped); afterwards the level shown before is loaded again.
// progress, when given, hears of every level tried.
void ForEveryLevel(TViewerState& state, const std::function<void()>& onLevel,
                   const TProgress& progress = nullptr);

}  // namespace zentrova
