/*
 * Checks how SDL events become the program's input state. Most tests build an event by hand and
 * pass it straight to HandleEvent; the last one goes through SDL's real queue, which Poll and
 * FlushKeys read.
 */
#ifdef ZENTROVA_HAVE_HEADLESS

#include "platform/sdl/sdl_input.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace zentrova {
namespace {

SDL_Event KeyEvent(Uint32 type, SDL_Keycode key, Uint8 repeat = 0) {
  SDL_Event event{};
  event.type = type;
  event.key.keysym.sym = key;
  event.key.repeat = repeat;
  return event;
}

SDL_Event WindowEvent(SDL_WindowEventID id) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = id;
  return event;
}

TEST(SdlInput, KeysArriveAsWindowsCodes) {
  TSdlInput input;
  input.HandleEvent(KeyEvent(SDL_KEYDOWN, SDLK_PAGEDOWN));
  // The repeat must not count as a second press, so only the first KeyHit below is true.
  input.HandleEvent(KeyEvent(SDL_KEYDOWN, SDLK_PAGEDOWN, 1));  // SDL's own auto-repeat
  EXPECT_TRUE(input.KeyHit(vk::NEXT));
  EXPECT_FALSE(input.KeyHit(vk::NEXT));
  EXPECT_TRUE(input.KeyDown(vk::NEXT));
  input.HandleEvent(KeyEvent(SDL_KEYUP, SDLK_PAGEDOWN));
  EXPECT_FALSE(input.KeyDown(vk::NEXT));
}

TEST(SdlInput, MouseButtonsAreNumberedLeftRightMiddle) {
  TSdlInput input;
  SDL_Event event{};
  event.type = SDL_MOUSEBUTTONDOWN;
  // SDL numbers the middle button 2 and the right one 3; here the right is 2 and the middle 3. The
  // position is taken from the click itself, without a separate move event.
  event.button.button = SDL_BUTTON_RIGHT;
  event.button.x = 7;
  event.button.y = 9;
  input.HandleEvent(event);
  EXPECT_TRUE(input.MouseHit(2));
  EXPECT_FALSE(input.MouseHit(3));
  EXPECT_EQ(input.MouseX(), 7);
  event.button.button = SDL_BUTTON_MIDDLE;
  input.HandleEvent(event);
  EXPECT_TRUE(input.MouseHit(3));

  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = 1;
  wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;  // "natural" scrolling reports the other way
  input.HandleEvent(wheel);
  EXPECT_EQ(input.MouseWheel(), -1);
}

TEST(SdlInput, TypedTextBecomesCharacters) {
  TSdlInput input;
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  // SDL delivers text as UTF-8, so these three bytes make two characters; the 0 after them means
  // nothing is left.
  std::strcpy(event.text.text, "x\xC3\xA9");
  input.HandleEvent(event);
  EXPECT_EQ(input.GetChar(), 'x');
  EXPECT_EQ(input.GetChar(), 0xE9);
  EXPECT_EQ(input.GetChar(), 0);
}

TEST(SdlInput, FocusAndMinimisingSuspendAndClosingIsRemembered) {
  TSdlInput input;
  input.HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  // The qualified call reads the state kept by the base class, even if TSdlInput overrides
  // Suspended.
  EXPECT_TRUE(input.TInputState::Suspended());
  input.HandleEvent(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
  // Lost focus and minimising are tracked apart: regaining focus clears one, and input resumes
  // only when the window is restored too.
  input.HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
  EXPECT_TRUE(input.TInputState::Suspended());  // still minimised
  input.HandleEvent(WindowEvent(SDL_WINDOWEVENT_RESTORED));
  EXPECT_FALSE(input.TInputState::Suspended());

  input.HandleEvent(WindowEvent(SDL_WINDOWEVENT_CLOSE));
  EXPECT_TRUE(input.CloseRequested());
  // A close request stays set, so SDL_QUIT needs a fresh object to show its own effect.
  TSdlInput other;
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  other.HandleEvent(quit);
  EXPECT_TRUE(other.CloseRequested());
}

// A "t" typed while a requester was open waits in SDL's queue; the flush after the requester must
// take it in and drop it, or it opens the next requester.
TEST(SdlInput, FlushDropsKeysStillWaitingInTheQueue) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
  TSdlInput input;
  // SDL's queue is shared by the whole process, so events left by start-up or earlier tests are
  // removed first.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  SDL_Event typed = KeyEvent(SDL_KEYDOWN, SDLK_t);
  ASSERT_EQ(SDL_PushEvent(&typed), 1);
  // Without the release the key would still be held after the flush, and the later press would
  // pass for auto-repeat and give no hit.
  SDL_Event released = KeyEvent(SDL_KEYUP, SDLK_t);
  ASSERT_EQ(SDL_PushEvent(&released), 1);
  input.FlushKeys();
  input.Poll();
  EXPECT_FALSE(input.KeyHit('T'));
  SDL_Event again = KeyEvent(SDL_KEYDOWN, SDLK_t);
  ASSERT_EQ(SDL_PushEvent(&again), 1);
  input.Poll();
  EXPECT_TRUE(input.KeyHit('T')) << "a key pressed after the flush counts";
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

}  // namespace
}  // namespace zentrova

#endif  // ZENTROVA_HAVE_HEADLESS
