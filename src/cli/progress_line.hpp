// Progress of long work on the terminal.
#pragma once

#include <string>

namespace zentrova::cli {

// A progress line on standard error, rewritten in place, only when standard error is a terminal.
class TProgressLine {
 public:
  TProgressLine();
  ~TProgressLine();
  void Show(const std::string& text);
  // Ends the line, so that what is printed next starts on a line of its own.
  void End();

 private:
  bool fTerminal;
  bool fShown = false;
};

}  // namespace zentrova::cli
