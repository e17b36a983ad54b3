// Dialogs for a program without a window: messages go to standard error, questions take the answer
// given with --answer, else ask on the terminal, else decline; progress is a line on the terminal;
// a requester is cancelled, and ends the run that met it.
#pragma once

#include <chrono>
#include <optional>

#include "cli/progress_line.hpp"
#include "platform/dialogs.hpp"

namespace zentrova::cli {

class TConsoleDialogs : public IDialogs {
 public:
  explicit TConsoleDialogs(std::optional<Answer> answer) : fAnswer(answer) {}

  void MessageBox(const std::string& text, bool error) override;
  bool AskYesNo(const std::string& text, bool error) override;
  Answer AskYesNoCancel(const std::string& text) override;
  std::string FileRequester(const std::string& title, const std::string& filter, bool save,
                            const std::string& initialPath) override;
  std::string FolderRequester(const std::string& title, const std::string& initialPath) override;
  void Progress(const std::string& text) override;
  // Whether a requester was opened: it is cancelled, and the run it came from ends.
  bool RequesterMet() const { return fRequesterMet; }

 private:
  Answer Ask(const std::string& text, bool allowCancel);
  std::string EndAtRequester(const std::string& title);
  std::optional<Answer> fAnswer;
  TProgressLine fProgress;
  std::optional<std::chrono::steady_clock::time_point> fStarted;
  bool fRequesterMet = false;
};

}  // namespace zentrova::cli
