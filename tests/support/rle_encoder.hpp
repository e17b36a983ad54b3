// The program's flag run-length encoders as bytes for the fixtures, and a variant for files that
// promise more or less than they hold.
#pragma once

#include <cstdint>
#include <vector>

#include "codecs/rle_encoder.hpp"
#include "support/written_bytes.hpp"

namespace zentrova::testing {

inline std::vector<uint8_t> EncodeRLEW(const std::vector<uint16_t>& words, uint16_t flag = 0xFEFE,
                                       uint32_t runThreshold = RLE_GAME_RUN_THRESHOLD) {
  return WrittenBytes([&](TStream& out) { CompressRLEW(words, out, flag, runThreshold); });
}

inline std::vector<uint8_t> EncodeRLEB(const std::vector<uint8_t>& bytes, uint8_t flag = 0xFE,
                                       uint32_t runThreshold = RLE_GAME_RUN_THRESHOLD) {
  return WrittenBytes([&](TStream& out) { CompressRLEB(bytes, out, flag, runThreshold); });
}

// EncodeRLEW with a count that need not match the data.
inline std::vector<uint8_t> EncodeRLEWWithCount(const std::vector<uint16_t>& words, int32_t count,
                                                uint16_t flag = 0xFEFE) {
  return WrittenBytes([&](TStream& out) { CompressRLEW(words, out, flag, RLE_GAME_RUN_THRESHOLD, count); });
}

}  // namespace zentrova::testing
