// The viewer as the user channel of the loaders: its dialogs, after each of which pending key
// presses are discarded, so that a key pressed to answer does not act again in the view.
#pragma once

#include <optional>

#include "app/viewer_state.hpp"
#include "base/user_channel.hpp"

namespace zentrova {

class TViewerChannel : public IUserChannel {
 public:
  explicit TViewerChannel(TViewerState& state) : fState(state) {}

  void Message(const std::string& text, bool serious) override {
    fState.Dialogs->MessageBox(text, serious);
    FlushAllKeys(fState);
  }
  bool AskYesNo(const std::string& text, bool serious) override {
    bool yes = fState.Dialogs->AskYesNo(text, serious);
    FlushAllKeys(fState);
    return yes;
  }
  Answer AskYesNoCancel(const std::string& text) override {
    Answer answer = fState.Dialogs->AskYesNoCancel(text);
    FlushAllKeys(fState);
    return answer;
  }
  // Long work (the layout detection of a chunked archive) shows its progress in a notice once it has
  // run for half a second, redrawn at most ten times a second; an empty text ends it.
  void Progress(const std::string& text) override;

  static constexpr uint32_t NOTICE_AFTER_MS = 500;
  static constexpr uint32_t REDRAW_MS = 100;

 private:
  TViewerState& fState;
  std::optional<uint32_t> fStarted;
  std::optional<uint32_t> fShown;
};

}  // namespace zentrova
