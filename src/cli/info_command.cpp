#include <iostream>

#include "app/commands.hpp"
#include "cli/commands.hpp"
#include "cli/headless_run.hpp"

namespace zentrova::cli {

int Fail(const std::string& message) {
  std::cerr << message << "\n";
  return EXIT_FAILED;
}

// The whole start-up, graphics included, so that the log and the notices are the viewer's.
int RunInfo(const TCliOptions& options) {
  THeadlessRun run(options);
  if (std::optional<int> status = run.StartWithoutView(options.positional[0])) return *status;
  std::cout << LevelInformationText(run.State()) << "\n";
  return EXIT_DONE;
}

}  // namespace zentrova::cli
