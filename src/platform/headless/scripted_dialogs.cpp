/*
 * Stands in for a user: each dialog call first appends a record of what was asked, and all but the
 * plain message box then take a reply from the front of a queue. Questions draw on the answers and
 * requesters on the paths, so the two kinds can be queued independently of each other. A message
 * box uses up nothing.
 */
#include "platform/headless/scripted_dialogs.hpp"

namespace zentrova {

Answer TScriptedDialogs::NextAnswer() {
  // The default is not used up: it answers further questions until an answer is queued.
  if (fAnswers.empty()) return fDefault;
  Answer answer = fAnswers.front();
  fAnswers.pop_front();
  return answer;
}

std::string TScriptedDialogs::NextPath() {
  if (fPaths.empty()) return "";
  std::string path = std::move(fPaths.front());
  fPaths.pop_front();
  return path;
}

void TScriptedDialogs::MessageBox(const std::string& text, bool error) {
  fRecords.push_back({DialogKind::Message, text, error});
}

bool TScriptedDialogs::AskYesNo(const std::string& text, bool error) {
  fRecords.push_back({DialogKind::YesNo, text, error});
  return NextAnswer() == Answer::Yes;
}

Answer TScriptedDialogs::AskYesNoCancel(const std::string& text) {
  fRecords.push_back({DialogKind::YesNoCancel, text});
  return NextAnswer();
}

std::string TScriptedDialogs::FileRequester(const std::string& title, const std::string& filter, bool save,
                                            const std::string& initialPath) {
  fRecords.push_back({DialogKind::File, title, false, filter, save, initialPath});
  return NextPath();
}

std::string TScriptedDialogs::FolderRequester(const std::string& title, const std::string& initialPath) {
  fRecords.push_back({DialogKind::Folder, title, false, "", false, initialPath});
  return NextPath();
}

}  // namespace zentrova
