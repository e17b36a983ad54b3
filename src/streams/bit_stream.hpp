// Single bits drawn from 16-bit words, lowest bit first. The next word is fetched as soon as the
// last bit of the current one is handed out, which matters to callers that mix bit and byte reads.
#pragma once

#include <cstdint>
#include <memory>

#include "streams/stream.hpp"

namespace zentrova {

class TBitstream {
 public:
  TBitstream() = default;
  uint8_t GetBit();

  StreamPtr fp;
  uint16_t buf = 0;
  uint8_t count = 0;
};

// Reads the first word at once; the stream's byte-order rules apply to it.
std::unique_ptr<TBitstream> CreateBitstream(StreamPtr stream);

}  // namespace zentrova
