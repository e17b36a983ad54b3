// The polled input state every back end feeds from its own events (SDL events, a test script):
// presses waiting to be checked, keys and buttons held, the mouse, typed characters, a close request
// (which stays set once made) and the suspended state.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>

#include "platform/input.hpp"

namespace zentrova {

class TInputState : public IInput {
 public:
  static constexpr int KEY_COUNT = 256;
  static constexpr int BUTTON_COUNT = 4;  // 1 left, 2 right, 3 middle
  static constexpr std::size_t MAX_PENDING_CHARS = 256;

  bool KeyHit(int key) override;
  bool KeyDown(int key) override;
  void FlushKeys() override;
  int32_t GetChar() override;
  int32_t MouseX() override { return fMouseX; }
  int32_t MouseY() override { return fMouseY; }
  bool MouseHit(int button) override;
  bool MouseDown(int button) override;
  int32_t MouseWheel() override;
  bool CloseRequested() override { return fCloseRequested; }
  bool Suspended() override { return fSuspended; }

  // Codes outside 0-255 are ignored. A press while the key is already down (auto-repeat) is no hit.
  void OnKeyDown(int key);
  void OnKeyUp(int key);
  void OnMouseMove(int32_t x, int32_t y);
  void OnMouseButton(int button, bool down);
  void OnWheel(int32_t steps);
  // Characters beyond MAX_PENDING_CHARS unread are dropped.
  void OnChar(int32_t codePoint);
  void OnCloseRequest() { fCloseRequested = true; }
  void SetSuspended(bool suspended) { fSuspended = suspended; }

 private:
  std::array<bool, KEY_COUNT> fKeyHit{};
  std::array<bool, KEY_COUNT> fKeyDown{};
  std::array<bool, BUTTON_COUNT> fButtonHit{};
  std::array<bool, BUTTON_COUNT> fButtonDown{};
  std::deque<int32_t> fChars;
  int32_t fMouseX = 0;
  int32_t fMouseY = 0;
  int32_t fWheel = 0;
  bool fCloseRequested = false;
  bool fSuspended = false;
};

}  // namespace zentrova
