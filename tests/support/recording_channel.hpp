// A user channel for tests: records what it is told and asked, and answers every question alike.
#pragma once

#include <string>
#include <vector>

#include "base/user_channel.hpp"

namespace zentrova::testing {

class RecordingChannel : public IUserChannel {
 public:
  struct Said {
    std::string text;
    bool serious;
    bool question;
  };

  explicit RecordingChannel(bool yes = true) : fYes(yes) {}
  void Message(const std::string& text, bool serious) override { said.push_back({text, serious, false}); }
  bool AskYesNo(const std::string& text, bool serious) override {
    said.push_back({text, serious, true});
    return fYes;
  }
  Answer AskYesNoCancel(const std::string& text) override {
    said.push_back({text, false, true});
    return fYes ? Answer::Yes : Answer::No;
  }
  void Progress(const std::string& text) override { progress.push_back(text); }

  std::vector<Said> said;
  std::vector<std::string> progress;

 private:
  bool fYes;
};

}  // namespace zentrova::testing
