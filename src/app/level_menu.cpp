/*
 * Shows the non-empty names of a list and loops until one is chosen or the user cancels. Each pass
 * reads the mouse, scrolls, lets an active mouse select, then draws or sleeps, and reads the keys
 * last, so a move by key appears in the following pass. Selection and scroll position are
 * separate: a changed selection pulls the list along once, after which the wheel may scroll it out
 * of sight.
 */
#include "app/level_menu.hpp"

#include <algorithm>

namespace zentrova {

namespace {

constexpr int32_t ROW_HEIGHT = 16;
constexpr int32_t ITEM_X = 16;
constexpr int32_t ITEM_RIGHT = 175;
constexpr uint32_t IDLE_SLEEP = 20;
constexpr uint32_t SUSPENDED_SLEEP = 50;
constexpr int32_t SELECTED_COLOUR = 0xAAAAFF;

struct TMenuItem {
  // The name shown and its index in the caller's list, which is what the menu returns.
  std::string name;
  int32_t number;
};

class TLevelMenu {
 public:
  TLevelMenu(TViewerState& state, const std::vector<std::string>& list, int32_t current) : s(state) {
    for (size_t n = 0; n < list.size(); ++n) {
      // Left-out entries make item positions differ from level numbers: for "A", "", "C" and
      // current 2, the items are numbered 0 and 2 and fSelected becomes 1. If current names an
      // empty entry, the first item stays selected.
      if (list[n].empty()) continue;
      if (static_cast<int32_t>(n) == current) fSelected = static_cast<int32_t>(fItems.size());
      fItems.push_back({list[n], static_cast<int32_t>(n)});
    }
    // The heading takes one row: a window 480 high leaves (480 - 16) / 16 = 29 for items.
    fRows = std::max(1, (s.Graphics->Height() - ROW_HEIGHT) / ROW_HEIGHT);
  }

  int32_t Run() {
    s.Keyboard->FlushAllKeys();
    ForgetMouseAndWheel();
    s.Graphics->SetScale(1, 1);
    // Only a mouse that moves chooses: one resting over the list leaves the shown level selected.
    fMouseX = s.Input->MouseX();
    fMouseY = s.Input->MouseY();
    for (;;) {
      s.Input->Poll();
      bool hit = s.Input->MouseHit(1);
      int32_t wheel = s.Input->MouseWheel();
      int32_t mx = s.Input->MouseX(), my = s.Input->MouseY();
      bool active = hit || mx != fMouseX || my != fMouseY;
      fMouseX = mx;
      fMouseY = my;
      Scroll(wheel);
      // A click counts only when it lands on an item; elsewhere it must not confirm the selection
      // made before.
      bool hitOnItem = active && SelectItemUnderTheMouse() && hit;
      if (!fDirty && !active && wheel == 0) {
        WaitIdle();
      } else {
        Draw();
      }
      // Cleared before the keys are read, so that a move they make is still marked when the next
      // pass decides whether to draw.
      fDirty = false;
      MoveByKeys();
      if (!fItems.empty() && (s.Keyboard->KeyHitRepeat(vk::RETURN, KEY_REPEAT_DELAY) || hitOnItem)) {
        return fItems[fSelected].number;
      }
      if (s.Input->CloseRequested() || s.Input->KeyHit(vk::ESCAPE)) return -1;
    }
  }

 private:
  // The reads are made only to use up a click or wheel turn from before, which would otherwise act
  // on the list.
  void ForgetMouseAndWheel() {
    s.Input->MouseHit(1);
    s.Input->MouseWheel();
  }

  void Scroll(int32_t wheel) {
    // Moves the list just far enough to show a new selection: with 29 rows from item 0, selecting
    // item 29 makes item 1 the first.
    if (fSelected != fShownSelected) {
      if (fSelected < fFirst) fFirst = fSelected;
      if (fSelected >= fFirst + fRows) fFirst = fSelected - fRows + 1;
      fShownSelected = fSelected;
    }
    fFirst -= 3 * wheel;
    // A list shorter than the window gives a negative upper limit, so the limit to 0 has to come
    // last.
    fFirst = std::max(0, std::min(fFirst, static_cast<int32_t>(fItems.size()) - fRows));
  }

  void WaitIdle() {
    s.Clock->Sleep(IDLE_SLEEP);
    if (!s.Input->Suspended()) return;
    while (s.Input->Suspended() && !s.Input->CloseRequested()) s.Clock->Sleep(SUSPENDED_SLEEP);
    s.Keyboard->FlushAllKeys();
    ForgetMouseAndWheel();
  }

  // The visible item under the mouse becomes the selected one; false when the mouse is over none.
  // Chosen before drawing, so that the frame shows one selection only.
  bool SelectItemUnderTheMouse() {
    if (fMouseX < ITEM_X || fMouseX > ITEM_RIGHT || fMouseY < ROW_HEIGHT) return false;
    // At scroll position 0, a mouse at Y 50 is on item (50 - 16) / 16 = 2.
    int32_t i = fFirst + (fMouseY - ROW_HEIGHT) / ROW_HEIGHT;
    if (i >= std::min<int32_t>(fFirst + fRows, static_cast<int32_t>(fItems.size()))) return false;
    fSelected = i;
    fShownSelected = i;  // already on screen: no scrolling for the mouse's choice
    return true;
  }

  void Draw() {
    s.Graphics->Clear();
    s.Screen->SetColorRGB(colour::WHITE);
    s.Graphics->DrawText("Select Level To View:", 8, 0);
    int32_t last = std::min<int32_t>(fFirst + fRows, static_cast<int32_t>(fItems.size()));
    for (int32_t i = fFirst; i < last; ++i) {
      s.Screen->SetColorRGB(i == fSelected ? SELECTED_COLOUR : colour::WHITE);
      s.Graphics->DrawText(fItems[i].name, ITEM_X,
                           static_cast<float>(ROW_HEIGHT + (i - fFirst) * ROW_HEIGHT));
    }
    s.Screen->SetColorRGB(colour::WHITE);
    s.Graphics->Present();
  }

  void MoveByKeys() {
    if (fItems.empty()) return;
    int32_t count = static_cast<int32_t>(fItems.size());
    if (s.Keyboard->KeyHitRepeat(vk::UP, KEY_REPEAT_DELAY)) {
      // Adding count - 1 steps back without going negative: from item 0 of 5 it gives 4.
      fSelected = (fSelected + count - 1) % count;
      fDirty = true;
    }
    if (s.Keyboard->KeyHitRepeat(vk::DOWN, KEY_REPEAT_DELAY)) {
      fSelected = (fSelected + 1) % count;
      fDirty = true;
    }
  }

  TViewerState& s;
  std::vector<TMenuItem> fItems;
  int32_t fSelected = 0;
  int32_t fShownSelected = -1;
  int32_t fFirst = 0;
  int32_t fRows = 1;
  int32_t fMouseX = -1, fMouseY = -1;
  bool fDirty = true;  // a frame is due: the first one, or the keys moved the selection
};

}  // namespace

int32_t SelectLevelMenu(TViewerState& state, const std::vector<std::string>& list, int32_t current) {
  return TLevelMenu(state, list, current).Run();
}

}  // namespace zentrova
