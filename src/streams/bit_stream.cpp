#include "streams/bit_stream.hpp"

namespace zentrova {

uint8_t TBitstream::GetBit() {
  uint8_t bit = buf & 1;
  if (--count == 0) {
    buf = static_cast<uint16_t>(fp->ReadShort());
    count = 16;
  } else {
    buf >>= 1;
  }
  return bit;
}

std::unique_ptr<TBitstream> CreateBitstream(StreamPtr stream) {
  auto bits = std::make_unique<TBitstream>();
  bits->fp = std::move(stream);
  bits->count = 16;
  bits->buf = static_cast<uint16_t>(bits->fp->ReadShort());
  return bits;
}

}  // namespace zentrova
