// SDL key codes to the Windows virtual-key codes the viewer's key bindings are written in.
#pragma once

#include <SDL.h>

namespace zentrova {

// 0 for a key the table does not know.
int SdlKeyToVirtualKey(SDL_Keycode key);

}  // namespace zentrova
