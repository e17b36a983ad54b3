/*
 * Keeps one table of keys and their actions and presents it in two ways: as aligned text inside
 * the command-line usage, and as a screen drawn over the view until a key, a click or a close
 * request ends it. An entry added to the table appears in both.
 */
#include "app/key_list.hpp"

#include <algorithm>

#include "platform/drawn_requester.hpp"

namespace zentrova {

namespace {

// Counts characters in the text form; on screen it is turned into the width of that many letters
// M.
constexpr size_t KEY_COLUMN = 16;
constexpr uint32_t IDLE_SLEEP = 16;
// A window that lost its picture (covered, minimised) gets it back this often.
constexpr uint32_t REDRAW_MS = 250;

// The call stands left of the || so that it runs for every key even after a hit is found. Swapped,
// the first hit would skip the rest and leave their hits unread.
bool AnyKeyHit(IInput& input) {
  bool hit = false;
  for (int key = 1; key < 256; ++key) hit = input.KeyHit(key) || hit;
  return hit;
}

}  // namespace

// Built on the first call and kept for the rest of the run, so the returned reference stays valid.
const std::vector<TKeyHelp>& ViewKeys() {
  static const std::vector<TKeyHelp> keys = {
      {"Arrows", "scroll (held: again and again)"},
      {"Left drag", "scroll with the mouse"},
      {"Wheel", "scroll up and down; with Control: zoom in and out at the mouse"},
      {"Page Up/Down", "previous / next level"},
      {"Enter", "choose a level from a list"},
      {"1 3 4", "show or hide tiles, tile edges, behaviours"},
      {"2", "show or hide info values shown as numbers; sprites stay until Tab"},
      {"A", "animate the tiles"},
      {"Tab", "info values as numbers instead of sprites"},
      {"H", "highlight the tiles like the one under the mouse"},
      {"L", "links: all, the one under the mouse, none"},
      {"F1", "about this level"},
      {"F2 / F3", "export the level into a folder: a picture per plane / one combined"},
      {"Control+F2/F3", "the same for every level"},
      {"F4", "export every graphic of the game into a folder"},
      {"F12", "export the level as a Tiled map; with Control: every level"},
      {"F5 - F8", "zoom 1, 2, 3, 4"},
      {"+ / -", "zoom in / out"},
      {"Z", "zoom to fit the whole level in the window"},
      {"G", "show or hide the cell grid"},
      {"F9", "describe the cell under the mouse: X, Y, tile, info value, edges"},
      {"F", "find a tile or info value in every level; Enter goes to a cell"},
      {"F10", "this list"},
      {"F11", "full screen on and off"},
      {"T", "load a tileset picture"},
      {"Control+T", "save the tileset as a picture"},
      {"I", "load a tile attribute file"},
      {"R", "read the game's graphics again (after an import)"},
      {"Escape", "quit"},
  };
  return keys;
}

std::string KeyListText() {
  std::string text;
  for (const TKeyHelp& key : ViewKeys()) {
    // Pads to column 16: "Arrows" has 6 characters and gets 10 spaces. Capping the length at 15
    // keeps at least one space after a longer name and stops the unsigned subtraction from
    // wrapping round.
    text += key.keys + std::string(KEY_COLUMN - std::min(key.keys.size(), KEY_COLUMN - 1), ' ') + key.action +
            "\n";
  }
  return text;
}

std::string ViewerUsageText() {
  return "Usage: zentrova [--config FILE] [LEVELFILE]\n"
         "Shows a level of a Commander Keen 1-3 game (.CK1 .CK2 .CK3) or of a game that shares their\n"
         "level format (.SLO .NIN .DD2 .ROV .HOV). Without LEVELFILE a requester asks for one.\n"
         "  --config FILE   the configuration file (default: Zentrova.ini in the working folder,\n"
         "                  else in $XDG_CONFIG_HOME/zentrova, else the one installed)\n"
         "  --help          this text\n"
         "  --version       the version\n"
         "\nIn the view:\n" +
         KeyListText();
}

// Returns without drawing when a needed service is absent. Otherwise it blocks the caller until
// the list is closed.
void ShowKeyList(TViewerState& state) {
  if (!state.Graphics || !state.Input || !state.Clock) return;
  IGraphics& graphics = *state.Graphics;
  IInput& input = *state.Input;
  {
    TPlainDrawing plain(graphics);
    FlushAllKeys(state);  // F10 itself
    // The result is dropped so that an earlier click does not close the list at once.
    input.MouseHit(1);
    const int32_t row = std::max(graphics.TextHeight("Ag") + 2, 16);
    uint32_t drawnAt = 0;
    bool first = true;
    for (;;) {
      // The first pass must draw whatever the clock says, since drawnAt starts at 0 and the clock
      // may still read less than REDRAW_MS.
      if (first || state.Clock->Milliseconds() - drawnAt >= REDRAW_MS) {
        graphics.Clear();
        graphics.SetColor(255, 255, 255);
        graphics.DrawText("Keys of the view (any key closes this list):", 8, 4);
        // Leaves a blank row under the title: with 16-pixel rows the first key stands at 4 + 32 =
        // 36.
        float y = static_cast<float>(4 + 2 * row);
        for (const TKeyHelp& key : ViewKeys()) {
          graphics.SetColor(255, 255, 85);
          graphics.DrawText(key.keys, 16, y);
          graphics.SetColor(255, 255, 255);
          // Measuring sixteen wide letters keeps the actions in one straight column clear of the
          // key names, even in a proportional font.
          graphics.DrawText(key.action,
                            static_cast<float>(16 + graphics.TextWidth(std::string(KEY_COLUMN, 'M'))), y);
          y += static_cast<float>(row);
        }
        graphics.Present();
        drawnAt = state.Clock->Milliseconds();
        first = false;
      } else {
        state.Clock->Sleep(IDLE_SLEEP);
      }
      input.Poll();
      if (AnyKeyHit(input) || input.MouseHit(1) || input.MouseHit(2) || input.CloseRequested()) break;
    }
  }
  // The key that closed the list must not also trigger its action in the view, which then needs
  // drawing again over the list.
  FlushAllKeys(state);
  state.RedrawNeeded = true;
}

}  // namespace zentrova
