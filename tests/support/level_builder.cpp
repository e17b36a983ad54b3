/*
 * Serialises a level fixture to 16-bit words and then to bytes, low byte first. The defaults give
 * 16 header words and two planes of 12 words, so 40 words or 80 bytes.
 */
#include "support/level_builder.hpp"

namespace zentrova::testing {

std::vector<uint16_t> TLevelFixture::Words() const {
  std::vector<uint16_t> words{width, height, planeCount, portX, portY, portW, portH, PlaneSize()};
  // The eight fields are padded with zeros so that the planes start at word 16.
  words.resize(16, 0);
  for (int p = 0; p < planeCount; ++p) {
    for (int i = 0; i < PlaneSize() / 2; ++i) words.push_back(value(p, i));
  }
  return words;
}

std::vector<uint8_t> TLevelFixture::PlainBytes() const { return WordsToBytes(Words()); }

std::vector<uint8_t> WordsToBytes(const std::vector<uint16_t>& words) {
  std::vector<uint8_t> bytes;
  for (uint16_t w : words) {
    bytes.push_back(static_cast<uint8_t>(w));
    bytes.push_back(static_cast<uint8_t>(w >> 8));
  }
  return bytes;
}

}  // namespace zentrova::testing
