// The command line of zentrova-cli: a subcommand, its positional arguments and options that may stand
// anywhere after it.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/dialogs.hpp"

namespace zentrova::cli {

struct TCliOptions {
  std::string command;
  std::vector<std::string> positional;
  std::optional<Answer> answer;
  std::optional<std::string> config;  // the configuration file named outright
  bool help = false;
  bool version = false;
  // export-level, export-graphics
  bool all = false;
  bool combined = false;
  bool noBorders = false;
  std::optional<std::string> outDir;
  // export-archive
  std::optional<std::string> kind;  // ega, cga or vga
  std::optional<std::string> gfxinfo;
  std::optional<std::string> saveGfxinfo;
  // render
  std::optional<std::pair<int32_t, int32_t>> size;
  std::optional<double> zoom;
  std::optional<std::pair<int32_t, int32_t>> scroll;
  std::optional<std::pair<int32_t, int32_t>> mouse;
  std::vector<std::string> keys;
};

// Fills options from argv; on wrong usage returns the message to show (exit status 2).
std::optional<std::string> ParseCommandLine(int argc, char** argv, TCliOptions& options);

std::string UsageText();

}  // namespace zentrova::cli
