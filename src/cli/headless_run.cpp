#include "cli/headless_run.hpp"

#include "cli/commands.hpp"

namespace zentrova::cli {

THeadlessRun::THeadlessRun(const TCliOptions& options) : dialogs(options.answer) {
  if (options.config) State().ConfigFile = *options.config;
}

std::optional<int> THeadlessRun::Start(const std::string& levelFile,
                                       std::optional<std::pair<int32_t, int32_t>> windowSize) {
  if (session.Start(levelFile, windowSize)) return std::nullopt;
  return EXIT_FAILED;  // the session has said why
}

}  // namespace zentrova::cli
