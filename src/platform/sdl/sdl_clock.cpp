/*
 * Passes both calls to SDL, whose 32-bit tick count wraps after about 49 days.
 */
#include "platform/sdl/sdl_clock.hpp"

#include <SDL.h>

namespace zentrova {

uint32_t TSdlClock::Milliseconds() {
  return SDL_GetTicks();
}
void TSdlClock::Sleep(uint32_t milliseconds) {
  SDL_Delay(milliseconds);
}

}  // namespace zentrova
