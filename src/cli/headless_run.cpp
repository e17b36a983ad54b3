#include "cli/headless_run.hpp"

#include "base/file_system.hpp"
#include "cli/commands.hpp"

namespace zentrova::cli {

std::optional<int> THeadlessRun::Start(const std::string& levelFile,
                                       std::optional<std::pair<int32_t, int32_t>> windowSize) {
  if (session.Start(levelFile, windowSize)) return std::nullopt;
  // A mode that cannot be set has shown its own message; every other end is a level not loaded.
  if (GetFileKind(levelFile) != FileKind::File) return FailNotAFile(levelFile);
  return graphics.Width() == 0 ? EXIT_FAILED : Fail(LOAD_FAILED);
}

std::optional<int> THeadlessRun::StartWithoutView(const std::string& levelFile) {
  constexpr std::pair<int32_t, int32_t> OFFSCREEN_SIZE{640, 480};
  graphics.IgnoreDepthAndRate();
  return Start(levelFile, OFFSCREEN_SIZE);
}

}  // namespace zentrova::cli
