/*
 * Show draws over its own last line, and fShown lets End print one newline per drawn line, however
 * often it is called.
 */
#include "cli/progress_line.hpp"

#include <unistd.h>

#include <iostream>

namespace zentrova::cli {

TProgressLine::TProgressLine() : fTerminal(isatty(STDERR_FILENO) != 0) {}

TProgressLine::~TProgressLine() {
  End();
}

void TProgressLine::End() {
  if (fShown) std::cerr << "\n";
  fShown = false;
}

void TProgressLine::Show(const std::string& text) {
  if (!fTerminal) return;
  // The escape sequence erases what a longer earlier text left behind.
  std::cerr << "\r" << text << "\x1b[K" << std::flush;
  fShown = true;
}

}  // namespace zentrova::cli
