// The encoder that matches the LZW decoder of the latch and sprite files, for the tools that write
// such files: codes most significant bit first, and the width grows one entry early, as the decoder
// expects it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zentrova {

class MsbBitWriter {
 public:
  void Write(int width, uint32_t code);
  // The bits so far, the last byte padded with zero bits.
  std::vector<uint8_t> Bytes() const;

 private:
  std::vector<uint8_t> fBytes;
  int fUsed = 0;  // bits used in the last byte, 0 = none
};

// The six header bytes: expanded size (signed 32-bit) and maximum code length (16-bit).
std::vector<uint8_t> LZWHeader(int32_t expandedSize, uint16_t maxBits);

// Header plus code stream for data; maxBits is 12, 13 or 14. With clearWhenFull, a clear code
// restarts the dictionary once it is full; otherwise the encoder goes on with the full dictionary.
std::vector<uint8_t> EncodeLZW(const std::vector<uint8_t>& data, int maxBits = 12, bool clearWhenFull = true);

}  // namespace zentrova
