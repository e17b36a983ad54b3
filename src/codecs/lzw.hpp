// The variable-width LZW of the Vorticons-engine latch and sprite files: codes packed most
// significant bit first, and the code width grows one entry earlier than in most LZW variants.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "streams/stream.hpp"
#include "streams/stream_open.hpp"

namespace zentrova {

// Every failure of the decoder; the message always starts with "LZW ERROR: ".
class LZWError : public std::runtime_error {
 public:
  explicit LZWError(const std::string& what) : std::runtime_error("LZW ERROR: " + what) {}
};

class TKeenVorticonsLZW {
 public:
  static constexpr int STACKSIZE = 4002;
  // EGA memory holds 256 KiB, so no latch or sprite file can honestly expand to more than this;
  // the budget keeps damaged data from filling a growing output without end.
  static constexpr int64_t DEFAULT_OUTPUT_BUDGET = 16 * 1024 * 1024;

  TKeenVorticonsLZW() : stack(STACKSIZE, 0) {}
  virtual ~TKeenVorticonsLZW() = default;

  virtual uint32_t ReadCode();
  virtual void Push(uint8_t value);
  virtual void WriteStack();
  virtual void ExpandCode(uint32_t code);
  // Returns the bytes produced minus the announced size (0 when they agree). The input is used up to
  // its end as it stands when opened; more than outputbudget bytes of output raise an LZWError.
  virtual int32_t Decompress(const TStreamSource& input, const TStreamSource& output);

  int64_t outputbudget = DEFAULT_OUTPUT_BUDGET;

 protected:
  int32_t expandedsize = 0;
  int32_t byteswritten = 0;
  uint32_t bitbuffer = 0;
  int32_t bitsavail = 0;
  int32_t codelen = 0;
  int32_t maxcodelen = 0;
  int32_t tablesize = 0;
  int32_t maxcode = 0;
  StreamPtr in;
  StreamPtr out;
  std::vector<uint8_t> stack;
  int32_t stackptr = 0;
  std::vector<uint16_t> codes;
  std::vector<uint8_t> values;

 private:
  bool FillInput();
  void PushByte(uint8_t value) {
    if (stackptr >= STACKSIZE) throw LZWError("stack overflow during code expansion");
    stack[static_cast<size_t>(stackptr++)] = value;
  }
  void FlushOutput();
  int32_t DecodeCodes();

  // The input is read in blocks, never past the length it had when opened.
  std::vector<uint8_t> fInBlock;
  size_t fInNext = 0;
  int64_t fInLeft = 0;
  std::vector<uint8_t> fOutBlock;  // output collected between block writes
};

// One-shot form: a fresh decoder on the two arguments.
int32_t DecompressLZW(const TStreamSource& input, const TStreamSource& output,
                      int64_t outputBudget = TKeenVorticonsLZW::DEFAULT_OUTPUT_BUDGET);

}  // namespace zentrova
