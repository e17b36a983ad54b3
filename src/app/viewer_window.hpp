// The viewer's window as the desktop shows it: the caption names the level on display, the icon is
// the program's.
#pragma once

#include <string>

#include "app/viewer_state.hpp"
#include "image/pixmap.hpp"

namespace zentrova {

// "LEVEL01.CK1 – ZENTROVA Level Viewer v1.6": the application title once a level is named.
std::string LevelCaption(const std::string& levelName);

// The application title and the window's caption follow the level on display.
void CaptionTheShownLevel(TViewerState& state);

// The program's icon from the pixels built into it; null when the build had none.
PixmapPtr ProgramIcon();

}  // namespace zentrova
