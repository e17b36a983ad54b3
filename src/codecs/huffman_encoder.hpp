// The Huffman decoder's mirror: bytes coded with a given dictionary, each codeword root bit first and
// packed from the least significant bit of a byte up, as HuffDecompress takes them; the dictionary
// written back, and a new one built from sample data for data that the old one cannot code.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>

#include "codecs/huffman.hpp"
#include "streams/stream.hpp"

namespace zentrova {

// Raised when a byte value to be coded has no codeword in the dictionary (one built for other data).
class HuffCodeMissing : public std::runtime_error {
 public:
  explicit HuffCodeMissing(uint8_t value);
  uint8_t Value() const { return fValue; }

 private:
  uint8_t fValue;
};

// One codeword as it is stored: bit k of the code (root first) is bit k % 32 of words[k / 32].
struct THuffStoredCode {
  std::array<uint32_t, THuffCode::CAPACITY / 32> words{};
  int32_t length = 0;  // 0: the dictionary has no code for this byte
};

// The codewords of one dictionary, derived once from its tree by GenerateCodewords and turned
// into the order they are stored in; valid on its own after the tree is gone.
class THuffEncoder {
 public:
  explicit THuffEncoder(const THuffTree& tree);

  const THuffStoredCode& Code(uint8_t value) const { return fCodes[value]; }
  // The identity dictionary: as HuffDecompress copies bytes with it, they are stored unchanged.
  bool CopiesBytes() const { return fCopies; }
  // How many bits data codes to, without the padding of the last byte; HuffCodeMissing for the
  // first byte that has no code.
  int64_t CodedBits(std::span<const uint8_t> data) const;

 private:
  std::array<THuffStoredCode, 256> fCodes;
  bool fCopies;
};

// Whether the coded bytes are preceded by the expanded size (signed 32-bit, the stream's byte
// order), as HuffDecompress reads it with a size of -1 and as prefixed chunks carry it.
enum class HuffSizeField : uint8_t { Omitted, First };

// Codes input into output, the last byte padded with 0 bits, and returns the bytes written. Every
// byte is checked before anything is written: HuffCodeMissing names the first one without a code.
// A short write raises StreamWriteError; with the size field, input beyond what it holds raises
// invalid_argument.
int64_t HuffCompress(std::span<const uint8_t> input, TStream& output, const THuffEncoder& encoder,
                     HuffSizeField size = HuffSizeField::Omitted);

// The 1020 bytes of ReadHuffDictionary: Bit0 and Bit1 of nodes 0 to 254 (a missing node as 0, 0).
void WriteHuffDictionary(const THuffTree& tree, TStream& output);

// A complete dictionary for sample: every byte value gets a code (those the sample lacks as the
// rarest), shorter codes for the more frequent ones, the root at node 254; equal counts are joined
// in a fixed order, so the same sample always gives the same dictionary.
HuffTreePtr BuildHuffDictionary(std::span<const uint8_t> sample);

}  // namespace zentrova
