// Mods of the Vorticons games mostly ship the game's own executable with a patch script (*.PAT):
// as the game starts, the script patches the mod's files into its load image, so a file the
// configuration finds inside the executable may be replaced by the mod's own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/patch_script.hpp"
#include "streams/memory_stream.hpp"

namespace zentrova {

class TModPatches {
 public:
  // The %patchfile commands for version in the scripts of folder (which ends with "/") whose %ext
  // is the game's (gameExt: ".CK3"). A script larger than maxScriptSize, the size of the executable
  // it would patch, is not read. Scripts are taken in name order.
  static TModPatches Read(const std::string& folder, const std::string& gameExt, const std::string& version,
                          int64_t maxScriptSize);

  // The first size bytes of the file a script patches in at this load-image position, to stand for
  // the embedded file `name`; null when no script patches that place, or when its file is missing
  // or shorter (logged). Of two scripts patching the same place, the later one wins.
  std::shared_ptr<TDynamicMemoryStream> FileAt(int64_t position, int64_t size, const std::string& name) const;

 private:
  struct TEntry {
    std::string script;
    TPatchFileCommand command;
  };

  std::string fFolder;
  std::vector<TEntry> fEntries;
};

}  // namespace zentrova
