/*
 * Builds a Huffman code from sample bytes and writes files that use it. BuildHuffmanCode joins the
 * weights into a node table and walks that table to get the bit path of each byte value. HuffFile
 * then puts signature, size, dictionary and packed bits together, with the same HuffmanCode
 * supplying both the dictionary and the codes so that they agree.
 */
#include "support/huffman_encoder.hpp"

#include <functional>
#include <queue>
#include <tuple>

namespace zentrova::testing {

HuffmanCode BuildHuffmanCode(const Bytes& sample) {
  std::vector<uint64_t> counts(256, 0);
  for (uint8_t b : sample) ++counts[b];
  // (weight, order of creation, child value); the order keeps equal weights deterministic.
  using Entry = std::tuple<uint64_t, int, uint16_t>;
  // std::greater turns the queue into a min-heap, so the lightest entry is on top and equal
  // weights leave in order of creation. For an empty sample all weights are 0 and every code comes
  // out 8 bits long.
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
  int order = 0;
  for (uint16_t v = 0; v < 256; ++v) queue.emplace(counts[v], order++, v);
  HuffmanCode code;
  // 256 leaves need exactly 255 joins; the last one made is the root, node 254.
  while (queue.size() > 1) {
    auto [w0, o0, v0] = queue.top();
    queue.pop();
    auto [w1, o1, v1] = queue.top();
    queue.pop();
    code.nodes.push_back({v0, v1});
    // Values below 256 are bytes and larger ones are node indices plus 256. The node is already
    // stored here, hence the - 1: the first join gets 256, the last 510.
    queue.emplace(w0 + w1, order++, static_cast<uint16_t>(256 + code.nodes.size() - 1));
  }
  code.codes.resize(256);
  std::function<void(uint16_t, std::vector<bool>)> walk = [&](uint16_t value, std::vector<bool> path) {
    if (value < 256) {
      code.codes[value] = std::move(path);
      return;
    }
    const THuffNode& node = code.nodes[value - 256];
    path.push_back(false);
    // The path is passed by value, so the deeper calls leave this copy alone and its last bit can
    // simply be flipped for the other branch.
    walk(node.Bit0, path);
    path.back() = true;
    walk(node.Bit1, path);
  };
  walk(THuffTree::ROOT_VALUE, {});
  return code;
}

Bytes DictionaryBytes(const std::vector<THuffNode>& nodes) {
  Bytes bytes(4 * THuffTree::NODE_COUNT, 0);
  // The result keeps its fixed size: nodes beyond NODE_COUNT are dropped. Each child is stored low
  // byte first, so {97, 256} becomes 61 00 00 01 in hex.
  for (size_t i = 0; i < nodes.size() && i < THuffTree::NODE_COUNT; ++i) {
    bytes[4 * i] = static_cast<uint8_t>(nodes[i].Bit0);
    bytes[4 * i + 1] = static_cast<uint8_t>(nodes[i].Bit0 >> 8);
    bytes[4 * i + 2] = static_cast<uint8_t>(nodes[i].Bit1);
    bytes[4 * i + 3] = static_cast<uint8_t>(nodes[i].Bit1 >> 8);
  }
  return bytes;
}

std::vector<THuffNode> IdentityNodes() {
  std::vector<THuffNode> nodes;
  for (int i = 0; i < THuffTree::NODE_COUNT; ++i) nodes.push_back(IdentityHuffNode(i));
  return nodes;
}

Bytes EncodeHuffman(const Bytes& data, const HuffmanCode& code) {
  Bytes packed;
  // Starting at 8 makes the first bit append a byte, while empty data yields no bytes at all. The
  // bits 1, 0, 1 give the byte 5.
  int used = 8;  // bits used in the last byte
  for (uint8_t b : data) {
    for (bool bit : code.codes[b]) {
      if (used == 8) {
        packed.push_back(0);
        used = 0;
      }
      if (bit) packed.back() = static_cast<uint8_t>(packed.back() | 1 << used);
      ++used;
    }
  }
  return packed;
}

Bytes HuffFile(const Bytes& data, const HuffmanCode& code, int32_t expandedSize,
               const std::string& signature) {
  Bytes file(signature.begin(), signature.end());
  for (int i = 0; i < 4; ++i)
    file.push_back(static_cast<uint8_t>(static_cast<uint32_t>(expandedSize) >> (8 * i)));
  Bytes dictionary = DictionaryBytes(code.nodes);
  file.insert(file.end(), dictionary.begin(), dictionary.end());
  Bytes packed = EncodeHuffman(data, code);
  file.insert(file.end(), packed.begin(), packed.end());
  return file;
}

Bytes HuffFile(const Bytes& data, const std::string& signature) {
  return HuffFile(data, BuildHuffmanCode(data), static_cast<int32_t>(data.size()), signature);
}

}  // namespace zentrova::testing
