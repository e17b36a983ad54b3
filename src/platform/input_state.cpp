/*
 * Turns a stream of key, mouse and character events into state that can be polled. The On...
 * methods write it and the query methods read it, with held flags kept apart from hit flags: a
 * held flag follows the latest event, while a hit outlives the release, so a short tap between two
 * checks is not lost.
 */
#include "platform/input_state.hpp"

namespace zentrova {

namespace {
bool ValidKey(int key) {
  return key >= 0 && key < TInputState::KEY_COUNT;
}
bool ValidButton(int button) {
  // Button 0 is refused although the arrays have a slot for it, so it can stand for an unknown
  // button.
  return button >= 1 && button < TInputState::BUTTON_COUNT;
}
}  // namespace

bool TInputState::KeyHit(int key) {
  if (!ValidKey(key)) return false;
  bool hit = fKeyHit[key];
  fKeyHit[key] = false;
  return hit;
}

bool TInputState::KeyDown(int key) {
  return ValidKey(key) && fKeyDown[key];
}

void TInputState::FlushKeys() {
  // Held flags are left alone, so a key still down gives no new hit until it is released and
  // pressed again.
  fKeyHit.fill(false);
  fChars.clear();
}

int32_t TInputState::GetChar() {
  if (fChars.empty()) return 0;
  int32_t c = fChars.front();
  fChars.pop_front();
  return c;
}

bool TInputState::MouseHit(int button) {
  if (!ValidButton(button)) return false;
  bool hit = fButtonHit[button];
  fButtonHit[button] = false;
  return hit;
}

bool TInputState::MouseDown(int button) {
  return ValidButton(button) && fButtonDown[button];
}

int32_t TInputState::MouseWheel() {
  int32_t steps = fWheel;
  fWheel = 0;
  return steps;
}

void TInputState::OnKeyDown(int key) {
  if (!ValidKey(key)) return;
  // Must come before the held flag is set below, or no press would count as a hit.
  if (!fKeyDown[key]) fKeyHit[key] = true;
  fKeyDown[key] = true;
}

void TInputState::OnKeyUp(int key) {
  if (ValidKey(key)) fKeyDown[key] = false;
}

void TInputState::OnMouseMove(int32_t x, int32_t y) {
  fMouseX = x;
  fMouseY = y;
}

void TInputState::OnMouseButton(int button, bool down) {
  if (!ValidButton(button)) return;
  if (down && !fButtonDown[button]) fButtonHit[button] = true;
  fButtonDown[button] = down;
}

void TInputState::OnWheel(int32_t steps) {
  fWheel += steps;
}

void TInputState::OnChar(int32_t codePoint) {
  // Zero is kept out because GetChar returns it for "none waiting".
  if (codePoint > 0 && fChars.size() < MAX_PENDING_CHARS) fChars.push_back(codePoint);
}

}  // namespace zentrova
