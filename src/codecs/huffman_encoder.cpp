#include "codecs/huffman_encoder.hpp"

#include <algorithm>
#include <functional>
#include <limits>
#include <queue>
#include <string>
#include <tuple>
#include <vector>

namespace zentrova {

namespace {

constexpr size_t BLOCK = 4096;
constexpr int PIECE_BITS = 32;

std::string ByteValueText(uint8_t value) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  return std::to_string(value) + " (0x" + HEX[value >> 4] + HEX[value & 15] + ")";
}

// A codeword handed out root first, as GetBit gives it, into the stored order.
THuffStoredCode StoredCode(THuffCode code) {
  THuffStoredCode stored;
  stored.length = code.length;
  code.InitRead();
  for (int32_t k = 0; !code.ReadDone(); ++k) {
    stored.words[static_cast<size_t>(k / PIECE_BITS)] |= uint32_t{code.GetBit()} << (k % PIECE_BITS);
  }
  return stored;
}

// Collects bits from the least significant end of each byte up and writes them in blocks.
class TLsbBitPacker {
 public:
  explicit TLsbBitPacker(TStream& out) : fOut(out) {}

  // count is at most 32, and bits holds nothing above it.
  void Put(uint32_t bits, int count) {
    fBits |= uint64_t{bits} << fUsed;
    fUsed += count;
    if (fUsed >= PIECE_BITS) {
      for (int i = 0; i < 4; ++i) PutByte(static_cast<uint8_t>(fBits >> (8 * i)));
      fBits >>= PIECE_BITS;
      fUsed -= PIECE_BITS;
    }
  }

  void Put(const THuffStoredCode& code) {
    int32_t left = code.length;
    for (size_t word = 0; left > 0; ++word, left -= PIECE_BITS) {
      Put(code.words[word], std::min(left, PIECE_BITS));
    }
  }

  // The bits of an unfinished byte go out with 0 bits above them.
  void Finish() {
    for (; fUsed > 0; fUsed -= 8, fBits >>= 8) PutByte(static_cast<uint8_t>(fBits));
    fUsed = 0;
    Flush();
  }

 private:
  void PutByte(uint8_t byte) {
    fBlock[fFill++] = byte;
    if (fFill == BLOCK) Flush();
  }
  void Flush() {
    fOut.WriteBytes(fBlock, static_cast<int64_t>(fFill));
    fFill = 0;
  }

  TStream& fOut;
  uint64_t fBits = 0;
  int fUsed = 0;  // bits waiting in fBits, fewer than 32 between calls
  uint8_t fBlock[BLOCK];
  size_t fFill = 0;
};

}  // namespace

HuffCodeMissing::HuffCodeMissing(uint8_t value)
    : std::runtime_error("the Huffman dictionary has no code for the byte value " + ByteValueText(value)),
      fValue(value) {}

THuffEncoder::THuffEncoder(const THuffTree& tree) : fCopies(tree.isdummy != 0) {
  // GenerateCodewords fills the tree it runs on; a copy of the node list keeps the caller's as it was.
  THuffTree derived;
  derived.Nodes = tree.Nodes;
  derived.GenerateCodewords();
  for (size_t value = 0; value < fCodes.size(); ++value)
    fCodes[value] = StoredCode(*derived.codewords[value]);
}

int64_t THuffEncoder::CodedBits(std::span<const uint8_t> data) const {
  if (fCopies) return 8 * static_cast<int64_t>(data.size());
  int64_t bits = 0;
  for (uint8_t byte : data) {
    const int32_t length = fCodes[byte].length;
    if (length == 0) throw HuffCodeMissing(byte);
    bits += length;
  }
  return bits;
}

int64_t HuffCompress(std::span<const uint8_t> input, TStream& output, const THuffEncoder& encoder,
                     HuffSizeField size) {
  if (size == HuffSizeField::First &&
      input.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
    throw std::invalid_argument("Huffman data larger than its size field can announce");
  }
  const int64_t coded = (encoder.CodedBits(input) + 7) / 8;
  if (size == HuffSizeField::First) output.WriteInt(static_cast<int32_t>(input.size()));
  if (encoder.CopiesBytes()) {
    output.WriteBytes(input.data(), static_cast<int64_t>(input.size()));
  } else {
    TLsbBitPacker packer(output);
    for (uint8_t byte : input) packer.Put(encoder.Code(byte));
    packer.Finish();
  }
  return coded + (size == HuffSizeField::First ? 4 : 0);
}

void WriteHuffDictionary(const THuffTree& tree, TStream& output) {
  for (const HuffNodePtr& node : tree.Nodes) {
    output.WriteShort(node ? node->Bit0 : 0);
    output.WriteShort(node ? node->Bit1 : 0);
  }
}

HuffTreePtr BuildHuffDictionary(std::span<const uint8_t> sample) {
  std::array<uint64_t, 256> counts{};
  for (uint8_t byte : sample) ++counts[byte];
  // (weight, order of creation, child value): the order decides between equal weights.
  using Entry = std::tuple<uint64_t, int, uint16_t>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
  int order = 0;
  for (uint16_t value = 0; value < 256; ++value) queue.emplace(counts[value], order++, value);
  auto tree = std::make_shared<THuffTree>();
  // 256 leaves take exactly 255 joins; the last one made is the root, node 254.
  for (size_t node = 0; node < tree->Nodes.size(); ++node) {
    auto [weight0, order0, child0] = queue.top();
    queue.pop();
    auto [weight1, order1, child1] = queue.top();
    queue.pop();
    tree->Nodes[node] = std::make_shared<THuffNode>(THuffNode{child0, child1});
    queue.emplace(weight0 + weight1, order++, static_cast<uint16_t>(256 + node));
  }
  tree->isdummy = HasIdentityNodes(*tree) ? 1 : 0;
  return tree;
}

}  // namespace zentrova
