// The road every level takes to the screen: found, its compression detected (asking when that is
// open), read, made current with its sprites, view limits and tileset.
#pragma once

#include <cstdint>
#include <functional>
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

// Called with the number of levels or files done so far and how many there are (0 = not known).
using TProgress = std::function<void(int32_t done, int32_t total)>;

// Loads every level of the game whose file is there, in number order, and calls visit with each that
// loads (one that does not is skipped) until it returns false; afterwards, also when visit throws,
// the level shown before is loaded again. progress, when given, hears of every level tried.
void ForEveryLevel(TViewerState& state, const std::function<bool()>& visit,
                   const TProgress& progress = nullptr, IncompleteLevel incomplete = IncompleteLevel::Tell);
// The level on display alone (progress hears of it as one of one), or with allLevels every level as
// ForEveryLevel visits them.
void ForEachLevel(TViewerState& state, bool allLevels, const std::function<bool()>& visit,
                  const TProgress& progress = nullptr, IncompleteLevel incomplete = IncompleteLevel::Tell);

}  // namespace zentrova
