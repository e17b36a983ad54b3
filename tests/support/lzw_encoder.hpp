// The program's LZW encoder for fixtures: whole streams, bare headers and hand-picked codes as bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "codecs/lzw_encoder.hpp"
#include "streams/memory_stream.hpp"

namespace zentrova::testing {

// What write puts into a fresh growing memory stream.
inline std::vector<uint8_t> WrittenBytes(const std::function<void(TStream&)>& write) {
  TDynamicMemoryStream out;
  write(out);
  std::vector<uint8_t> bytes(static_cast<size_t>(out.Size()));
  out.Seek(0);
  out.Read(bytes.data(), out.Size());
  return bytes;
}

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
