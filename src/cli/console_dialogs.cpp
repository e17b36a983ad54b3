#include "cli/console_dialogs.hpp"

#include <unistd.h>

#include <chrono>
#include <iostream>

namespace zentrova::cli {

void TConsoleDialogs::MessageBox(const std::string& text, bool error) {
  fProgress.End();
  std::cerr << (error ? "Error: " : "") << text << "\n";
}

Answer TConsoleDialogs::Ask(const std::string& text, bool allowCancel) {
  if (fAnswer) return (!allowCancel && *fAnswer == Answer::Cancel) ? Answer::No : *fAnswer;
  fProgress.End();
  std::cerr << text << "\n";
  if (!isatty(STDIN_FILENO)) {
    // Said before the outcome, which would otherwise read as the person's choice or the file's fault.
    std::cerr << "Declined (" << (allowCancel ? "cancel" : "no")
              << "): standard input is not a terminal, so nobody can answer here. Give --answer yes (or no"
              << (allowCancel ? ", cancel" : "") << ") to answer it.\n";
    return allowCancel ? Answer::Cancel : Answer::No;
  }
  for (;;) {
    std::cerr << (allowCancel ? "[y]es, [n]o or [c]ancel? " : "[y]es or [n]o? ") << std::flush;
    std::string line;
    if (!std::getline(std::cin, line)) return allowCancel ? Answer::Cancel : Answer::No;
    if (line == "y" || line == "yes") return Answer::Yes;
    if (line == "n" || line == "no") return Answer::No;
    if (allowCancel && (line == "c" || line == "cancel")) return Answer::Cancel;
  }
}

bool TConsoleDialogs::AskYesNo(const std::string& text, bool) {
  return Ask(text, false) == Answer::Yes;
}

Answer TConsoleDialogs::AskYesNoCancel(const std::string& text) {
  return Ask(text, true);
}

void TConsoleDialogs::Progress(const std::string& text) {
  if (text.empty()) {
    fProgress.End();
    fStarted.reset();
    return;
  }
  // Work that is over within half a second leaves no line behind.
  const auto now = std::chrono::steady_clock::now();
  if (!fStarted) fStarted = now;
  if (now - *fStarted >= std::chrono::milliseconds(500)) fProgress.Show(text);
}

// The subcommands name every file and folder on their command line, so a requester is met only by
// a key of render's, which has nobody to answer it: the run ends there, as if the window were closed,
// and writes nothing the requester would have chosen a place for.
std::string TConsoleDialogs::FileRequester(const std::string& title, const std::string&, bool,
                                           const std::string&) {
  return EndAtRequester(title);
}

std::string TConsoleDialogs::FolderRequester(const std::string& title, const std::string&) {
  return EndAtRequester(title);
}

std::string TConsoleDialogs::EndAtRequester(const std::string& title) {
  fProgress.End();
  std::cerr << "The requester \"" << title << "\" has nobody to answer it here; the run ends as if the "
            << "window were closed.\n";
  fRequesterMet = true;
  return std::string();
}

}  // namespace zentrova::cli
