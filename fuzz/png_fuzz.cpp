// Feeds arbitrary bytes to the PNG readers: the colour reader refuses or gives a picture of the
// header's sides, and whatever the indexed reader accepts must survive a write and a read with the
// same size and pixels.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/png.hpp"
#include "streams/memory_stream.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zentrova;
  auto input = std::make_shared<TMemoryStream>(std::make_shared<std::vector<uint8_t>>(data, data + size));
  try {
    int64_t sides = 0;
    PixmapPtr colours = LoadPNGColours(input, [&](int32_t width, int32_t height) {
      if (int64_t{width} * height > (1 << 22)) throw PngError("is too large for a fuzz run");
      sides = int64_t{width} << 32 | height;
    });
    if (!colours || (int64_t{colours->Width()} << 32 | colours->Height()) != sides) __builtin_trap();
  } catch (const PngError&) {
  }
  input->Seek(0);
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
