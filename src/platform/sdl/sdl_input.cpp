/*
 * Drains SDL's event queue and passes each event on to the base input state as a key, character,
 * mouse, wheel, close or suspend call. Polling, flushing keys and asking about suspension share
 * the same drain, so the flush and the answer take in events that were still waiting. Focus and
 * minimising are remembered here between window events, because the suspended state depends on
 * both.
 */
#include "platform/sdl/sdl_input.hpp"

#include "base/termination.hpp"
#include "platform/sdl/sdl_keys.hpp"
#include "platform/utf8.hpp"

namespace zentrova {

namespace {

// SDL numbers the middle button 2 and the right one 3; the viewer's numbering is 1 left, 2 right,
// 3 middle.
int ViewerButton(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return 1;
    case SDL_BUTTON_RIGHT:
      return 2;
    case SDL_BUTTON_MIDDLE:
      return 3;
    default:
      return 0;
  }
}

}  // namespace

void TSdlInput::Poll() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event);
  // SIGINT or SIGTERM: every loop that polls ends as if the window were closed.
  if (TerminationRequested()) OnCloseRequest();
}

void TSdlInput::FlushKeys() {
  Poll();
  TInputState::FlushKeys();
}

bool TSdlInput::Suspended() {
  Poll();
  // Read after the poll, so a close request that has just arrived already makes this false.
  return TInputState::Suspended() && !CloseRequested();
}

void TSdlInput::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
      OnKeyDown(SdlKeyToVirtualKey(event.key.keysym.sym));
      break;
    case SDL_KEYUP:
      OnKeyUp(SdlKeyToVirtualKey(event.key.keysym.sym));
      break;
    case SDL_TEXTINPUT:
      for (int32_t c : DecodeUtf8(event.text.text)) OnChar(c);
      break;
    case SDL_MOUSEMOTION:
      OnMouseMove(event.motion.x, event.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // The position comes first, so the button change is recorded where the event happened.
      OnMouseMove(event.button.x, event.button.y);
      OnMouseButton(ViewerButton(event.button.button), event.type == SDL_MOUSEBUTTONDOWN);
      break;
    case SDL_MOUSEWHEEL:
      // A flipped wheel reports the opposite sign: y = 1 is passed on as -1.
      OnWheel(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y);
      break;
    case SDL_QUIT:
      OnCloseRequest();
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          OnCloseRequest();
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          fFocusLost = true;
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          fFocusLost = false;
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          fMinimised = true;
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
          fMinimised = false;
          break;
        default:
          break;
      }
      // Either flag suspends: a window restored without focus stays suspended until focus comes
      // too.
      SetSuspended(fFocusLost || fMinimised);
      break;
    default:
      break;
  }
}

}  // namespace zentrova
