// An offset table read with each entry width (detected too) against a graphics size taken from the
// first four bytes, and the same bytes as a GFXINFO record.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/log.hpp"
#include "graphics/chunk_head.hpp"
#include "graphics/graphics_info.hpp"
#include "streams/memory_stream.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zentrova;
  static TLogFile log("/dev/null");
  TScopedLogRedirect quiet(log);
  if (size < 4) return 0;
  const int64_t graphicsSize =
      static_cast<int32_t>(data[0] | data[1] << 8 | data[2] << 16 | uint32_t{data[3]} << 24);
  auto bytes = std::make_shared<std::vector<uint8_t>>(data + 4, data + size);
  TNobodyThere nobody;
  for (uint8_t width : {0, 1, 2}) {
    ReadEGAHEAD(std::make_shared<TMemoryStream>(bytes), width, graphicsSize, nullptr, nobody);
  }
  ReadGraphicsInfo(std::make_shared<TMemoryStream>(bytes));
  return 0;
}
