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
  // A mode that cannot be set and a level that cannot be loaded have shown their own message; a path
  // that is no regular file is told here, with the reason.
  if (GetFileKind(levelFile) != FileKind::File) return FailNotAFile(levelFile);
  return EXIT_FAILED;
}

std::optional<int> THeadlessRun::StartWithoutView(const std::string& levelFile) {
  constexpr std::pair<int32_t, int32_t> OFFSCREEN_SIZE{640, 480};
  graphics.IgnoreDepthAndRate();
  return Start(levelFile, OFFSCREEN_SIZE);
}

}  // namespace zentrova::cli
