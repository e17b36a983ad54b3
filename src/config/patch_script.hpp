// Patch scripts of the Vorticons mods ("%ext ck3", "%version 1.31", "%patchfile 0x198C8 tiles.tli",
// "%patch ...", "%end"): the game runs them as it starts, over its own load image. A command's
// arguments run on to the next word that starts with "%", so comments and the bytes of a %patch
// between the commands read here are passed over, wherever the lines break.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zentrova {

struct TPatchFileCommand {
  std::string version;   // of the %version block it stands in; "" before the first %version
  int64_t position = 0;  // in the executable's load image
  std::string fileName;  // a plain file name: the file is in the game folder
  int line = 0;          // where the command starts, from 1

  bool operator==(const TPatchFileCommand&) const = default;
};

struct TPatchScript {
  std::string ext;                    // as written, without a dot ("ck3"); "" when the script has none
  std::vector<std::string> versions;  // of its %version commands, in order
  std::vector<TPatchFileCommand> patchFiles;
};

// Reads up to "%end". A command it cannot use (a missing argument, a position that is no number, a
// file name with a folder in it) is left out with a warning naming scriptName and the line.
TPatchScript ParsePatchScript(std::string_view text, const std::string& scriptName);

// A load-image position as scripts write them: "0x198C8", "$198C8" or "104648"; nothing for any
// other text or for a position beyond 32 bits.
std::optional<int64_t> ParsePatchPosition(std::string_view text);

}  // namespace zentrova
