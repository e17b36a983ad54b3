// Input from a script: events queued in advance and handed out pass by pass. Each Poll applies the
// events up to the next pass boundary, so "press Right, next pass, release Right" is two passes of
// a loop.
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "platform/input_state.hpp"

namespace zentrova {

class TScriptedInput : public TInputState {
 public:
  void Poll() override;
  // True for the next n queries (a window in the background), then false again.
  bool Suspended() override;

  void Press(int key);
  void Release(int key);
  // Press and release within the same pass: one hit, not held afterwards.
  void Tap(int key);
  void MoveMouse(int32_t x, int32_t y);
  void Click(int button);
  void PressButton(int button);
  void ReleaseButton(int button);
  void Wheel(int32_t steps);
  void Type(const std::string& utf8);
  void RequestClose();
  // Runs when the poll reaches it, in the middle of the loop that polls (a test reads the frame a
  // dialog shows before it closes).
  void Call(std::function<void()> action);
  // Ends the events of the current pass; later events wait for the next Poll.
  void EndPass();
  void SuspendFor(int queries) { fSuspendedQueries = queries; }
  // After the last scripted event has been handed out, report a close request, so a loop driven by
  // the script always ends.
  void SetCloseWhenDone(bool close) { fCloseWhenDone = close; }
  // Report a close request only to a poll that finds nothing left: the passes of the script all
  // arrive, and a loop that asks for more than the script holds ends as if the window were closed.
  void SetCloseWhenDry(bool close) { fCloseWhenDry = close; }

  bool Finished() const { return fEvents.empty(); }

 private:
  enum class Kind { Press, Release, Mouse, ButtonDown, ButtonUp, Wheel, Char, Close, Call, EndPass };
  struct TEvent {
    Kind kind;
    int32_t a = 0;
    int32_t b = 0;
    std::function<void()> action{};
  };

  std::deque<TEvent> fEvents;
  int fSuspendedQueries = 0;
  bool fCloseWhenDone = false;
  bool fCloseWhenDry = false;
};

}  // namespace zentrova
