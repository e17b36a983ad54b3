/* Preloaded into a program to end it right after its first frame reaches the screen, so that the
   time from process start to the first frame can be measured from outside. */
#define _GNU_SOURCE
#include <SDL.h>
#include <dlfcn.h>
#include <unistd.h>

void SDL_RenderPresent(SDL_Renderer* renderer) {
  void (*present)(SDL_Renderer*) = (void (*)(SDL_Renderer*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
  if (present) present(renderer);
  _exit(0);
}
