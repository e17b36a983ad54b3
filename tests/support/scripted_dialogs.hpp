// Dialogs that answer from a script and remember what they were asked.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/dialogs.hpp"

namespace zentrova::testing {

class ScriptedDialogs : public IDialogs {
 public:
  std::deque<Answer> answers;   // questions take these in order; Cancel (or No) when none are left
  std::deque<std::string> paths;  // file and folder requesters take these; "" when none are left
  std::vector<std::string> asked;   // every question and requester title, in order
  std::vector<std::string> messages;

  void MessageBox(const std::string& text, bool) override { messages.push_back(text); }
  bool AskYesNo(const std::string& text, bool) override { return Next(text, Answer::No) == Answer::Yes; }
  Answer AskYesNoCancel(const std::string& text) override { return Next(text, Answer::Cancel); }
  std::string FileRequester(const std::string& title, const std::string&, bool, const std::string&) override {
    return NextPath(title);
  }
  std::string FolderRequester(const std::string& title, const std::string&) override { return NextPath(title); }

 private:
  Answer Next(const std::string& text, Answer fallback) {
    asked.push_back(text);
    if (answers.empty()) return fallback;
    Answer answer = answers.front();
    answers.pop_front();
    return answer;
  }
  std::string NextPath(const std::string& title) {
    asked.push_back(title);
    if (paths.empty()) return std::string();
    std::string path = paths.front();
    paths.pop_front();
    return path;
  }
};

}  // namespace zentrova::testing
