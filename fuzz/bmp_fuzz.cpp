// Feeds arbitrary bytes to both BMP readers and to the whole bitmap loader chain.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "image/bitmap_loader.hpp"
#include "image/bmp.hpp"
#include "streams/memory_stream.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zentrova;
  auto bytes = std::make_shared<std::vector<uint8_t>>(data, data + size);
  try {
    if (BitmapPtr bm = LoadBMP(std::make_shared<TMemoryStream>(bytes))) bm->ToPixmap(true);
  } catch (const std::runtime_error&) {
    // "Not a bitmap!" and the stream read error are how the reader refuses
  }
  try {
    TPixmapLoaderBMP2().LoadPixmap(std::make_shared<TMemoryStream>(bytes));
  } catch (const StreamReadError&) {
  }
  LoadAnyBitmap(std::make_shared<TMemoryStream>(bytes));
  return 0;
}
