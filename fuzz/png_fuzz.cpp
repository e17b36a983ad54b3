// Feeds arbitrary bytes to the PNG reader; whatever it accepts must survive a write and a read with
// the same size and pixels.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/png.hpp"
#include "streams/memory_stream.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zentrova;
  auto input = std::make_shared<TMemoryStream>(std::make_shared<std::vector<uint8_t>>(data, data + size));
  BitmapPtr bm;
  try {
    bm = LoadPNG(input);
  } catch (const StreamReadError&) {
    return 0;
  }
  if (!bm) return 0;
  bm->ToPixmap(true);
  auto output = std::make_shared<TDynamicMemoryStream>();
  if (!SavePNG(bm, output, true)) __builtin_trap();
  output->Seek(0);
  BitmapPtr again = LoadPNG(output);
  if (!again || again->fWidth != bm->fWidth || again->fHeight != bm->fHeight ||
      again->fPixels != bm->fPixels) {
    __builtin_trap();
  }
  return 0;
}
