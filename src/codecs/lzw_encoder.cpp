/*
 * Turns bytes into a header and a stream of variable-width LZW codes for the matching decoder.
 * EncodeLZW keeps the longest string already in its dictionary as the current prefix, emits the
 * prefix's code when the next byte does not extend it, and adds the extended string as a new
 * entry. WidthMirror supplies the width of each code, because encoder and decoder must change
 * width at the same point in the stream. MsbBitWriter packs the codes into bytes.
 */
#include "codecs/lzw_encoder.hpp"

#include <limits>
#include <map>
#include <stdexcept>
#include <utility>

namespace zentrova {

void MsbBitWriter::Write(int width, uint32_t code) {
  for (int bit = width - 1; bit >= 0; --bit) {
    if (fUsed == 0) fBytes.push_back(0);
    if ((code >> bit) & 1) fBytes.back() |= static_cast<uint8_t>(0x80 >> fUsed);
    fUsed = (fUsed + 1) % 8;
  }
}

std::vector<uint8_t> MsbBitWriter::Bytes() const {
  return fBytes;
}

std::vector<uint8_t> LZWHeader(int32_t expandedSize, uint16_t maxBits) {
  auto size = static_cast<uint32_t>(expandedSize);
  return {static_cast<uint8_t>(size),       static_cast<uint8_t>(size >> 8),
          static_cast<uint8_t>(size >> 16), static_cast<uint8_t>(size >> 24),
          static_cast<uint8_t>(maxBits),    static_cast<uint8_t>(maxBits >> 8)};
}

namespace {

// Tracks the width exactly as the decoder will: it adds an entry one code later than the encoder.
class WidthMirror {
 public:
  explicit WidthMirror(int maxBits) : fMaxBits(maxBits) { Reset(); }
  void Reset() {
    fWidth = 9;
    fNext = 258;
    fFirst = true;
  }
  int Width() const { return fWidth; }
  void Emitted() {
    if (fFirst) {
      fFirst = false;
      return;
    }
    uint32_t maxcode = (1u << fWidth) - 1;
    if (fNext <= maxcode) {
      ++fNext;
      // Starting from 258, fNext reaches 511 after 254 codes, so the 255th code is the first
      // written with 10 bits. At fMaxBits the width stays as it is.
      if (fNext == maxcode && fWidth < fMaxBits) ++fWidth;
    }
  }

 private:
  int fMaxBits;
  int fWidth = 9;
  uint32_t fNext = 258;
  bool fFirst = true;
};

}  // namespace

std::vector<uint8_t> EncodeLZW(const std::vector<uint8_t>& data, int maxBits, bool clearWhenFull) {
  // The decoder refuses every other width, and the header holds the size as a signed 32-bit number.
  if (maxBits < 12 || maxBits > 14)
    throw std::invalid_argument("LZW maximum code length must be 12, 13 or 14");
  if (data.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
    throw std::invalid_argument("LZW data larger than its header can announce");
  }
  MsbBitWriter bits;
  WidthMirror mirror(maxBits);
  const uint32_t limit = 1u << maxBits;  // entries 258 .. limit - 1
  std::map<std::pair<uint32_t, uint8_t>, uint32_t> dictionary;
  uint32_t next = 258;
  auto emit = [&](uint32_t code) {
    bits.Write(mirror.Width(), code);
    mirror.Emitted();
  };
  if (!data.empty()) {
    uint32_t prefix = data[0];
    for (size_t i = 1; i < data.size(); ++i) {
      auto key = std::make_pair(prefix, data[i]);
      auto found = dictionary.find(key);
      if (found != dictionary.end()) {
        prefix = found->second;
        continue;
      }
      emit(prefix);
      if (next < limit) {
        dictionary[key] = next++;
      } else if (clearWhenFull) {
        // The clear code still goes out at the old width and is not counted by the mirror; mirror
        // and dictionary then restart together. The string that found no room is dropped, and
        // data[i] becomes the new prefix as a plain byte code, which needs no entry.
        bits.Write(mirror.Width(), 256);
        mirror.Reset();
        dictionary.clear();
        next = 258;
      }
      prefix = data[i];
    }
    emit(prefix);
  }
  bits.Write(mirror.Width(), 257);
  std::vector<uint8_t> out = LZWHeader(static_cast<int32_t>(data.size()), static_cast<uint16_t>(maxBits));
  std::vector<uint8_t> body = bits.Bytes();
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

}  // namespace zentrova
