// Static Huffman code of the chunked graphics archives and the "HUFF" sprite files: a dictionary of
// 255 nodes (root 254), bits taken from each byte least significant first. One particular
// dictionary maps every byte to itself, and data "compressed" with it is simply stored.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "streams/stream.hpp"
#include "streams/stream_open.hpp"

namespace zentrova {

// The low 8 bits of v in reverse order.
uint8_t ReverseBits8(uint32_t v);

// A child value below 256 is a leaf (the byte itself); 256 to 510 refers to node value - 256.
struct THuffNode {
  uint16_t Bit0 = 0;
  uint16_t Bit1 = 0;
};
using HuffNodePtr = std::shared_ptr<THuffNode>;

// The bits of one codeword, written leaf first and read back root first.
class THuffCode {
 public:
  static constexpr int32_t CAPACITY = 256;  // bits

  virtual ~THuffCode() = default;
  virtual void InitWrite();
  virtual void InitRead();
  // Returns 0 once every bit has been read.
  virtual uint8_t GetBit();
  // Bits beyond the capacity are dropped.
  virtual void PutBit(uint8_t bit);
  virtual bool ReadDone();

  std::array<int32_t, 8> buffer{};
  int32_t pos = 0;
  int32_t length = 0;
};
using HuffCodePtr = std::shared_ptr<THuffCode>;

class THuffTree {
 public:
  static constexpr int NODE_COUNT = 255;
  static constexpr uint16_t ROOT_NODE = 254;
  static constexpr uint16_t ROOT_VALUE = 256 + ROOT_NODE;      // 510
  static constexpr int64_t DICTIONARY_BYTES = 4 * NODE_COUNT;  // Bit0 and Bit1 of each node

  virtual ~THuffTree() = default;
  // One codeword per byte value, and isdummy recomputed. A byte that no path from the root reaches
  // (damaged or incomplete dictionaries) gets an empty codeword.
  virtual void GenerateCodewords();
  // 1 when all 255 nodes are there and no child value above 510 or used twice, else 0.
  virtual int IsOk();

  // The node a child value continues at; null for a value whose node does not exist.
  const THuffNode* Child(uint16_t value) const;

  std::array<HuffNodePtr, NODE_COUNT> Nodes;
  std::vector<HuffCodePtr> codewords;
  uint8_t isdummy = 0;  // the identity dictionary: bytes are copied, not decoded
};
using HuffTreePtr = std::shared_ptr<THuffTree>;

// Follows the code bit by bit, least significant bit of each byte first, starting at the root.
class THuffWalker {
 public:
  explicit THuffWalker(const THuffTree& tree)
      : fTree(tree), fRoot(tree.Child(THuffTree::ROOT_VALUE)), fNode(fRoot) {}
  bool HasRoot() const { return fRoot != nullptr; }

  // Walks the bits of byte while wanted > 0; each leaf goes to onLeaf and counts wanted down. False
  // when a child names a node that does not exist (the walk cannot go on).
  template <typename OnLeaf>
  bool Take(uint8_t byte, int64_t& wanted, OnLeaf&& onLeaf) {
    for (int bit = 0; bit < 8 && wanted > 0; ++bit) {
      uint16_t child = (byte >> bit) & 1 ? fNode->Bit1 : fNode->Bit0;
      if (child < 256) {
        onLeaf(static_cast<uint8_t>(child));
        --wanted;
        fNode = fRoot;
      } else if (!(fNode = fTree.Child(child))) {
        return false;
      }
    }
    return true;
  }

 private:
  const THuffTree& fTree;
  const THuffNode* fRoot;
  const THuffNode* fNode;
};

// What a walk over stored bytes in memory gave: leaves decoded and bytes taken (the byte holding the
// last leaf counts).
struct THuffSpanWalk {
  int64_t leaves = 0;
  int64_t taken = 0;
};

// Decodes data from its first byte until maxLeaves leaves, the end of data or a node that does not
// exist, as CheckHuffChunk counts them (an identity tree copies). out, when given, receives the first
// outLimit leaves; leavesAfter, when given, gets for every byte taken the leaves decoded up to it.
THuffSpanWalk WalkHuffSpan(std::span<const uint8_t> data, const THuffTree& tree, int64_t maxLeaves,
                           std::vector<uint8_t>* out = nullptr, size_t outLimit = 0,
                           std::vector<uint32_t>* leavesAfter = nullptr);

// The identity dictionary's node i.
THuffNode IdentityHuffNode(int i);
// Whether every node is there and equals the identity dictionary's node of its number.
bool HasIdentityNodes(const THuffTree& tree);

// Reads 1020 bytes (255 nodes of Bit0, Bit1) from the source's position. Null when the source
// cannot be opened; a shorter source raises StreamReadError. A borrowed stream stays open after them.
HuffTreePtr ReadHuffDictionary(const TStreamSource& source);

// Decodes into output until size bytes are written, the input ends or the output takes no more.
// size -1: read from the input first; tree null: the dictionary is read from the input (after the
// size). Decoding stops at a child value naming a node that does not exist. Always 0; the
// dictionary, the size and the stored bytes of an identity dictionary are all-or-error reads.
int HuffDecompress(const TStreamSource& input, const TStreamSource& output, HuffTreePtr tree, int32_t size);

// Whether compressed bytes of input decode to expanded bytes: the compressed bytes left over, or -1
// when they (or the input) ran out first, the walk met a node that does not exist, or there is no
// tree. 0 at once for an input that cannot be opened or has fewer than 4 bytes left. expanded -1:
// read from the input, its 4 bytes counting against compressed. The input is left after what was
// consumed.
int32_t CheckHuffChunk(const TStreamSource& input, int32_t compressed, const HuffTreePtr& tree,
                       int32_t expanded);

// A "HUFF" file (signature, expanded size, dictionary, data) decoded into output; any other
// signature writes nothing. Always 0; a file cut short inside its size or dictionary raises
// StreamReadError.
int ReadHuffFile(const TStreamSource& input, const TStreamSource& output);

}  // namespace zentrova
