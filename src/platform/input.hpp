// Polled input as the viewer uses it. Key codes are Windows virtual-key codes (0-255).
#pragma once

#include <cstdint>

namespace zentrova {

namespace vk {
inline constexpr int BACK = 8, TAB = 9, RETURN = 13, ESCAPE = 27, PRIOR = 33, NEXT = 34, END = 35, HOME = 36,
                     LEFT = 37, UP = 38, RIGHT = 39, DOWN = 40, F1 = 112, F2 = 113, F3 = 114, F4 = 115,
                     F5 = 116, F6 = 117, F7 = 118, F8 = 119, F9 = 120, F10 = 121, F11 = 122, F12 = 123,
                     ADD = 107, SUBTRACT = 109, LCONTROL = 162, RCONTROL = 163, OEM_PLUS = 187,
                     OEM_MINUS = 189;
}  // namespace vk

class IInput {
 public:
  virtual ~IInput() = default;
  // Takes in the events that arrived since the last call.
  virtual void Poll() = 0;
  // Pressed since the last check of that key (the check consumes the press).
  virtual bool KeyHit(int key) = 0;
  virtual bool KeyDown(int key) = 0;
  // Discards every pending key press and typed character.
  virtual void FlushKeys() = 0;
  // Next character typed (a Unicode code point), 0 when none is waiting.
  virtual int32_t GetChar() = 0;
  virtual int32_t MouseX() = 0;
  virtual int32_t MouseY() = 0;
  // Pressed since the last check of that button (1 = left).
  virtual bool MouseHit(int button) = 0;
  virtual bool MouseDown(int button) = 0;
  // Wheel movement since the last check, positive away from the user.
  virtual int32_t MouseWheel() = 0;
  virtual bool CloseRequested() = 0;
  // The window is not active (minimised or in the background).
  virtual bool Suspended() = 0;
};

}  // namespace zentrova
