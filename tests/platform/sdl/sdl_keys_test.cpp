/*
 * Checks the table that turns SDL key codes into Windows virtual key codes, in which the rest of
 * the program names its keys.
 */
#ifdef ZENTROVA_HAVE_HEADLESS

#include "platform/sdl/sdl_keys.hpp"

#include <gtest/gtest.h>

#include "platform/input.hpp"

namespace zentrova {
namespace {

TEST(SdlKeys, EveryKeyTheViewerBindsHasItsWindowsCode) {
  // Codes can't simply be passed through: SDLK_a is 97, which in Windows codes is keypad 1, so
  // letters map to their capitals, 65 for A. Several SDL keys may share a code, as Return and
  // keypad Enter do, but keypad plus stays apart from the plus on the main keys.
  const std::pair<SDL_Keycode, int> cases[] = {
      {SDLK_LEFT, vk::LEFT},
      {SDLK_RIGHT, vk::RIGHT},
      {SDLK_UP, vk::UP},
      {SDLK_DOWN, vk::DOWN},
      {SDLK_1, 49},
      {SDLK_4, 52},
      {SDLK_a, 65},
      {SDLK_t, 84},
      {SDLK_h, 72},
      {SDLK_i, 73},
      {SDLK_l, 76},
      {SDLK_z, 90},
      {SDLK_PAGEUP, vk::PRIOR},
      {SDLK_PAGEDOWN, vk::NEXT},
      {SDLK_RETURN, vk::RETURN},
      {SDLK_KP_ENTER, vk::RETURN},
      {SDLK_TAB, vk::TAB},
      {SDLK_ESCAPE, vk::ESCAPE},
      {SDLK_F1, vk::F1},
      {SDLK_F4, vk::F4},
      {SDLK_F9, vk::F9},
      {SDLK_F12, 123},
      {SDLK_KP_PLUS, vk::ADD},
      {SDLK_KP_MINUS, vk::SUBTRACT},
      {SDLK_EQUALS, vk::OEM_PLUS},
      {SDLK_PLUS, vk::OEM_PLUS},
      {SDLK_MINUS, vk::OEM_MINUS},
      {SDLK_LCTRL, vk::LCONTROL},
      {SDLK_RCTRL, vk::RCONTROL},
      {SDLK_BACKSPACE, vk::BACK},
      {SDLK_HOME, vk::HOME},
      {SDLK_END, vk::END},
      {SDLK_KP_0, 96},
      {SDLK_KP_1, 97},
      {SDLK_KP_9, 105},
      {SDLK_SPACE, 32},
      {SDLK_LSHIFT, 160},
      {SDLK_RALT, 165},
      {SDLK_DELETE, 46},
  };
  for (const auto& [sdl, expected] : cases) {
    EXPECT_EQ(SdlKeyToVirtualKey(sdl), expected) << SDL_GetKeyName(sdl);
  }
}

TEST(SdlKeys, UnknownKeysGiveZero) {
  EXPECT_EQ(SdlKeyToVirtualKey(SDLK_UNKNOWN), 0);
  EXPECT_EQ(SdlKeyToVirtualKey(SDLK_AUDIOPLAY), 0);
  // A value far beyond the real keys must give 0 as well, not a lookup outside the known codes.
  EXPECT_EQ(SdlKeyToVirtualKey(0x7FFFFFFF), 0);
}

}  // namespace
}  // namespace zentrova

#endif  // ZENTROVA_HAVE_HEADLESS
