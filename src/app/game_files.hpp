// The one way game files are opened: "ALIAS" redirections from the configuration, then the path
// itself, then the bare name in the working directory, then the files extracted from the game's
// executables.
#pragma once

#include <string>

#include "app/viewer_state.hpp"

namespace zentrova {

StreamPtr OpenGameFile(const TViewerState& state, const std::string& path);

// Points FileRedirectHook at OpenGameFile for this state (which must outlive the hook's use).
void InstallFileRedirectHook(const TViewerState& state);

}  // namespace zentrova
