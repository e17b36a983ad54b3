#include "cli/headless_run.hpp"

#include "base/file_system.hpp"
#include "cli/commands.hpp"

namespace zentrova::cli {

THeadlessRun::THeadlessRun(const TCliOptions& options) : dialogs(options.answer) {
  if (options.config) State().ConfigFile = *options.config;
}

std::optional<int> THeadlessRun::Start(const std::string& levelFile,
                                       std::optional<std::pair<int32_t, int32_t>> windowSize) {
  if (session.Start(levelFile, windowSize)) return std::nullopt;
  // A mode that cannot be set and a level that cannot be loaded have shown their own message; only
  // a file that is not there ends without one.
  if (GetFileKind(levelFile) == FileKind::File) return EXIT_FAILED;
  return Fail(LOAD_FAILED);
}

}  // namespace zentrova::cli
