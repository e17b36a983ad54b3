#include "cli/headless_run.hpp"

#include "base/file_system.hpp"
#include "cli/commands.hpp"

namespace zentrova::cli {

std::optional<int> THeadlessRun::Start(const std::string& levelFile,
                                       std::optional<std::pair<int32_t, int32_t>> windowSize) {
  if (session.Start(levelFile, windowSize)) return std::nullopt;
  // A mode that cannot be set has shown its own message; every other end is a level not loaded.
  bool modeFailed = GetFileKind(levelFile) == FileKind::File && graphics.Width() == 0;
  return modeFailed ? EXIT_FAILED : Fail(LOAD_FAILED);
}

}  // namespace zentrova::cli
