/*
 * Wraps the program's Huffman code so that tests can pack bytes with dictionaries they choose.
 * Dictionaries travel as plain node lists: a list is written to its file form, read back as a
 * tree, and the tree feeds the encoder. Whatever is written goes through one helper that collects
 * a stream into bytes.
 */
#include "support/huffman_encoder.hpp"

#include <functional>

#include "streams/memory_stream.hpp"
#include "support/image_fixtures.hpp"

namespace zentrova::testing {

namespace {

Bytes Written(const std::function<void(TStream&)>& fill) {
  TDynamicMemoryStream stream;
  fill(stream);
  Bytes bytes(static_cast<size_t>(stream.Size()));
  // Writing leaves the position at the end, so reading needs the seek.
  stream.Seek(0);
  stream.ReadBytes(bytes.data(), stream.Size());
  return bytes;
}

}  // namespace

HuffmanCode BuildHuffmanCode(const Bytes& sample) {
  const HuffTreePtr tree = BuildHuffDictionary(sample);
  HuffmanCode code;
  for (const HuffNodePtr& node : tree->Nodes) code.nodes.push_back(*node);
  return code;
}

Bytes DictionaryBytes(const std::vector<THuffNode>& nodes) {
  THuffTree tree;
  for (size_t i = 0; i < nodes.size() && i < tree.Nodes.size(); ++i) {
    tree.Nodes[i] = std::make_shared<THuffNode>(nodes[i]);
  }
  return Written([&](TStream& out) { WriteHuffDictionary(tree, out); });
}

std::vector<THuffNode> IdentityNodes() {
  std::vector<THuffNode> nodes;
  for (int i = 0; i < THuffTree::NODE_COUNT; ++i) nodes.push_back(IdentityHuffNode(i));
  return nodes;
}

HuffTreePtr HuffTreeOf(const std::vector<THuffNode>& nodes) {
  return ReadHuffDictionary(BytesStream(DictionaryBytes(nodes)));
}

// Builds a tree and an encoder on each call; for many pieces with one dictionary, use the overload
// taking an encoder.
Bytes EncodeHuffman(const Bytes& data, const HuffmanCode& code) {
  return EncodeHuffman(data, THuffEncoder(*HuffTreeOf(code.nodes)));
}

Bytes EncodeHuffman(const Bytes& data, const THuffEncoder& encoder) {
  return Written([&](TStream& out) { HuffCompress(data, out, encoder); });
}

Bytes HuffFile(const Bytes& data, const HuffmanCode& code, int32_t expandedSize,
               const std::string& signature) {
  const HuffTreePtr tree = HuffTreeOf(code.nodes);
  const THuffEncoder encoder(*tree);
  return Written([&](TStream& out) {
    out.WriteText(signature);
    // Written as given, without comparing it to data, so a file can claim a wrong size.
    out.WriteInt(expandedSize);
    WriteHuffDictionary(*tree, out);
    HuffCompress(data, out, encoder);
  });
}

Bytes HuffFile(const Bytes& data, const std::string& signature) {
  return HuffFile(data, BuildHuffmanCode(data), static_cast<int32_t>(data.size()), signature);
}

}  // namespace zentrova::testing
