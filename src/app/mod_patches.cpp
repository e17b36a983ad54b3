/*
 * Finds the files that a mod's patch scripts put in place of files embedded in the executable.
 * Read goes through a folder's scripts once and keeps the patch commands that suit the game and
 * version; FileAt later looks a position up among them and loads the file from disk. A script or
 * file that does not fit is skipped, with a log line in most cases, and the search goes on.
 */
#include "app/mod_patches.hpp"

#include <optional>

#include "base/file_system.hpp"
#include "base/log.hpp"
#include "streams/stream_open.hpp"

namespace zentrova {

namespace {

bool IsPatchScriptName(const std::string& entry) {
  return UpperCase(ExtensionPart(entry)) == "PAT";
}

bool SameText(const std::string& a, const std::string& b) {
  return UpperCase(a) == UpperCase(b);
}

// The script's text; nothing when it cannot be opened or (logged) is larger than maxSize.
std::optional<std::string> ReadScriptText(const std::string& path, const std::string& entry,
                                          int64_t maxSize) {
  StreamPtr stream = OpenStream(path);
  if (!stream) return std::nullopt;
  int64_t size = stream->Size();
  if (size > maxSize) {
    LogLine("WARNING: Skipped patch script " + entry + ": its " + std::to_string(size) +
            " bytes are more than the " + std::to_string(maxSize) + " of the executable it would patch");
    stream->Close();
    return std::nullopt;
  }
  std::string text(static_cast<size_t>(size), '\0');
  // Read may deliver fewer bytes than asked, so the text is cut to what arrived; a negative result
  // leaves it empty.
  text.resize(static_cast<size_t>(std::max<int64_t>(0, stream->Read(text.data(), size))));
  stream->Close();
  return text;
}

std::string JoinedVersions(const std::vector<std::string>& versions) {
  std::string joined;
  for (const std::string& version : versions) joined += (joined.empty() ? "" : ", ") + version;
  return joined;
}

// Whether the script is one the game of this extension and version runs; says why when it is not.
bool ScriptFitsTheGame(const TPatchScript& script, const std::string& entry, const std::string& gameExt,
                       const std::string& version) {
  // The script's extension has no dot while the game's has one, so "ck3" is compared as ".ck3" and
  // matches ".CK3".
  if (!SameText("." + script.ext, gameExt)) {
    LogLine("  Patch script " + entry + " is for " +
            (script.ext.empty() ? std::string("no game (it has no %ext)") : "." + UpperCase(script.ext)) +
            ": not used");
    return false;
  }
  // One matching version is enough. With an empty list the loop finds nothing and the script is
  // refused.
  for (const std::string& written : script.versions) {
    if (SameText(written, version)) return true;
  }
  LogLine("  Patch script " + entry + " is for " +
          (script.versions.empty() ? std::string("no version (it has no %version)")
                                   : "version " + JoinedVersions(script.versions)) +
          ", not " + version + ": not used");
  return false;
}

// The first size bytes of the file the command patches in; null (logged) when it is missing or shorter.
std::shared_ptr<TDynamicMemoryStream> ReadPatchedFile(const std::string& folder, const std::string& script,
                                                      const TPatchFileCommand& command, int64_t size,
                                                      const std::string& name) {
  std::string path = ResolvePathCase(folder + command.fileName);
  std::string unused = ": not used for " + name;
  if (GetFileKind(path) != FileKind::File) {
    LogLine("WARNING: " + script + " patches in " + command.fileName + ", which is not in the game folder" +
            unused);
    return nullptr;
  }
  int64_t found = GetFileSize(path);
  // A longer file is accepted and cut to size bytes below; a shorter one could not fill the
  // embedded file's place.
  if (found < size) {
    LogLine("WARNING: " + script + " patches in " + FilePart(path) + ", whose " + std::to_string(found) +
            " bytes are fewer than the " + std::to_string(size) + " of " + name + ": not used");
    return nullptr;
  }
  std::shared_ptr<TDynamicMemoryStream> patched;
  // A read error leaves patched null, so it ends in the same warning as a null result.
  try {
    patched = CopyStreamRange(path, 0, size);
  } catch (const StreamReadError&) {
  }
  if (!patched) {
    LogLine("WARNING: " + script + " patches in " + FilePart(path) + ", which cannot be read" + unused);
    return nullptr;
  }
  LogLine("  Replaced " + name + " with " + FilePart(path) + ", patched in by " + script);
  return patched;
}

}  // namespace

TModPatches TModPatches::Read(const std::string& folder, const std::string& gameExt,
                              const std::string& version, int64_t maxScriptSize) {
  TModPatches patches;
  patches.fFolder = folder;
  for (const std::string& entry : ListDirectory(folder)) {
    // No separator is added, which is why folder has to end with "/".
    std::string path = folder + entry;
    if (!IsPatchScriptName(entry) || GetFileKind(path) != FileKind::File) continue;
    std::optional<std::string> text = ReadScriptText(path, entry, maxScriptSize);
    if (!text) continue;
    TPatchScript script = ParsePatchScript(*text, entry);
    if (!ScriptFitsTheGame(script, entry, gameExt, version)) continue;
    for (const TPatchFileCommand& command : script.patchFiles) {
      // A script may serve several versions, so each command's own version is checked too. Entries
      // keep the order of the scripts and, within a script, of its commands; FileAt relies on it.
      if (SameText(command.version, version)) patches.fEntries.push_back({entry, command});
    }
  }
  return patches;
}

std::shared_ptr<TDynamicMemoryStream> TModPatches::FileAt(int64_t position, int64_t size,
                                                          const std::string& name) const {
  std::shared_ptr<TDynamicMemoryStream> file;
  for (const TEntry& entry : fEntries) {
    if (entry.command.position != position) continue;
    // The loop does not stop at the first hit, so a later file replaces an earlier one. A later
    // file that is missing or too short leaves the earlier in place: if A.PAT and B.PAT both patch
    // position 1000 and B's file is gone, A's is returned.
    if (auto patched = ReadPatchedFile(fFolder, entry.script, entry.command, size, name)) file = patched;
  }
  return file;
}

}  // namespace zentrova
