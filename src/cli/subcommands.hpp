// The subcommands of zentrova-cli, one row each: everything the parser checks, the usage shows and
// main runs. The manual page and the bash completion are checked against these rows by the tests.
#pragma once

#include <string_view>
#include <vector>

#include "cli/cli_options.hpp"

namespace zentrova::cli {

struct TSubcommand {
  std::string_view name;
  // Each way of calling it: the names of its positional arguments, as the usage shows them.
  std::vector<std::vector<std::string_view>> forms;
  // The options it takes beyond the common ones, in the order its usage shows them.
  std::vector<std::string_view> options = {};
  // Whether it refuses to run without --out.
  bool needsOut = false;
  // Whether --in-place may stand for the --out it needs (exactly one of the two is given).
  bool orInPlace = false;
  // The other options it refuses to run without.
  std::vector<std::string_view> needs = {};
  // Its lines of the usage text.
  std::string_view usage;
  // Runs it with options that the parser accepted for it; returns the exit status.
  int (*run)(const TCliOptions& options) = nullptr;
};

// In the order of the usage text.
const std::vector<TSubcommand>& Subcommands();
// Null for a name that is none of them.
const TSubcommand* FindSubcommand(std::string_view name);

}  // namespace zentrova::cli
