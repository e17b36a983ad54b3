// A file and folder requester drawn in the program's own window, for systems where no native one
// can be shown. Keyboard only: arrows and Page keys move, Enter opens a folder or chooses, Backspace
// edits the typed name or goes up a folder, Tab shows the next group of the filter, Escape (or
// closing the window) cancels.
#pragma once

#include <string>

#include "platform/clock.hpp"
#include "platform/graphics.hpp"
#include "platform/input.hpp"

namespace zentrova {

enum class RequesterKind { Open, Save, Folder };

struct TRequesterQuery {
  RequesterKind kind = RequesterKind::Open;
  std::string title;
  std::string filter;  // "PNG Images:png"; "" for all files
  std::string initialPath;
};

// While it lives, drawing is at scale 1 from the window's top-left corner over a black clear
// colour; it gives back the drawing state the window had, and the window shows again what it
// showed before. The drawn requester and message box borrow the window with it.
class TPlainDrawing {
 public:
  explicit TPlainDrawing(IGraphics& graphics);
  ~TPlainDrawing();
  TPlainDrawing(const TPlainDrawing&) = delete;
  TPlainDrawing& operator=(const TPlainDrawing&) = delete;

  // What the window showed (the view behind a box); null where the window keeps no frame.
  const IImage* Behind() const { return fBehind.get(); }

 private:
  IGraphics& fGraphics;
  TDrawState fSaved;
  ImagePtr fBehind;
};

// The chosen path, "" when cancelled. Draws into the open window and gives back its drawing state.
std::string RunDrawnRequester(IGraphics& graphics, IInput& input, IClock& clock,
                              const TRequesterQuery& query);

}  // namespace zentrova
