// Message boxes and questions through SDL_ShowMessageBox, captioned with the application title; where
// SDL cannot show one, the same box is drawn in the window (see drawn_message_box.hpp).
// SDL has no file requester: these methods draw one in the window (see drawn_requester.hpp), in a
// window of their own while the main one is not open yet; the GTK back end overrides them.
#pragma once

#include "platform/dialogs.hpp"
#include "platform/drawn_message_box.hpp"
#include "platform/drawn_requester.hpp"
#include "platform/sdl/sdl_input.hpp"
#include "platform/sdl/sdl_window.hpp"

namespace zentrova {

class TSdlDialogs : public IDialogs {
 public:
  // Any of them may be null; they are borrowed for the dialogs' lifetime. Message boxes belong to
  // the window when graphics is a real SDL window; the drawn requester uses graphics and input.
  TSdlDialogs(IGraphics* graphics, IInput* input, IClock* clock)
      : fGraphics(graphics), fInput(input), fClock(clock) {}

  void MessageBox(const std::string& text, bool error) override;
  bool AskYesNo(const std::string& text, bool error) override;
  Answer AskYesNoCancel(const std::string& text) override;
  std::string FileRequester(const std::string& title, const std::string& filter, bool save,
                            const std::string& initialPath) override;
  std::string FolderRequester(const std::string& title, const std::string& initialPath) override;

 protected:
  std::string DrawnRequester(const TRequesterQuery& query);
  // Keys and clicks given to a dialog end with it: none of them acts in the window afterwards.
  void ForgetInputGivenToTheDialog();
  // The window shows its last frame again, where a dialog of the desktop's covered it: the box that
  // opens next, or the work that follows, has the view behind it and not what the dialog left.
  void ShowTheWindowAgain();

 private:
  SDL_Window* ParentWindow() const;
  int Ask(Uint32 kind, const std::string& text, const SDL_MessageBoxButtonData* buttons, int count,
          int escapeId);
  int ShowBox(Uint32 kind, const std::string& text, const SDL_MessageBoxButtonData* buttons, int count,
              int escapeId);
  std::string ShowDrawnRequester(const TRequesterQuery& query);

  IGraphics* fGraphics;
  IInput* fInput;
  IClock* fClock;
};

}  // namespace zentrova
