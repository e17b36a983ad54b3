/*
 * Translates SDL key codes into Windows virtual-key codes through one constant table. The lookup
 * goes by SDL's key symbol, which depends on the keyboard layout, not by the physical position of
 * the key. Several symbols may share one code, so the mapping cannot be reversed. TSdlInput runs
 * each key press and release through it before touching the input state.
 */
#include "platform/sdl/sdl_keys.hpp"

#include <utility>

namespace zentrova {

namespace {

// Windows names the "=+" key VK_OEM_PLUS (187); layouts with an unshifted "+" key report SDLK_PLUS
// for the same key. Both Enter keys are VK_RETURN, as on Windows.
// clang-format off
constexpr std::pair<SDL_Keycode, int> KEY_TABLE[] = {
    {SDLK_a, 65}, {SDLK_b, 66}, {SDLK_c, 67}, {SDLK_d, 68}, {SDLK_e, 69}, {SDLK_f, 70}, {SDLK_g, 71},
    {SDLK_h, 72}, {SDLK_i, 73}, {SDLK_j, 74}, {SDLK_k, 75}, {SDLK_l, 76}, {SDLK_m, 77}, {SDLK_n, 78},
    {SDLK_o, 79}, {SDLK_p, 80}, {SDLK_q, 81}, {SDLK_r, 82}, {SDLK_s, 83}, {SDLK_t, 84}, {SDLK_u, 85},
    {SDLK_v, 86}, {SDLK_w, 87}, {SDLK_x, 88}, {SDLK_y, 89}, {SDLK_z, 90}, {SDLK_0, 48}, {SDLK_1, 49},
    {SDLK_2, 50}, {SDLK_3, 51}, {SDLK_4, 52}, {SDLK_5, 53}, {SDLK_6, 54}, {SDLK_7, 55}, {SDLK_8, 56},
    {SDLK_9, 57}, {SDLK_F1, 112}, {SDLK_F2, 113}, {SDLK_F3, 114}, {SDLK_F4, 115}, {SDLK_F5, 116},
    {SDLK_F6, 117}, {SDLK_F7, 118}, {SDLK_F8, 119}, {SDLK_F9, 120}, {SDLK_F10, 121}, {SDLK_F11, 122},
    {SDLK_F12, 123}, {SDLK_F13, 124}, {SDLK_F14, 125}, {SDLK_F15, 126}, {SDLK_F16, 127}, {SDLK_F17, 128},
    {SDLK_F18, 129}, {SDLK_F19, 130}, {SDLK_F20, 131}, {SDLK_F21, 132}, {SDLK_F22, 133}, {SDLK_F23, 134},
    {SDLK_F24, 135}, {SDLK_KP_0, 96}, {SDLK_KP_1, 97}, {SDLK_KP_2, 98}, {SDLK_KP_3, 99}, {SDLK_KP_4, 100},
    {SDLK_KP_5, 101}, {SDLK_KP_6, 102}, {SDLK_KP_7, 103}, {SDLK_KP_8, 104}, {SDLK_KP_9, 105},
    {SDLK_BACKSPACE, 8}, {SDLK_TAB, 9}, {SDLK_RETURN, 13}, {SDLK_KP_ENTER, 13}, {SDLK_PAUSE, 19},
    {SDLK_CAPSLOCK, 20}, {SDLK_ESCAPE, 27}, {SDLK_SPACE, 32}, {SDLK_PAGEUP, 33}, {SDLK_PAGEDOWN, 34},
    {SDLK_END, 35}, {SDLK_HOME, 36}, {SDLK_LEFT, 37}, {SDLK_UP, 38}, {SDLK_RIGHT, 39}, {SDLK_DOWN, 40},
    {SDLK_PRINTSCREEN, 44}, {SDLK_INSERT, 45}, {SDLK_DELETE, 46}, {SDLK_LGUI, 91}, {SDLK_RGUI, 92},
    {SDLK_APPLICATION, 93}, {SDLK_KP_MULTIPLY, 106}, {SDLK_KP_PLUS, 107}, {SDLK_KP_MINUS, 109},
    {SDLK_KP_PERIOD, 110}, {SDLK_KP_DIVIDE, 111}, {SDLK_NUMLOCKCLEAR, 144}, {SDLK_SCROLLLOCK, 145},
    {SDLK_LSHIFT, 160}, {SDLK_RSHIFT, 161}, {SDLK_LCTRL, 162}, {SDLK_RCTRL, 163}, {SDLK_LALT, 164},
    {SDLK_RALT, 165}, {SDLK_SEMICOLON, 186}, {SDLK_EQUALS, 187}, {SDLK_PLUS, 187}, {SDLK_COMMA, 188},
    {SDLK_MINUS, 189}, {SDLK_PERIOD, 190}, {SDLK_SLASH, 191}, {SDLK_BACKQUOTE, 192}, {SDLK_LEFTBRACKET, 219},
    {SDLK_BACKSLASH, 220}, {SDLK_RIGHTBRACKET, 221}, {SDLK_QUOTE, 222},
};
// clang-format on

}  // namespace

// A press and its release must give the same code, or the key would stay held. SDLK_a gives 65
// with or without Shift, because Shift arrives as a key of its own (160 or 161).
int SdlKeyToVirtualKey(SDL_Keycode key) {
  // The scan takes the first match, so the table needs no order, but a second entry for the same
  // SDL key would have no effect.
  for (const auto& [sdl, vk] : KEY_TABLE) {
    if (sdl == key) return vk;
  }
  // 0 stands for a key that is not in the table. It lies inside the input state's valid range, so
  // such keys share slot 0 there instead of being ignored.
  return 0;
}

}  // namespace zentrova
