// Feeds arbitrary bytes to the patch-script reader: whatever the script says, every file it keeps
// is a plain name of the game folder at a 32-bit position, in a version block the script has.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/file_system.hpp"
#include "base/log.hpp"
#include "config/patch_script.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zentrova;
  static TLogFile log("/dev/null");
  TScopedLogRedirect quiet(log);
  std::string_view text(reinterpret_cast<const char*>(data), size);
  TPatchScript script = ParsePatchScript(text, "FUZZ.PAT");
  for (const TPatchFileCommand& command : script.patchFiles) {
    if (!IsPlainFileName(command.fileName) || command.fileName.find("..") != std::string::npos ||
        command.fileName.find(':') != std::string::npos) {
      __builtin_trap();
    }
    if (command.position < 0 || command.position > 0xFFFFFFFFll) __builtin_trap();
    if (!command.version.empty() &&
        std::find(script.versions.begin(), script.versions.end(), command.version) == script.versions.end()) {
      __builtin_trap();
    }
  }
  ParsePatchPosition(text);
  return 0;
}
