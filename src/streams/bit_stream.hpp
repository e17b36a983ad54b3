// Single bits drawn from 16-bit little-endian words, lowest bit first, and single bytes between
// those words, from bytes held in memory (a packed program's image: a byte at a time through a
// stream would cost each start-up a millisecond). The next word is fetched as soon as the last bit
// of the current one is handed out, which matters to callers that mix bit and byte reads. Reading
// past the end throws StreamReadError.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "streams/stream.hpp"

namespace zentrova {

class TBitstream {
 public:
  // Reads the first word at once.
  explicit TBitstream(std::vector<uint8_t> bytes);
  // Both inline: an unpacking run calls them a hundred thousand times.
  uint8_t GetBit() {
    uint8_t bit = fWord & 1;
    if (--fCount == 0) {
      FetchWord();
    } else {
      fWord >>= 1;
    }
    return bit;
  }
  uint8_t GetByte() {
    if (fPos >= fBytes.size()) throw StreamReadError();
    return fBytes[fPos++];
  }
  // How many bytes were read.
  size_t Pos() const { return fPos; }

 private:
  void FetchWord();

  std::vector<uint8_t> fBytes;
  size_t fPos = 0;
  uint16_t fWord = 0;
  uint8_t fCount = 0;
};

}  // namespace zentrova
