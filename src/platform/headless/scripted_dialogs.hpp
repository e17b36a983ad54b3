// Dialogs answered from a script, with a record of everything that was asked. Answers are taken in
// order; when none is queued, questions get the default answer and requesters are cancelled.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/dialogs.hpp"

namespace zentrova {

enum class DialogKind { Message, YesNo, YesNoCancel, File, Folder };

struct TDialogRecord {
  DialogKind kind;
  std::string text{};  // the message, question or requester title
  bool error = false;
  std::string filter{};
  bool save = false;
  std::string initialPath{};
};

class TScriptedDialogs : public IDialogs {
 public:
  void MessageBox(const std::string& text, bool error) override;
  bool AskYesNo(const std::string& text, bool error) override;
  Answer AskYesNoCancel(const std::string& text) override;
  std::string FileRequester(const std::string& title, const std::string& filter, bool save,
                            const std::string& initialPath) override;
  std::string FolderRequester(const std::string& title, const std::string& initialPath) override;

  void QueueAnswer(Answer answer) { fAnswers.push_back(answer); }
  // A path for the next file or folder requester ("" cancels it).
  void QueuePath(std::string path) { fPaths.push_back(std::move(path)); }
  // For yes/no questions, Cancel counts as No.
  void SetDefaultAnswer(Answer answer) { fDefault = answer; }

  const std::vector<TDialogRecord>& Records() const { return fRecords; }

 private:
  Answer NextAnswer();
  std::string NextPath();

  std::deque<Answer> fAnswers;
  std::deque<std::string> fPaths;
  Answer fDefault = Answer::Cancel;
  std::vector<TDialogRecord> fRecords;
};

}  // namespace zentrova
