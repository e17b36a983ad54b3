/*
 * Asks a question in the open window and returns the id of the button the user settles on. Run
 * lays the box out once, then loops: it draws or sleeps, polls the input and lets HandleInput look
 * for an answer. HandleInput returns nothing while the question stays open and sets fDirty on a
 * focus key, which makes the next pass draw. fButtons runs parallel to fQuery.buttons, so Layout
 * must fill it before Draw or HandleInput index it.
 */
#include "platform/drawn_message_box.hpp"

#include <algorithm>
#include <cctype>
#include <optional>

#include "platform/drawn_requester.hpp"
#include "platform/utf8.hpp"

namespace zentrova {

namespace {

constexpr uint32_t IDLE_SLEEP_MS = 16;
// A window that lost its picture (covered, minimised) gets it back this often.
constexpr uint32_t REDRAW_MS = 250;
constexpr int32_t PADDING = 12;
constexpr int32_t BUTTON_GAP = 12;

struct TRect {
  int32_t x = 0, y = 0, w = 0, h = 0;
  // The right and bottom edges lie outside: x = 10 with w = 64 covers 10 to 73, the columns Frame
  // outlines.
  bool Contains(int32_t px, int32_t py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

class TDrawnMessageBox {
 public:
  TDrawnMessageBox(IGraphics& graphics, IInput& input, IClock& clock, const TDrawnBoxQuery& query)
      : fGraphics(graphics), fInput(input), fClock(clock), fQuery(query) {}

  int Run();

 private:
  void Layout();
  std::vector<std::string> WrappedLines(const std::string& text, int32_t width);
  std::optional<int> HandleInput();
  // Over what the window showed, where it kept it.
  void Draw(const IImage* behind);
  void Frame(const TRect& r);

  IGraphics& fGraphics;
  IInput& fInput;
  IClock& fClock;
  TDrawnBoxQuery fQuery;
  std::vector<std::string> fLines;
  TRect fBox;
  std::vector<TRect> fButtons;
  size_t fFocus = 0;
  // Set at the start so that the first pass of Run draws, whatever the clock says.
  bool fDirty = true;
};

// Splits at the newlines first, then by width. An empty piece gives an empty line, so blank lines
// in the text survive and an empty text still yields one line.
std::vector<std::string> TDrawnMessageBox::WrappedLines(const std::string& text, int32_t width) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    size_t end = text.find('\n', start);
    std::string line = ExpandTabs(text.substr(start, end == std::string::npos ? end : end - start), 8);
    // Long lines break at the last blank that still fits (or anywhere, for one long word).
    while (fGraphics.TextWidth(line) > width && line.size() > 1) {
      // Shrinks from the end until the front part fits, but stays at 1 or more, so each round
      // takes something off the line and the loop ends. At one pixel per character and width 4,
      // "abcd efgh" starts at 8 and stops at 4.
      size_t cut = line.size() - 1;
      while (cut > 1 && fGraphics.TextWidth(line.substr(0, cut)) > width) --cut;
      // The search includes position cut itself, so a word that just fits stays whole: the blank
      // at 4 gives "abcd". A blank at 0 is passed over, as it would add an empty line.
      size_t blank = line.rfind(' ', cut);
      if (blank != std::string::npos && blank > 0) cut = blank;
      lines.push_back(line.substr(0, cut));
      // The blank at the break is dropped, leaving "efgh"; a cut inside a word drops nothing.
      line = line.substr(line[cut] == ' ' ? cut + 1 : cut);
    }
    lines.push_back(line);
    if (end == std::string::npos) return lines;
    start = end + 1;
  }
}

void TDrawnMessageBox::Layout() {
  const int32_t row = std::max(fGraphics.TextHeight("Ag"), 1);
  // Leaves two paddings inside the box and one to each window edge: a window 320 wide gives lines
  // of up to 272 and a box of 296, with 12 free on either side.
  const int32_t maxWidth = std::max(fGraphics.Width() - 4 * PADDING, 16);
  fLines = WrappedLines(fQuery.text, maxWidth);
  int32_t textWidth = fGraphics.TextWidth(fQuery.title);
  for (const std::string& line : fLines) textWidth = std::max(textWidth, fGraphics.TextWidth(line));
  int32_t buttonsWidth = 0;
  std::vector<int32_t> widths;
  for (const TDrawnButton& button : fQuery.buttons) {
    widths.push_back(std::max(fGraphics.TextWidth(button.label) + 2 * PADDING, 64));
    buttonsWidth += widths.back() + (buttonsWidth > 0 ? BUTTON_GAP : 0);
  }
  int32_t buttonHeight = row + PADDING;
  fBox.w = std::min(std::max(textWidth, buttonsWidth) + 2 * PADDING, fGraphics.Width());
  // Two rows beyond the lines make room for the title and the spacing. With row 16 and one line
  // this is 48 + 28 + 36 = 112: the line starts 36 below the box top, the buttons 72.
  fBox.h = std::min(row * static_cast<int32_t>(fLines.size() + 2) + buttonHeight + 3 * PADDING,
                    fGraphics.Height());
  fBox.x = (fGraphics.Width() - fBox.w) / 2;
  fBox.y = std::max((fGraphics.Height() - fBox.h) / 2, 0);
  fButtons.clear();
  int32_t x = fBox.x + (fBox.w - buttonsWidth) / 2;
  for (int32_t w : widths) {
    fButtons.push_back({x, fBox.y + fBox.h - PADDING - buttonHeight, w, buttonHeight});
    x += w + BUTTON_GAP;
  }
}

void TDrawnMessageBox::Frame(const TRect& r) {
  fGraphics.DrawRect(static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w), 1);
  fGraphics.DrawRect(static_cast<float>(r.x), static_cast<float>(r.y + r.h - 1), static_cast<float>(r.w), 1);
  fGraphics.DrawRect(static_cast<float>(r.x), static_cast<float>(r.y), 1, static_cast<float>(r.h));
  fGraphics.DrawRect(static_cast<float>(r.x + r.w - 1), static_cast<float>(r.y), 1, static_cast<float>(r.h));
}

void TDrawnMessageBox::Draw(const IImage* behind) {
  const int32_t row = std::max(fGraphics.TextHeight("Ag"), 1);
  fGraphics.Clear();
  if (behind) fGraphics.DrawCanvas(*behind);
  fGraphics.SetColor(48, 48, 48);
  fGraphics.DrawRect(static_cast<float>(fBox.x), static_cast<float>(fBox.y), static_cast<float>(fBox.w),
                     static_cast<float>(fBox.h));
  // The title shares the border's colour, as it is drawn before the next SetColor.
  if (fQuery.error) {
    fGraphics.SetColor(255, 85, 85);
  } else {
    fGraphics.SetColor(170, 170, 170);
  }
  Frame(fBox);
  fGraphics.DrawText(fQuery.title, static_cast<float>(fBox.x + PADDING),
                     static_cast<float>(fBox.y + PADDING / 2));
  fGraphics.SetColor(255, 255, 255);
  for (size_t i = 0; i < fLines.size(); ++i) {
    fGraphics.DrawText(fLines[i], static_cast<float>(fBox.x + PADDING),
                       static_cast<float>(fBox.y + PADDING + row * static_cast<int32_t>(i + 2) - row / 2));
  }
  for (size_t i = 0; i < fButtons.size(); ++i) {
    const TRect& r = fButtons[i];
    const std::string& label = fQuery.buttons[i].label;
    float textX = static_cast<float>(r.x + (r.w - fGraphics.TextWidth(label)) / 2);
    float textY = static_cast<float>(r.y + (r.h - row) / 2);
    if (i == fFocus) {
      fGraphics.SetColor(170, 170, 255);
      fGraphics.DrawRect(static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w),
                         static_cast<float>(r.h));
      fGraphics.SetColor(0, 0, 0);
    } else {
      fGraphics.SetColor(255, 255, 255);
      Frame(r);
    }
    fGraphics.DrawText(label, textX, textY);
  }
  fGraphics.Present();
  fDirty = false;
}

// Focus keys come first, so Right and Enter found in the same poll press the newly focused button.
// Enter then wins over letters, letters over a click, and a click over Escape.
std::optional<int> TDrawnMessageBox::HandleInput() {
  const size_t count = fQuery.buttons.size();
  bool left = fInput.KeyHit(vk::LEFT), right = fInput.KeyHit(vk::RIGHT) || fInput.KeyHit(vk::TAB);
  // The focus stops at either end instead of wrapping round.
  if (left && fFocus > 0) --fFocus;
  if (right && fFocus + 1 < count) ++fFocus;
  if (left || right) fDirty = true;
  // The index is valid because Run turns away a query without buttons.
  if (fInput.KeyHit(vk::RETURN)) return fQuery.buttons[fFocus].id;
  for (const TDrawnButton& button : fQuery.buttons) {
    // The cast keeps a label byte above 127 from reaching toupper as a negative value. Where two
    // labels share a first letter, the earlier button answers.
    int letter = std::toupper(static_cast<unsigned char>(button.label[0]));
    if (fInput.KeyHit(letter)) return button.id;
  }
  if (fInput.MouseHit(1)) {
    for (size_t i = 0; i < count; ++i) {
      if (fButtons[i].Contains(fInput.MouseX(), fInput.MouseY())) return fQuery.buttons[i].id;
    }
  }
  if (fInput.KeyHit(vk::ESCAPE) || fInput.CloseRequested()) return fQuery.escapeId;
  return std::nullopt;
}

int TDrawnMessageBox::Run() {
  if (fQuery.buttons.empty()) return fQuery.escapeId;
  TPlainDrawing plain(fGraphics);
  fInput.FlushKeys();  // the key that opened the box
  fInput.MouseHit(1);
  Layout();
  uint32_t drawnAt = 0;
  std::optional<int> result;
  while (!result) {
    // Unsigned subtraction keeps the interval right when the clock wraps: drawn at 4294967200 and
    // now at 154, the difference is 250 and the box is redrawn.
    if (fDirty || fClock.Milliseconds() - drawnAt >= REDRAW_MS) {
      Draw(plain.Behind());
      drawnAt = fClock.Milliseconds();
    } else {
      fClock.Sleep(IDLE_SLEEP_MS);
    }
    fInput.Poll();
    result = HandleInput();
  }
  return *result;
}

}  // namespace

int RunDrawnMessageBox(IGraphics& graphics, IInput& input, IClock& clock, const TDrawnBoxQuery& query) {
  // A width of 0 means no window is open, so nobody could answer.
  if (graphics.Width() <= 0) return query.escapeId;
  return TDrawnMessageBox(graphics, input, clock, query).Run();
}

}  // namespace zentrova
