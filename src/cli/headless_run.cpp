/*
 * Fits the viewer session to the command line: the constructor stores the options, and either
 * start function turns the session's success into an empty optional.
 */
#include "cli/headless_run.hpp"

#include "cli/commands.hpp"

namespace zentrova::cli {

THeadlessRun::THeadlessRun(const TCliOptions& options) : dialogs(options.answer) {
  // Has to happen before Start, which runs the session with this state.
  if (options.config) State().ConfigFile = *options.config;
}

std::optional<int> THeadlessRun::Start(const std::string& levelFile,
                                       std::optional<std::pair<int32_t, int32_t>> windowSize) {
  if (session.Start(levelFile, windowSize)) return std::nullopt;
  return EXIT_FAILED;  // the session has said why
}

std::optional<int> THeadlessRun::StartWithoutView(const std::string& levelFile) {
  constexpr std::pair<int32_t, int32_t> OFFSCREEN_SIZE{640, 480};
  // Must precede Start, so that the configured mode can't stop it.
  graphics.IgnoreDepthAndRate();
  return Start(levelFile, OFFSCREEN_SIZE);
}

}  // namespace zentrova::cli
