// The first two bytes choose the tile count and frame count, the rest is the TILEINFO data followed
// by an animation table; reading, generating and querying must end with a result or a typed error.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "streams/memory_stream.hpp"
#include "tiles/tile_attributes.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  uint16_t numtiles = static_cast<uint16_t>(data[0] | (data[1] << 8));
  auto bytes = std::make_shared<std::vector<uint8_t>>(data + 2, data + size);
  auto stream = std::make_shared<zentrova::TMemoryStream>(bytes);
  try {
    auto attributes = zentrova::TVorticonTileAttributes::ReadAttributes(stream, numtiles);
    if (!attributes) return 0;
    attributes->maxanims = (numtiles & 1) ? 8 : 4;
    for (int32_t counter = 0; counter < 8; ++counter) attributes->GetAnim(counter, counter);
    try {
      attributes->GenerateAnims();
    } catch (const zentrova::TileAnimationError&) {
    }
    attributes->ReadAnims(stream);
    for (int32_t tile = -1; tile <= numtiles; ++tile) {
      attributes->GetAnim(tile, tile);
      attributes->GetBehavior(tile);
      attributes->BlocksDown(tile);
      attributes->BlocksLeft(tile);
      attributes->BlocksUp(tile);
      attributes->BlocksRight(tile);
    }
  } catch (const zentrova::StreamReadError&) {
  }
  return 0;
}
