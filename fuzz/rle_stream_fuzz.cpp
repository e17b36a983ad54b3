// Feeds arbitrary bytes to the three RLE decoders; the first byte picks the codec. Encoding the
// decoded bytes again must give them back.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "codecs/rle_stream.hpp"
#include "streams/memory_stream.hpp"

namespace {

std::vector<uint8_t> Drain(zentrova::TStream& stream) {
  std::vector<uint8_t> out;
  uint8_t block[4096];
  // Decoded sizes come from the input; cap them so hostile counts cost time, not memory.
  while (out.size() < (1u << 16)) {
    int64_t got = stream.Read(block, sizeof block);
    if (got <= 0) break;
    out.insert(out.end(), block, block + got);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zentrova;
  if (size < 1) return 0;
  auto input = std::make_shared<TMemoryStream>(std::make_shared<std::vector<uint8_t>>(data + 1, data + size));
  std::vector<uint8_t> decoded;
  try {
    std::shared_ptr<TStream> stream;
    switch (data[0] % 3) {
      case 0:
        stream = OpenRLEWStream(input, 0xFEFE);
        break;
      case 1:
        stream = OpenRLEBStream(input, 0xFE);
        break;
      default:
        stream = ReadRLEStream(input);
        break;
    }
    decoded = Drain(*stream);
    stream->Close();
  } catch (const StreamReadError&) {
    return 0;
  }
  auto encoded = std::make_shared<TDynamicMemoryStream>();
  auto writer = WriteRLEStream(encoded);
  writer->Write(decoded.data(), static_cast<int64_t>(decoded.size()));
  writer->Close();
  encoded->Seek(0);
  auto reader = ReadRLEStream(encoded);
  if (Drain(*reader) != decoded) __builtin_trap();
  return 0;
}
