#include "platform/sdl/sdl_dialogs.hpp"

#include <cstdio>

#include "base/application.hpp"
#include "platform/sdl/sdl_clock.hpp"
#include "platform/utf8.hpp"

namespace zentrova {

namespace {

constexpr int NO = 0, YES = 1, CANCEL = 2;

// Runs a drawn dialog in the viewer's window, or, before it exists (or when it could not be opened),
// in a window of its own; noWindow when there is no window to draw in at all.
template <typename Result, typename Run>
Result InSomeWindow(IGraphics* graphics, IInput* input, IClock* clock, Result noWindow, Run run) {
  TSdlClock systemClock;
  IClock& used = clock ? *clock : systemClock;
  if (graphics && input && graphics->Width() > 0) return run(*graphics, *input, used);
  TSdlWindowGraphics window(used);
  TSdlInput ownInput;
  if (!window.OpenWindow(640, 480, 0, 60)) return noWindow;
  return run(window, ownInput, used);
}

}  // namespace

SDL_Window* TSdlDialogs::ParentWindow() const {
  auto* window = dynamic_cast<TSdlWindowGraphics*>(fGraphics);
  return window ? window->Window() : nullptr;
}

// The pressed button's id; closing the box counts as the Escape button. When SDL cannot show its box
// (an X server without the core fonts), the box is drawn in the window instead; -1 only when there
// is no window to draw it in either.
int TSdlDialogs::Ask(Uint32 kind, const std::string& text, const SDL_MessageBoxButtonData* buttons, int count,
                     int escapeId) {
  ShowTheWindowAgain();
  int pressed = ShowBox(kind, text, buttons, count, escapeId);
  ForgetInputGivenToTheDialog();
  return pressed;
}

int TSdlDialogs::ShowBox(Uint32 kind, const std::string& text, const SDL_MessageBoxButtonData* buttons,
                         int count, int escapeId) {
  // The native box draws a tab as a glyph of its own; blanks keep the columns apart.
  std::string shown = ExpandTabs(text, 8);
  SDL_MessageBoxData box{kind | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT,
                         ParentWindow(),
                         ApplicationTitle().c_str(),
                         shown.c_str(),
                         count,
                         buttons,
                         nullptr};
  int pressed = -1;
  if (SDL_ShowMessageBox(&box, &pressed) == 0) return pressed < 0 ? escapeId : pressed;

  TDrawnBoxQuery query{ApplicationTitle(), text, (kind & SDL_MESSAGEBOX_ERROR) != 0, {}, escapeId};
  for (int i = 0; i < count; ++i) query.buttons.push_back({buttons[i].text, buttons[i].buttonid});
  return InSomeWindow(fGraphics, fInput, fClock, -1, [&](IGraphics& graphics, IInput& input, IClock& clock) {
    return RunDrawnMessageBox(graphics, input, clock, query);
  });
}

void TSdlDialogs::MessageBox(const std::string& text, bool error) {
  static const SDL_MessageBoxButtonData ok[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "OK"}};
  Uint32 kind = error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
  // With no display to show it on, the terminal is the last place the user may still look.
  if (Ask(kind, text, ok, 1, 0) < 0) {
    std::fprintf(stderr, "%s\n", text.c_str());
  }
}

bool TSdlDialogs::AskYesNo(const std::string& text, bool error) {
  static const SDL_MessageBoxButtonData buttons[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, YES, "Yes"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, NO, "No"},
  };
  Uint32 kind = error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
  return Ask(kind, text, buttons, 2, NO) == YES;
}

Answer TSdlDialogs::AskYesNoCancel(const std::string& text) {
  static const SDL_MessageBoxButtonData buttons[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, YES, "Yes"},
      {0, NO, "No"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, CANCEL, "Cancel"},
  };
  int pressed = Ask(SDL_MESSAGEBOX_INFORMATION, text, buttons, 3, CANCEL);
  return pressed == YES ? Answer::Yes : pressed == NO ? Answer::No : Answer::Cancel;
}

std::string TSdlDialogs::FileRequester(const std::string& title, const std::string& filter, bool save,
                                       const std::string& initialPath) {
  return DrawnRequester({save ? RequesterKind::Save : RequesterKind::Open, title, filter, initialPath});
}

std::string TSdlDialogs::FolderRequester(const std::string& title, const std::string& initialPath) {
  return DrawnRequester({RequesterKind::Folder, title, "", initialPath});
}

std::string TSdlDialogs::DrawnRequester(const TRequesterQuery& query) {
  std::string chosen = ShowDrawnRequester(query);
  ForgetInputGivenToTheDialog();
  return chosen;
}

std::string TSdlDialogs::ShowDrawnRequester(const TRequesterQuery& query) {
  // Before the main window exists: the level file requester at start-up.
  return InSomeWindow(fGraphics, fInput, fClock, std::string(),
                      [&](IGraphics& graphics, IInput& input, IClock& clock) {
                        return RunDrawnRequester(graphics, input, clock, query);
                      });
}

void TSdlDialogs::ShowTheWindowAgain() {
  if (!fGraphics || fGraphics->Width() <= 0) return;
  if (ImagePtr frame = fGraphics->KeptFrame()) {
    fGraphics->DrawCanvas(*frame);
    fGraphics->Present();
  }
}

void TSdlDialogs::ForgetInputGivenToTheDialog() {
  if (!fInput) return;
  fInput->FlushKeys();
  for (int button = 1; button <= 3; ++button) fInput->MouseHit(button);
  fInput->MouseWheel();
}

}  // namespace zentrova
