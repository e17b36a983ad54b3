#include "cli/headless_run.hpp"

#include <unistd.h>

#include <iostream>

#include "cli/commands.hpp"

namespace zentrova::cli {

std::optional<int> THeadlessRun::Start(const std::string& levelFile,
                                       std::optional<std::pair<int32_t, int32_t>> windowSize) {
  if (session.Start(levelFile, windowSize)) return std::nullopt;
  return EXIT_FAILED;  // the session has said why
}

TProgressLine::TProgressLine() : fTerminal(isatty(STDERR_FILENO) != 0) {}

TProgressLine::~TProgressLine() {
  if (fShown) std::cerr << "\n";
}

void TProgressLine::Show(const std::string& text) {
  if (!fTerminal) return;
  std::cerr << "\r" << text << "\x1b[K" << std::flush;
  fShown = true;
}

}  // namespace zentrova::cli
