/*
 * Prints what is known of one level, as JSON or as text, and holds two helpers for other commands:
 * Fail sends a message to standard error and gives the failure status, and RefuseTooLarge builds
 * on it.
 */
#include <iostream>

#include "app/commands.hpp"
#include "app/level_data_export.hpp"
#include "base/file_system.hpp"
#include "cli/commands.hpp"
#include "cli/headless_run.hpp"
#include "level/level_json.hpp"

namespace zentrova::cli {

int Fail(const std::string& message) {
  std::cerr << message << "\n";
  return EXIT_FAILED;
}

std::optional<int> RefuseTooLarge(const std::string& given, const std::string& path, int64_t limit) {
  const int64_t size = GetFileSize(path);
  // A file of exactly limit bytes passes; path is what is measured, given only words the message.
  if (size <= limit) return std::nullopt;
  return Fail("Couldn't read " + given + ": it is too large (" + std::to_string(size) + " bytes; at most " +
              std::to_string(limit) + ").");
}

// The whole start-up, graphics included, so that the log and the notices are the viewer's.
int RunInfo(const TCliOptions& options) {
  THeadlessRun run(options);
  if (std::optional<int> status = run.StartWithoutView(options.positional[0])) return *status;
  if (options.json) {
    std::cout << LevelJson(CurrentLevelData(run.State()));
  } else {
    std::cout << LevelInformationText(run.State()) << "\n";
  }
  return EXIT_DONE;
}

}  // namespace zentrova::cli
