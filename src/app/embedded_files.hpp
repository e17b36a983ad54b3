// Files kept inside a game's DOS executables, cut out at start-up as the configuration describes:
// the section named after the game extension maps an executable's size to a kind, and the kind's
// section lists name, size and position of each file. Packed executables are unpacked first.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "config/ini_parser.hpp"
#include "streams/memory_stream.hpp"

namespace zentrova {

// Upper-case file name (no folder) to its bytes; the streams are protected, so closing one after
// use only rewinds it.
using EmbeddedFileMap = std::map<std::string, StreamPtr>;

// Unpacks and scans every executable in gameDir (which ends with "/"), in listing order; a later
// file under a name already taken replaces the earlier one. The patch scripts of gameDir may
// replace what is found; an executable no key describes is logged with the keys it would need.
EmbeddedFileMap LoadEmbeddedFiles(TIniParser& config, const std::string& gameDir, const std::string& gameExt);

// The load image of a DOS executable (the bytes after its header), or null when the stream holds
// none: no executable header, or a header whose image does not fit the stream.
std::shared_ptr<TDynamicMemoryStream> ExtractExeImage(const StreamPtr& stream);

// Copies the files listed for the stream's size (followed by suffix: "_I" for a load image, ""
// for a whole file) into files; returns how many were copied. A listed range that does not fit
// the stream is skipped with a warning. With a scriptFolder (ending with "/"), a file that the
// folder's patch scripts for the kind's "version" patch in at a listed file's position stands for
// that file.
int ExtractEmbeddedFiles(TIniParser& config, const std::string& gameExt, const StreamPtr& stream,
                         const std::string& suffix, EmbeddedFileMap& files,
                         const std::string& scriptFolder = "");

}  // namespace zentrova
