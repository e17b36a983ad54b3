// Modal dialogs as the viewer uses them. The SDL/GTK back end shows real ones; the headless back end
// and the command-line program answer from a script or the terminal.
#pragma once

#include <string>

namespace zentrova {

enum class Answer { Yes, No, Cancel };

class IDialogs {
 public:
  virtual ~IDialogs() = default;
  virtual void MessageBox(const std::string& text, bool error) = 0;
  virtual bool AskYesNo(const std::string& text, bool error) = 0;
  virtual Answer AskYesNoCancel(const std::string& text) = 0;
  // filter such as "PNG Images:png" ("" = all files); the result is "" when cancelled.
  virtual std::string FileRequester(const std::string& title, const std::string& filter, bool save,
                                    const std::string& initialPath) = 0;
  virtual std::string FolderRequester(const std::string& title, const std::string& initialPath) = 0;
};

}  // namespace zentrova
