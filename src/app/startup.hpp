// The steps of start-up that the viewer and the command-line program share, in their order.
#pragma once

#include <string>

#include "app/viewer_state.hpp"

namespace zentrova {

inline constexpr const char* LEVEL_NOT_LOADED = "Couldn't load that level!";

// "Couldn't load that level!" and, on the next line, why: the level file is missing, a folder, too
// short to be a level, unreadable, or not a level file.
std::string LevelNotLoadedText(const std::string& levelFile);

// Fresh state for a level file: title, GameDir, GameExt, the configuration from ConfigFile (else
// from every place that has one, laid over each other), the window size keys, the file redirection
// hook, and notices shown through the dialogs.
void PrepareViewerState(TViewerState& state, const std::string& levelFile);

// Opens the log with its first line and the configuration files read, and extracts the files
// embedded in the game's executables.
void StartGameLog(TViewerState& state);

// Steps 10-16 of start-up: the caption names the level file, the window opens with the configured
// size, depth and rate and gets the program's icon, and images are made unfiltered. False (after the error
// box) when no mode could be set.
bool OpenViewerWindow(TViewerState& state);

// Loads the level of LevelFile as level n when its name is one of the game's numbered level files,
// else by its name. False when no level could be loaded.
bool LoadFirstLevel(TViewerState& state);

}  // namespace zentrova
