/*
 * Resolves a game file name through a chain of sources, each tried only when the one before gave
 * no stream, and lets other readers share that chain through a global hook. A recorder can wrap
 * the hook for a while to note what was asked for.
 */
#include "app/game_files.hpp"

#include <algorithm>

#include "base/file_system.hpp"
#include "base/log.hpp"
#include "streams/file_redirect.hpp"
#include "streams/stream_open.hpp"

namespace zentrova {

namespace {

StreamPtr OpenRedirected(const TViewerState& state, const std::string& path, const std::string& name) {
  std::string target = state.Config.GetIniValue("ALIAS", name, name);
  LogLine("Redirecting " + name + " to " + target);
  StreamPtr stream = OpenStream(DirectoryPart(path) + "/" + target);
  if (!stream) stream = OpenStream(target);
  if (!stream) LogLine("Redirect failed!");
  return stream;
}

// Hands out the stored stream itself, rewound, not a copy: two users of one name share its
// position.
StreamPtr OpenEmbedded(const TViewerState& state, const std::string& name) {
  if (!state.Config.SectionExists(state.GameExt)) return nullptr;
  auto it = state.EmbeddedFiles.find(UpperCase(name));
  if (it == state.EmbeddedFiles.end() || !it->second) return nullptr;
  it->second->Seek(0);
  return it->second;
}

}  // namespace

StreamPtr OpenGameFile(const TViewerState& state, const std::string& path) {
  std::string name = FilePart(path);
  StreamPtr stream;
  if (state.Config.KeyExists("ALIAS", name)) stream = OpenRedirected(state, path, name);
  if (!stream) stream = OpenStream(path);
  if (!stream) stream = OpenStream(name);
  if (!stream) stream = OpenEmbedded(state, name);
  return stream;
}

void InstallFileRedirectHook(const TViewerState& state) {
  FileRedirectHook() = [&state](const std::string& path) { return OpenGameFile(state, path); };
}

TGameFileLookups::TGameFileLookups() : fPrevious(FileRedirectHook()) {
  if (!fPrevious) return;
  // The lambda holds this, so the object must stay in place until its destructor restores the
  // hook.
  FileRedirectHook() = [this](const std::string& path) {
    StreamPtr stream = fPrevious(path);
    const std::string name = FilePart(path);
    // A repeated request is still forwarded but not recorded again, so the missing list reflects
    // the first attempt.
    if (std::find(fAsked.begin(), fAsked.end(), name) == fAsked.end()) {
      fAsked.push_back(name);
      if (!stream) fMissing.push_back(name);
    }
    return stream;
  };
}

// Nested recorders must end in reverse order, or an older hook would be put back too early.
TGameFileLookups::~TGameFileLookups() {
  FileRedirectHook() = fPrevious;
}

}  // namespace zentrova
