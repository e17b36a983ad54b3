// Modal dialogs as the viewer uses them. The SDL/GTK back end shows real ones; the headless back end
// and the command-line program answer from a script or the terminal.
#pragma once

#include <string>

#include "base/user_channel.hpp"

namespace zentrova {

// Dialogs are a user channel too: its messages are message boxes; progress is left to the viewer,
// which shows it in its notices.
class IDialogs : public IUserChannel {
 public:
  virtual void MessageBox(const std::string& text, bool error) = 0;
  // filter such as "PNG Images:png" ("" = all files); the result is "" when cancelled.
  virtual std::string FileRequester(const std::string& title, const std::string& filter, bool save,
                                    const std::string& initialPath) = 0;
  virtual std::string FolderRequester(const std::string& title, const std::string& initialPath) = 0;

  void Message(const std::string& text, bool serious) override { MessageBox(text, serious); }
  void Progress(const std::string&) override {}
};

}  // namespace zentrova
