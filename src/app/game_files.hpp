// The one way game files are opened: "ALIAS" redirections from the configuration, then the path
// itself, then the bare name in the working directory, then the files extracted from the game's
// executables.
#pragma once

#include <string>
#include <vector>

#include "app/viewer_state.hpp"
#include "streams/file_redirect.hpp"

namespace zentrova {

StreamPtr OpenGameFile(const TViewerState& state, const std::string& path);

// Points FileRedirectHook at OpenGameFile for this state (which must outlive the hook's use).
void InstallFileRedirectHook(const TViewerState& state);

// The file names the graphics readers ask FileRedirectHook for while it lives (each once, in order),
// and those it could not open; the hook is put back afterwards. Without a hook nothing is recorded.
class TGameFileLookups {
 public:
  TGameFileLookups();
  ~TGameFileLookups();
  TGameFileLookups(const TGameFileLookups&) = delete;
  TGameFileLookups& operator=(const TGameFileLookups&) = delete;

  const std::vector<std::string>& Asked() const { return fAsked; }
  const std::vector<std::string>& Missing() const { return fMissing; }

 private:
  TFileRedirectHook fPrevious;
  std::vector<std::string> fAsked;
  std::vector<std::string> fMissing;
};

}  // namespace zentrova
