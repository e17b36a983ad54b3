// Huffman fixtures on the program's own encoder and dictionary builder: dictionaries as node lists
// that a fixture can edit, their 1020 bytes, packed data and "HUFF" files whose signature and size
// can be forced.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "codecs/huffman.hpp"
#include "codecs/huffman_encoder.hpp"

namespace zentrova::testing {

using Bytes = std::vector<uint8_t>;

struct HuffmanCode {
  std::vector<THuffNode> nodes;  // 255 nodes, node 254 the root
};

// The dictionary BuildHuffDictionary makes of sample: every byte value has a code.
HuffmanCode BuildHuffmanCode(const Bytes& sample);

// The dictionary file bytes of 255 nodes (fewer are padded with zero nodes).
Bytes DictionaryBytes(const std::vector<THuffNode>& nodes);
// The dictionary that stores bytes unchanged.
std::vector<THuffNode> IdentityNodes();
// The tree of nodes, as ReadHuffDictionary reads it from their bytes.
HuffTreePtr HuffTreeOf(const std::vector<THuffNode>& nodes);

// data coded with the dictionary of code (or its encoder); the last byte is padded with 0 bits.
Bytes EncodeHuffman(const Bytes& data, const HuffmanCode& code);
Bytes EncodeHuffman(const Bytes& data, const THuffEncoder& encoder);

// "HUFF", the expanded size, the dictionary and the packed data; signature and size can be forced.
Bytes HuffFile(const Bytes& data, const std::string& signature = "HUFF");
Bytes HuffFile(const Bytes& data, const HuffmanCode& code, int32_t expandedSize,
               const std::string& signature = "HUFF");

}  // namespace zentrova::testing
