/*
 * Opens SDL_ttf at run time and fills a table of its functions by name, which TtfLibrary builds on
 * its first call and hands out, as the same pointer or null, from then on.
 */
#include "platform/sdl/sdl_ttf_library.hpp"

#include <dlfcn.h>

#include <optional>

namespace zentrova {

namespace {

// The name SDL_ttf 2 is installed under on every Linux system.
constexpr const char* TTF_LIBRARY_FILE = "libSDL2_ttf-2.0.so.0";

template <typename Function>
bool Find(void* library, const char* name, Function* function) {
  *function = reinterpret_cast<Function>(dlsym(library, name));
  return *function != nullptr;
}

std::optional<TTtfLibrary> LoadTtfLibrary() {
  void* library = dlopen(TTF_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
  if (!library) return std::nullopt;
  TTtfLibrary ttf{};
  bool complete =
      Find(library, "TTF_Init", &ttf.Init) && Find(library, "TTF_Quit", &ttf.Quit) &&
      Find(library, "TTF_OpenFontRW", &ttf.OpenFontRW) && Find(library, "TTF_CloseFont", &ttf.CloseFont) &&
      Find(library, "TTF_FontHeight", &ttf.FontHeight) && Find(library, "TTF_SizeUTF8", &ttf.SizeUTF8) &&
      Find(library, "TTF_SizeText", &ttf.SizeText) &&
      Find(library, "TTF_RenderUTF8_Blended", &ttf.RenderUTF8Blended) &&
      Find(library, "TTF_RenderText_Blended", &ttf.RenderTextBlended);
  // One missing function rejects the whole library, so callers need not check single pointers.
  if (!complete) {
    dlclose(library);
    return std::nullopt;
  }
  return ttf;
}

}  // namespace

const TTtfLibrary* TtfLibrary() {
  // A failed load is kept too, as an empty optional, so dlopen is not tried again.
  static const std::optional<TTtfLibrary> library = LoadTtfLibrary();
  return library ? &*library : nullptr;
}

}  // namespace zentrova
