// How format code tells and asks the person using the program without knowing the user interface:
// the viewer answers with its dialogs and notices, the command-line program with --answer and the
// terminal, tests with scripted answers.
#pragma once

#include <string>

namespace zentrova {

enum class Answer { Yes, No, Cancel };

class IUserChannel {
 public:
  virtual ~IUserChannel() = default;
  // serious marks an error rather than a plain notice.
  virtual void Message(const std::string& text, bool serious) = 0;
  virtual bool AskYesNo(const std::string& text, bool serious) = 0;
  virtual Answer AskYesNoCancel(const std::string& text) = 0;
  // How far long work has come ("120 of 400 chunks"); the channel decides whether and how often it
  // shows it. An empty text says the work is over.
  virtual void Progress(const std::string& text) = 0;
};

// Nobody to tell or ask: notices and progress go unseen, every question is declined (no, cancel),
// as the command-line program does when it has neither an --answer nor a terminal.
class TNobodyThere : public IUserChannel {
 public:
  void Message(const std::string&, bool) override {}
  bool AskYesNo(const std::string&, bool) override { return false; }
  Answer AskYesNoCancel(const std::string&) override { return Answer::Cancel; }
  void Progress(const std::string&) override {}
};

// The channel of the process, for code that is not handed one (the picture loaders, which are asked
// in turn through the loader chain). Nobody there until a program sets one.
IUserChannel& UserChannel();

// Makes a channel the process's while it lives and puts the previous one back afterwards.
class TScopedUserChannel {
 public:
  explicit TScopedUserChannel(IUserChannel& channel);
  ~TScopedUserChannel();
  TScopedUserChannel(const TScopedUserChannel&) = delete;
  TScopedUserChannel& operator=(const TScopedUserChannel&) = delete;

 private:
  IUserChannel* fPrevious;
};

}  // namespace zentrova
