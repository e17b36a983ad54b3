// SDL_ttf, opened when the first text is measured or drawn rather than linked: the font engine and
// the libraries it maps (FreeType, HarfBuzz, GLib and theirs) would cost every start-up a
// millisecond and more before the first frame, which mostly shows no text.
#pragma once

#include <SDL_ttf.h>

namespace zentrova {

// The functions the 2D layer uses, with SDL_ttf's own signatures.
struct TTtfLibrary {
  decltype(&TTF_Init) Init;
  decltype(&TTF_Quit) Quit;
  decltype(&TTF_OpenFontRW) OpenFontRW;
  decltype(&TTF_CloseFont) CloseFont;
  decltype(&TTF_FontHeight) FontHeight;
  decltype(&TTF_SizeUTF8) SizeUTF8;
  decltype(&TTF_SizeText) SizeText;
  decltype(&TTF_RenderUTF8_Blended) RenderUTF8Blended;
  decltype(&TTF_RenderText_Blended) RenderTextBlended;
};

// Loaded on the first call and kept for the rest of the run; null when the library or one of the
// functions is missing, and then no text is drawn.
const TTtfLibrary* TtfLibrary();

}  // namespace zentrova
