// A font chunk: the header, the vote for a pixel format, the grid and glyphs of every renderer.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/log.hpp"
#include "graphics/xga_font.hpp"
#include "streams/memory_stream.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zentrova;
  static TLogFile log("/dev/null");
  TScopedLogRedirect quiet(log);
  TxGAFont font;
  font.LoadHeader(std::make_shared<TMemoryStream>(std::make_shared<std::vector<uint8_t>>(data, data + size)));
  font.GetFont();
  // The other renderers glyph by glyph: their grids are the same loop.
  for (int i : {0, 65, 255}) {
    font.GetGlyphCGA(i);
    font.GetGlyphEGA(i);
    font.GetGlyphEGA_M(i);
    font.GetGlyphVGA(i);
  }
  return 0;
}
