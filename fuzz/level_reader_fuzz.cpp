// Level files of any shape through detection and both readings.
#include <cstddef>
#include <cstdint>

#include "level/level_loading.hpp"
#include "level/vorticon_map.hpp"
#include "streams/memory_stream.hpp"

using namespace zentrova;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto bytes = std::make_shared<std::vector<uint8_t>>(data, data + size);
  DetectLevelCompression(std::make_shared<TMemoryStream>(bytes));
  for (bool compressed : {false, true}) {
    try {
      ReadVorticonMap(std::make_shared<TMemoryStream>(bytes), compressed);
    } catch (const StreamReadError&) {
      // a header shorter than 32 bytes: the caller's detection never lets that through
    }
  }
  return 0;
}
