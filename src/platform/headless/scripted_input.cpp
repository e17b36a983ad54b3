/*
 * Plays a queue of scripted events into the inherited input state. The queueing methods only
 * append; nothing takes effect until Poll hands the events over in order, stopping at an end of
 * pass or when the queue is empty. The two optional close requests are tied to the queue running
 * out.
 */
#include "platform/headless/scripted_input.hpp"

#include "platform/utf8.hpp"

namespace zentrova {

void TScriptedInput::Poll() {
  // Tested before any event is taken, while fCloseWhenDone is tested after the loop. With a single
  // event queued, this one closes at the second poll, the other at the first.
  if (fEvents.empty() && fCloseWhenDry) OnCloseRequest();
  while (!fEvents.empty()) {
    TEvent event = fEvents.front();
    // The event leaves the queue before it is handled, so a Call action that queues more events or
    // polls again does not meet itself.
    fEvents.pop_front();
    switch (event.kind) {
      case Kind::Press:
        OnKeyDown(event.a);
        break;
      case Kind::Release:
        OnKeyUp(event.a);
        break;
      case Kind::Mouse:
        OnMouseMove(event.a, event.b);
        break;
      case Kind::ButtonDown:
        OnMouseButton(event.a, true);
        break;
      case Kind::ButtonUp:
        OnMouseButton(event.a, false);
        break;
      case Kind::Wheel:
        OnWheel(event.a);
        break;
      case Kind::Char:
        OnChar(event.a);
        break;
      case Kind::Close:
        OnCloseRequest();
        break;
      case Kind::Call:
        event.action();
        break;
      case Kind::EndPass:
        break;
    }
    // The break in the switch leaves only the switch; this one leaves the loop.
    if (event.kind == Kind::EndPass) break;
  }
  if (fEvents.empty() && fCloseWhenDone) OnCloseRequest();
}

bool TScriptedInput::Suspended() {
  // Counts queries, not passes: after SuspendFor(2), two calls return true and the third false.
  if (fSuspendedQueries <= 0) return false;
  --fSuspendedQueries;
  return true;
}

void TScriptedInput::Press(int key) {
  fEvents.push_back({Kind::Press, key});
}
void TScriptedInput::Release(int key) {
  fEvents.push_back({Kind::Release, key});
}

void TScriptedInput::Tap(int key) {
  Press(key);
  Release(key);
}

void TScriptedInput::MoveMouse(int32_t x, int32_t y) {
  fEvents.push_back({Kind::Mouse, x, y});
}

void TScriptedInput::Click(int button) {
  PressButton(button);
  ReleaseButton(button);
}

void TScriptedInput::PressButton(int button) {
  fEvents.push_back({Kind::ButtonDown, button});
}

void TScriptedInput::ReleaseButton(int button) {
  fEvents.push_back({Kind::ButtonUp, button});
}

void TScriptedInput::Wheel(int32_t steps) {
  fEvents.push_back({Kind::Wheel, steps});
}

void TScriptedInput::Type(const std::string& utf8) {
  for (int32_t c : DecodeUtf8(utf8)) fEvents.push_back({Kind::Char, c});
}

void TScriptedInput::RequestClose() {
  fEvents.push_back({Kind::Close});
}
void TScriptedInput::Call(std::function<void()> action) {
  // The zeros fill a and b, which precede action in TEvent.
  fEvents.push_back({Kind::Call, 0, 0, std::move(action)});
}

void TScriptedInput::EndPass() {
  fEvents.push_back({Kind::EndPass});
}

}  // namespace zentrova
