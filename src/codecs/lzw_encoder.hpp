// The encoder of the latch and sprite files' LZW, the decoder's mirror: codes packed most
// significant bit first, written at the width the decoder will read them with, which grows one
// entry early and lags one code behind the encoder's own dictionary.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "codecs/lzw.hpp"
#include "streams/stream.hpp"

namespace zentrova {

// Codes of any width up to 24 bits into a stream, first code in the top bits of the first byte.
class TMsbBitWriter {
 public:
  explicit TMsbBitWriter(TStream& out) : fOut(out) {}

  void Write(int width, uint32_t code);
  // Writes what is pending, the last byte padded with zero bits. Then the writer starts afresh.
  void Flush();

 private:
  void WriteBlock();

  TStream& fOut;
  uint64_t fBits = 0;  // pending bits, the oldest in the top
  int fCount = 0;
  std::array<uint8_t, 4096> fBlock{};
  size_t fUsed = 0;
};

// The header: the expanded size and the maximum code width.
void WriteLZWHeader(TStream& out, int32_t expandedSize, uint16_t maxBits);

// Header, codes and end code for input. Throws std::invalid_argument for a maximum width the decoder
// refuses or an input larger than the header can announce; a failed write raises StreamWriteError.
void CompressLZW(std::span<const uint8_t> input, TStream& output, const TLZWOptions& options = {});

}  // namespace zentrova
