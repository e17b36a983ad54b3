// Arbitrary dictionaries and data for the Huffman decoder, the chunk check and "HUFF" files. When
// the dictionary is a proper tree, the decoded bytes coded again by the encoder with the same
// dictionary must decode to themselves.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "codecs/huffman.hpp"
#include "codecs/huffman_encoder.hpp"
#include "streams/memory_stream.hpp"

namespace {

using zentrova::TDynamicMemoryStream;
using zentrova::TMemoryStream;

std::shared_ptr<TMemoryStream> Stream(const uint8_t* data, size_t size) {
  return std::make_shared<TMemoryStream>(std::make_shared<std::vector<uint8_t>>(data, data + size));
}

std::vector<uint8_t> Contents(TDynamicMemoryStream& stream) {
  std::vector<uint8_t> bytes(static_cast<size_t>(stream.Size()));
  stream.Seek(0);
  stream.Read(bytes.data(), stream.Size());
  return bytes;
}

std::vector<uint8_t> Decode(const std::vector<uint8_t>& packed, const zentrova::HuffTreePtr& tree,
                            int32_t size) {
  auto out = std::make_shared<TDynamicMemoryStream>();
  zentrova::HuffDecompress(Stream(packed.data(), packed.size()), out, tree, size);
  return Contents(*out);
}

std::vector<uint8_t> Encode(const std::vector<uint8_t>& bytes, const zentrova::THuffTree& tree) {
  TDynamicMemoryStream out;
  zentrova::HuffCompress(bytes, out, zentrova::THuffEncoder(tree));
  return Contents(out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zentrova;
  if (size < 1) return 0;
  const uint8_t mode = data[0] % 3;
  ++data;
  --size;
  try {
    if (mode == 0) {
      auto out = std::make_shared<TDynamicMemoryStream>();
      ReadHuffFile(Stream(data, size), out);
      // Nothing but the stored bits can make output: at most 8 bytes for each byte of input.
      if (out->Size() > static_cast<int64_t>(8 * size)) __builtin_trap();
    } else if (mode == 1) {
      auto in = Stream(data, size);
      HuffTreePtr tree = ReadHuffDictionary(in);
      int32_t count = static_cast<int32_t>(in->ReadShort());
      std::vector<uint8_t> rest(data + in->Pos(), data + size);
      std::vector<uint8_t> decoded = Decode(rest, tree, count);
      if (tree->IsOk()) {
        std::vector<uint8_t> again =
            Decode(Encode(decoded, *tree), tree, static_cast<int32_t>(decoded.size()));
        if (again != decoded) __builtin_trap();
      }
    } else {
      if (size < 8) return 0;
      auto in = Stream(data + 8, size - 8);
      HuffTreePtr tree = ReadHuffDictionary(in);
      int32_t compressed = data[0] | data[1] << 8 | data[2] << 16 | data[3] << 24;
      int32_t expanded = data[4] | data[5] << 8 | data[6] << 16 | data[7] << 24;
      int64_t before = in->Pos();
      int32_t left = CheckHuffChunk(in, compressed, tree, expanded);
      if (left < -1 || in->Pos() < before || in->Pos() > in->Size()) __builtin_trap();
    }
  } catch (const StreamReadError&) {
  }
  return 0;
}
