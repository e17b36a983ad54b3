/*
 * Builds run-length data whose leading count can disagree with the words that follow it.
 */
#include "support/rle_encoder.hpp"

namespace zentrova::testing {

std::vector<uint8_t> EncodeRLEWWithCount(const std::vector<uint16_t>& words, int32_t count, uint16_t flag) {
  std::vector<uint8_t> bytes = EncodeRLEW(words, flag);
  const auto value = static_cast<uint32_t>(count);
  // Low byte first; -1 becomes four 0xFF bytes.
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
  return bytes;
}

}  // namespace zentrova::testing
