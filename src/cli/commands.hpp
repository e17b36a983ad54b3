// The subcommands of zentrova-cli. Each returns the exit status.
#pragma once

#include "app/viewer_state.hpp"
#include "cli/cli_options.hpp"

namespace zentrova::cli {

inline constexpr int EXIT_DONE = 0;
inline constexpr int EXIT_FAILED = 1;
inline constexpr int EXIT_USAGE = 2;

// Prints the message on standard error and gives EXIT_FAILED.
int Fail(const std::string& message);

int RunInfo(const TCliOptions& options);
int RunRender(const TCliOptions& options);
int RunExportLevel(const TCliOptions& options);
int RunExportGraphics(const TCliOptions& options);
int RunSaveTileset(const TCliOptions& options);

}  // namespace zentrova::cli
