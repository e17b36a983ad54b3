// The variable-width LZW of the Vorticons-engine latch and sprite files: codes packed most
// significant bit first, and the code width grows one entry earlier than in most LZW variants.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "streams/stream.hpp"
#include "streams/stream_open.hpp"

namespace zentrova {

// The codes and widths both directions share.
inline constexpr uint32_t LZW_CLEAR_CODE = 256;  // starts the dictionary again
inline constexpr uint32_t LZW_END_CODE = 257;
inline constexpr uint32_t LZW_FIRST_FREE_CODE = 258;
inline constexpr int LZW_FIRST_WIDTH = 9;
// The header's maximum code width is one of 12, 13 and 14; the game's files use 12.
inline constexpr int LZW_SMALLEST_MAX_WIDTH = 12;
inline constexpr int LZW_LARGEST_MAX_WIDTH = 14;
inline constexpr int LZW_HEADER_BYTES = 6;  // expanded size (signed 32-bit), maximum width (16-bit)

constexpr bool IsLZWMaxWidth(int bits) {
  return bits >= LZW_SMALLEST_MAX_WIDTH && bits <= LZW_LARGEST_MAX_WIDTH;
}

// The dictionary's growth as the decoder sees it (the encoder keeps one of these a code behind its
// own dictionary to know the width the decoder will read with).
struct TLZWDictionarySize {
  explicit TLZWDictionarySize(int maxWidth) : maxwidth(maxWidth) {}

  // At the maximum width the dictionary ends at 2^width - 1 and then stays full until a clear code.
  bool HasRoom() const { return next <= last; }
  // One entry early: the width grows as soon as the next free code reaches 2^width - 1, so at 9 bits
  // entry 510 is the last one added before the width becomes 10.
  void Add() {
    ++next;
    if (next == last && width < maxwidth) {
      ++width;
      last = LastCodeOf(width);
    }
  }
  void Clear() {
    next = LZW_FIRST_FREE_CODE;
    width = LZW_FIRST_WIDTH;
    last = LastCodeOf(width);
  }
  static constexpr uint32_t LastCodeOf(int width) { return (1u << width) - 1; }

  uint32_t next = LZW_FIRST_FREE_CODE;
  int width = LZW_FIRST_WIDTH;
  uint32_t last = LastCodeOf(LZW_FIRST_WIDTH);  // the largest code of the width
  int maxwidth;
};

// How a stream is coded, beyond its bytes: what an encoder needs to give back a stream as it was.
struct TLZWOptions {
  int maxBits = LZW_SMALLEST_MAX_WIDTH;
  // The game's files go on with the full dictionary; some tools start it again with a clear code.
  bool clearWhenFull = false;
};

// Every failure of the decoder; the message always starts with "LZW ERROR: ".
class LZWError : public std::runtime_error {
 public:
  explicit LZWError(const std::string& what) : std::runtime_error("LZW ERROR: " + what) {}
};

class TKeenVorticonsLZW {
 public:
  // The longest string one code may expand to.
  static constexpr int STACKSIZE = 4002;
  // EGA memory holds 256 KiB, so no latch or sprite file can honestly expand to more than this;
  // the budget keeps damaged data from filling a growing output without end.
  static constexpr int64_t DEFAULT_OUTPUT_BUDGET = 16 * 1024 * 1024;

  // Returns the bytes produced minus the announced size (0 when they agree). The input is used up to
  // its end as it stands when opened; more than outputbudget bytes of output raise an LZWError.
  int32_t Decompress(const TStreamSource& input, const TStreamSource& output);
  // After a run that reached the end code: the header's width and whether a clear code came.
  TLZWOptions Found() const { return {maxcodelen, cleared}; }
  // After a run that reached the end code: the bytes of the input the stream took, the header and
  // the byte holding the end code's last bit included. What follows is no part of the stream.
  int64_t CodedLength() const { return codedlength; }

  int64_t outputbudget = DEFAULT_OUTPUT_BUDGET;

 private:
  bool FillInput();
  int32_t MeasuredLength(uint32_t code) const;
  void Grow(int32_t length);
  void WriteAlongChain(uint8_t* to, int32_t length, uint32_t code) const;
  void FlushOutput();
  int32_t DecodeCodes();

  int32_t expandedsize = 0;
  int32_t maxcodelen = 0;
  bool cleared = false;
  int64_t codedlength = 0;
  StreamPtr in;
  StreamPtr out;
  // Each entry is its prefix code and its last character, and the length of its whole string and
  // where in fBuffer it was first written, so that it is copied from there. Its first eight bytes are
  // also kept as a word: most strings are that short, and reading a word back from output just
  // written would wait for those stores.
  std::vector<uint16_t> codes;
  std::vector<uint8_t> values;
  std::vector<uint16_t> lengths;
  std::vector<uint32_t> starts;
  std::vector<uint64_t> heads;

  // The input is read in blocks, never past the length it had when opened.
  std::vector<uint8_t> fInBlock;
  size_t fInNext = 0;
  int64_t fInLeft = 0;

  // The 256 one-byte strings, then the expansion, sized by the announced length and grown only when
  // the codes make more; strings are copied in 8-byte words, so SLACK bytes follow each area.
  static constexpr int64_t SLACK = 8;
  static constexpr int64_t LITERALS = 256 + SLACK;
  std::unique_ptr<uint8_t[]> fBuffer;
  int64_t fOutCapacity = 0;
  int64_t fOutWritten = 0;
  int64_t fOutFlushed = 0;  // handed to the output stream
  int64_t fBudget = 0;
};

// One-shot form: a fresh decoder on the two arguments.
int32_t DecompressLZW(const TStreamSource& input, const TStreamSource& output,
                      int64_t outputBudget = TKeenVorticonsLZW::DEFAULT_OUTPUT_BUDGET);

}  // namespace zentrova
