/*
 * Runs a modal loop in which typed text becomes a query, the query fills a list of cells, and
 * Enter or a click hands one of them back. Each pass draws or sleeps, polls the input, then
 * applies typing, movement and confirmation in that order. The text last searched is kept beside
 * the text being typed: while the two differ, the list belongs to an older query, so Enter
 * searches again and clicks are refused. Changes to the picture set a dirty flag, and the next
 * pass redraws.
 */
#include "app/find_screen.hpp"

#include <algorithm>

#include "app/commands.hpp"
#include "base/text_helpers.hpp"
#include "platform/drawn_requester.hpp"
#include "platform/utf8.hpp"

namespace zentrova {

namespace {

constexpr uint32_t IDLE_SLEEP = 16;
constexpr int32_t MARGIN = 8;
constexpr int32_t SELECTED_COLOUR = 0xAAAAFF, HINT_COLOUR = 0xAAAAAA;
// No one reads further down a list; every cell is still counted.
constexpr size_t MAX_LISTED = 100000;
// Shown until a search has run, and again behind the message for text that does not parse.
constexpr const char* HINT =
    "A tile: 143 or t 600-610.  An info value: v 255 or v 0x20-0x2F.  Enter: search, then go to the cell.";

class TFindScreen {
 public:
  explicit TFindScreen(TViewerState& state) : s(state) {}

  // Enter has two meanings, decided by comparing the typed text with the searched text: different
  // means search, equal means take the selected cell. With equal text and an empty list, as when
  // the screen opens, Enter does nothing.
  std::optional<TFoundCell> Run() {
    TPlainDrawing plain(*s.Graphics);
    fPlain = s.Graphics->State();
    FlushAllKeys(s);  // the key that opened the screen, and the letter it typed
    // Both results are dropped on purpose, so a click or wheel turn made before the screen opened
    // is not acted on here.
    s.Input->MouseHit(1);
    s.Input->MouseWheel();
    fRow = std::max(s.Graphics->TextHeight("Ag") + 2, 16);
    for (;;) {
      if (fDirty)
        Draw();
      else
        s.Clock->Sleep(IDLE_SLEEP);
      s.Input->Poll();
      if (s.Input->CloseRequested() || s.Input->KeyHit(vk::ESCAPE)) return std::nullopt;
      Type();
      MoveByKeysAndMouse();
      // A click counts only when it lands on a listed row of the current query, so it never starts
      // a search.
      const bool clicked = s.Input->MouseHit(1) && SelectAt(s.Input->MouseY());
      if (s.Input->KeyHit(vk::RETURN) || clicked) {
        if (fText != fSearched) {
          Search();
        } else if (!fFound.empty()) {
          return fFound[static_cast<size_t>(fSelected)];
        }
      }
    }
  }

 private:
  void Type() {
    // Takes every waiting character in one pass. Control codes below 32 and 127 are not added to
    // the text; Backspace is handled as a key below.
    for (int32_t c = s.Input->GetChar(); c != 0; c = s.Input->GetChar()) {
      if (c >= 32 && c != 127) AppendUtf8(fText, c);
      fDirty = true;
    }
    if (s.Input->KeyHit(vk::BACK) && !fText.empty()) {
      RemoveLastCharacter(fText);
      fDirty = true;
    }
  }

  void Search() {
    // Remembered before parsing, so pressing Enter again on text that failed to parse does not
    // repeat the attempt.
    fSearched = fText;
    fFound.clear();
    fSelected = fFirst = 0;
    std::optional<TFindQuery> query = ParseFindQuery(fText);
    if (!query) {
      fSummary = "That is no tile or info value: " + std::string(HINT);
    } else {
      ShowNotice(s, "Searching the levels...", "");
      int64_t count = 0;
      // The counter rises for each cell, stored or not, so the summary gives the true total even
      // when the list stops at MAX_LISTED.
      FindInLevels(s, query->Plane, query->Range, s.LevelNumber != -1, [&](const TFoundCell& cell) {
        if (count++ < static_cast<int64_t>(MAX_LISTED)) fFound.push_back(cell);
      });
      s.Graphics->SetState(fPlain);  // loading the levels set the view's zoom
      const std::string what = (query->Plane == TILE_PLANE ? "tile " : "info value ") +
                               RangeText(query->Range) + " (" + RangeText(query->Range, true) + ")";
      fSummary = count == 0 ? "No cell uses " + what + "."
                            : std::to_string(count) + (count == 1 ? " cell uses " : " cells use ") + what +
                                  (count > static_cast<int64_t>(MAX_LISTED)
                                       ? "; the first " + std::to_string(MAX_LISTED) + " are listed:"
                                       : ":");
    }
    fDirty = true;
  }

  // Title, query and summary take the first three rows and the fourth stays blank. With 16-pixel
  // rows the list starts at 8 + 4 * 16 = 72.
  int32_t ListTop() const { return MARGIN + 4 * fRow; }
  int32_t VisibleRows() const { return std::max(1, (s.Graphics->Height() - ListTop()) / fRow); }

  // Accepts an index beyond either end and clamps it, which lets callers pass plain sums. The list
  // scrolls just far enough to show the selection: with 20 visible rows from 0, selecting 25 makes
  // the first row 25 - 20 + 1 = 6.
  void Select(int32_t index) {
    if (fFound.empty()) return;
    fSelected = std::clamp(index, 0, static_cast<int32_t>(fFound.size()) - 1);
    if (fSelected < fFirst) fFirst = fSelected;
    if (fSelected >= fFirst + VisibleRows()) fFirst = fSelected - VisibleRows() + 1;
    fDirty = true;
  }

  // True when the row under y holds a cell, which is then selected.
  bool SelectAt(int32_t y) {
    if (y < ListTop()) return false;
    // With the list at 72 and 16-pixel rows, y = 100 gives 28 / 16 = 1, the second row shown.
    const int32_t index = fFirst + (y - ListTop()) / fRow;
    if (index >= static_cast<int32_t>(fFound.size()) || fText != fSearched) return false;
    Select(index);
    return true;
  }

  void MoveByKeysAndMouse() {
    TKeyboard& keys = *s.Keyboard;
    const int32_t page = VisibleRows();
    if (keys.KeyHitRepeat(vk::UP, KEY_REPEAT_DELAY)) Select(fSelected - 1);
    if (keys.KeyHitRepeat(vk::DOWN, KEY_REPEAT_DELAY)) Select(fSelected + 1);
    if (keys.KeyHitRepeat(vk::PRIOR, KEY_REPEAT_DELAY)) Select(fSelected - page);
    if (keys.KeyHitRepeat(vk::NEXT, KEY_REPEAT_DELAY)) Select(fSelected + page);
    if (s.Input->KeyHit(vk::HOME)) Select(0);
    // One past the last index; Select clamps it to the last cell.
    if (s.Input->KeyHit(vk::END)) Select(static_cast<int32_t>(fFound.size()));
    if (int32_t wheel = s.Input->MouseWheel(); wheel != 0 && !fFound.empty()) {
      // The wheel moves only the view, so the selection may leave the window; the next Select
      // brings it back into sight.
      fFirst = std::clamp(fFirst - 3 * wheel, 0, std::max(0, static_cast<int32_t>(fFound.size()) - page));
      fDirty = true;
    }
  }

  void Draw() {
    IGraphics& graphics = *s.Graphics;
    graphics.Clear();
    graphics.SetColor(255, 255, 255);
    graphics.DrawText("Find where a tile or an info value is used (Escape: back to the level)", MARGIN,
                      MARGIN);
    graphics.DrawText("> " + fText + "_", MARGIN, static_cast<float>(MARGIN + fRow));
    s.Screen->SetColorRGB(HINT_COLOUR);
    graphics.DrawText(fSearched.empty() ? HINT : fSummary, MARGIN, static_cast<float>(MARGIN + 2 * fRow));
    const int32_t last = std::min<int32_t>(fFirst + VisibleRows(), static_cast<int32_t>(fFound.size()));
    for (int32_t i = fFirst; i < last; ++i) {
      const TFoundCell& cell = fFound[static_cast<size_t>(i)];
      s.Screen->SetColorRGB(i == fSelected ? SELECTED_COLOUR : colour::WHITE);
      graphics.DrawText(cell.LevelFile + "   X=" + std::to_string(cell.Cell.X) +
                            " Y=" + std::to_string(cell.Cell.Y) + "   " + std::to_string(cell.Cell.Value) +
                            " (0x" + FormatHex(cell.Cell.Value, 4) + ")",
                        MARGIN * 2, static_cast<float>(ListTop() + (i - fFirst) * fRow));
    }
    s.Screen->SetColorRGB(colour::WHITE);
    graphics.Present();
    fDirty = false;
  }

  TViewerState& s;
  TDrawState fPlain;
  std::string fText, fSearched, fSummary;
  std::vector<TFoundCell> fFound;
  // fSelected and fFirst index fFound, the latter being the top row shown; a new search must reset
  // both along with the list.
  int32_t fSelected = 0, fFirst = 0, fRow = 16;
  bool fDirty = true;
};

}  // namespace

std::optional<TFoundCell> RunFindScreen(TViewerState& state) {
  if (!state.Graphics || !state.Input || !state.Clock || !state.Keyboard || !state.Screen)
    return std::nullopt;
  std::optional<TFoundCell> chosen = TFindScreen(state).Run();
  // Keeps the Enter or Escape that closed the screen from acting on the view as well.
  FlushAllKeys(state);
  state.RedrawNeeded = true;
  return chosen;
}

}  // namespace zentrova
