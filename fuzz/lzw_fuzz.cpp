// Any byte string as an LZW file: the decoder must end with a result or one of its errors.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "codecs/lzw.hpp"
#include "streams/memory_stream.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto in =
      std::make_shared<zentrova::TMemoryStream>(std::make_shared<std::vector<uint8_t>>(data, data + size));
  auto out = std::make_shared<zentrova::TDynamicMemoryStream>();
  try {
    zentrova::DecompressLZW(in, out, 1 << 20);
  } catch (const std::exception&) {
    // LZW and stream errors are the expected ends of damaged input.
  }
  return 0;
}
