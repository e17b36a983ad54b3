// The program's LZW encoder for fixtures: whole streams, bare headers and hand-picked codes as bytes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "codecs/lzw_encoder.hpp"
#include "support/written_bytes.hpp"

namespace zentrova::testing {

inline std::vector<uint8_t> CompressedLZW(std::span<const uint8_t> data, const TLZWOptions& options = {}) {
  return WrittenBytes([&](TStream& out) { CompressLZW(data, out, options); });
}

inline std::vector<uint8_t> LZWHeader(int32_t expandedSize, uint16_t maxBits) {
  return WrittenBytes([&](TStream& out) { WriteLZWHeader(out, expandedSize, maxBits); });
}

// Codes of one width packed as a stream holds them, the last byte padded with zero bits.
inline std::vector<uint8_t> PackedCodes(int width, const std::vector<uint32_t>& codes) {
  return WrittenBytes([&](TStream& out) {
    TMsbBitWriter bits(out);
    for (uint32_t code : codes) bits.Write(width, code);
    bits.Flush();
  });
}

}  // namespace zentrova::testing
