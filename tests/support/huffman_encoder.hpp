// A Huffman encoder for fixtures: a complete code over all 256 byte values built from sample data,
// its 1020-byte dictionary (root at node 254), and data packed root bit first into each byte from
// the least significant bit up, as the decoder takes them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "codecs/huffman.hpp"

namespace zentrova::testing {

using Bytes = std::vector<uint8_t>;

struct HuffmanCode {
  std::vector<THuffNode> nodes;          // 255 nodes, node 254 the root
  std::vector<std::vector<bool>> codes;  // per byte value, root bit first
};

// Every byte value gets a code (values missing from sample count as rarest), so the tree is complete.
HuffmanCode BuildHuffmanCode(const Bytes& sample);

// The dictionary file bytes of 255 nodes (fewer are padded with zero nodes).
Bytes DictionaryBytes(const std::vector<THuffNode>& nodes);
// The dictionary that stores bytes unchanged.
std::vector<THuffNode> IdentityNodes();

// The packed codes of data; the last byte is padded with 0 bits.
Bytes EncodeHuffman(const Bytes& data, const HuffmanCode& code);

// "HUFF", the expanded size, the dictionary and the packed data; signature and size can be forced.
Bytes HuffFile(const Bytes& data, const std::string& signature = "HUFF");
Bytes HuffFile(const Bytes& data, const HuffmanCode& code, int32_t expandedSize,
               const std::string& signature = "HUFF");

}  // namespace zentrova::testing
