// A font chunk: the header, the vote for a pixel format, and every renderer's grid.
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
  font.GetFontCGA();
  font.GetFontEGA();
  font.GetFontVGA();
  font.GetGlyphEGA_M(65);
  return 0;
}
