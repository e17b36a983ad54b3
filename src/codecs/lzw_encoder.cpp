#include "codecs/lzw_encoder.hpp"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <vector>

namespace zentrova {

void TMsbBitWriter::Write(int width, uint32_t code) {
  fBits = (fBits << width) | (code & ((1u << width) - 1));
  fCount += width;
  while (fCount >= 8) {
    fCount -= 8;
    fBlock[fUsed++] = static_cast<uint8_t>(fBits >> fCount);
    if (fUsed == fBlock.size()) WriteBlock();
  }
}

void TMsbBitWriter::Flush() {
  if (fCount > 0) Write(8 - fCount, 0);
  WriteBlock();
  fBits = 0;
}

void TMsbBitWriter::WriteBlock() {
  // Counted first, so that a failed write is never repeated.
  const size_t used = fUsed;
  fUsed = 0;
  fOut.WriteBytes(fBlock.data(), static_cast<int64_t>(used));
}

void WriteLZWHeader(TStream& out, int32_t expandedSize, uint16_t maxBits) {
  out.WriteInt(expandedSize);
  out.WriteShort(maxBits);
}

namespace {

// The encoder's dictionary: the code of each string as (code of its prefix, its last byte), in an
// open-addressed table four times as large as the dictionary can grow.
class TStringTable {
 public:
  explicit TStringTable(int maxBits)
      : fShift(32 - (maxBits + 2)), fKeys(size_t{4} << maxBits, EMPTY), fCodes(fKeys.size()) {}

  // The slot of the string, where Insert puts it when Code finds it absent.
  size_t Slot(uint32_t prefix, uint8_t last) const {
    const uint32_t key = Key(prefix, last);
    size_t slot = (key * 2654435761u) >> fShift;
    while (fKeys[slot] != key && fKeys[slot] != EMPTY) slot = (slot + 1) & (fKeys.size() - 1);
    return slot;
  }
  bool Holds(size_t slot) const { return fKeys[slot] != EMPTY; }
  uint32_t Code(size_t slot) const { return fCodes[slot]; }
  void Insert(size_t slot, uint32_t prefix, uint8_t last, uint32_t code) {
    fKeys[slot] = Key(prefix, last);
    fCodes[slot] = static_cast<uint16_t>(code);
  }
  void Clear() { std::fill(fKeys.begin(), fKeys.end(), EMPTY); }

 private:
  static constexpr uint32_t EMPTY = std::numeric_limits<uint32_t>::max();
  static uint32_t Key(uint32_t prefix, uint8_t last) { return prefix << 8 | last; }

  int fShift;
  std::vector<uint32_t> fKeys;
  std::vector<uint16_t> fCodes;
};

}  // namespace

void CompressLZW(std::span<const uint8_t> input, TStream& output, const TLZWOptions& options) {
  if (!IsLZWMaxWidth(options.maxBits)) {
    throw std::invalid_argument("LZW maximum code length must be 12, 13 or 14");
  }
  if (input.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
    throw std::invalid_argument("LZW data larger than its header can announce");
  }
  WriteLZWHeader(output, static_cast<int32_t>(input.size()), static_cast<uint16_t>(options.maxBits));
  TMsbBitWriter bits(output);
  // The dictionary as the decoder builds it: it stores the entry a code starts only when it reads
  // the code after it, and it reads each code at its own width.
  TLZWDictionarySize decoder(options.maxBits);
  bool firstCode = true;
  auto send = [&](uint32_t code) {
    bits.Write(decoder.width, code);
    if (!firstCode && decoder.HasRoom()) decoder.Add();
    firstCode = false;
  };
  TStringTable strings(options.maxBits);
  if (!input.empty()) {
    uint32_t prefix = input[0];
    for (size_t i = 1; i < input.size(); ++i) {
      const uint8_t byte = input[i];
      const size_t slot = strings.Slot(prefix, byte);
      if (strings.Holds(slot)) {
        prefix = strings.Code(slot);
        continue;
      }
      send(prefix);
      // The string just sent and the byte after it: the entry the decoder stores with the next code.
      if (decoder.HasRoom()) {
        strings.Insert(slot, prefix, byte, decoder.next);
      } else if (options.clearWhenFull) {
        bits.Write(decoder.width, LZW_CLEAR_CODE);
        decoder.Clear();
        strings.Clear();
        firstCode = true;
      }
      prefix = byte;
    }
    send(prefix);
  }
  bits.Write(decoder.width, LZW_END_CODE);
  bits.Flush();
}

}  // namespace zentrova
