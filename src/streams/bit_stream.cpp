/*
 * Refills the word that GetBit consumes, low byte first, advancing the same position GetByte uses.
 */
#include "streams/bit_stream.hpp"

#include <utility>

namespace zentrova {

TBitstream::TBitstream(std::vector<uint8_t> bytes) : fBytes(std::move(bytes)) {
  FetchWord();
}

void TBitstream::FetchWord() {
  uint16_t low = GetByte();
  fWord = static_cast<uint16_t>(low | GetByte() << 8);
  fCount = 16;
}

}  // namespace zentrova
