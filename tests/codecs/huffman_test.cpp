#include "codecs/huffman.hpp"

#include <gtest/gtest.h>

#include "codecs/huffman_encoder.hpp"
#include "streams/memory_stream.hpp"
#include "support/huffman_encoder.hpp"
#include "support/image_fixtures.hpp"
#include "support/temp_dir.hpp"

namespace zentrova {
namespace {

using testing::Bytes;

using testing::BytesStream;
using testing::HuffTreeOf;

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

Bytes Int32(int32_t v) {
  auto u = static_cast<uint32_t>(v);
  return {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
          static_cast<uint8_t>(u >> 24)};
}

Bytes Contents(TMemoryStream& stream) {
  return Bytes(stream.Buffer()->begin(), stream.Buffer()->begin() + stream.Size());
}

// Decodes input with tree (null: from the input) into a fresh growable stream.
Bytes Decompress(const Bytes& input, const HuffTreePtr& tree, int32_t size) {
  auto out = std::make_shared<TDynamicMemoryStream>();
  EXPECT_EQ(HuffDecompress(BytesStream(input), out, tree, size), 0);
  Bytes bytes(static_cast<size_t>(out->Size()));
  out->Seek(0);
  out->Read(bytes.data(), out->Size());
  return bytes;
}

// Every node 0; node 254 (the root) as given.
std::vector<THuffNode> RootOnly(uint16_t bit0, uint16_t bit1) {
  std::vector<THuffNode> nodes(THuffTree::NODE_COUNT);
  nodes[THuffTree::ROOT_NODE] = {bit0, bit1};
  return nodes;
}

const Bytes kText = [] {
  std::string text = "Commander Keen meets the Vorticons; the Vorticons meet Commander Keen. ";
  Bytes bytes;
  for (int i = 0; i < 20; ++i) bytes.insert(bytes.end(), text.begin(), text.end());
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<uint8_t>(i * 37));
  return bytes;
}();

TEST(Huffman, ReverseBits8) {
  const std::pair<uint32_t, uint8_t> cases[] = {{0x00, 0x00}, {0x01, 0x80}, {0x02, 0x40}, {0x12, 0x48},
                                                {0xF0, 0x0F}, {0xFF, 0xFF}, {0x1FE, 0x7F}};
  for (auto [v, reversed] : cases) EXPECT_EQ(ReverseBits8(v), reversed) << v;
}

TEST(Huffman, CodewordBitsComeBackReversed) {
  THuffCode code;
  code.InitWrite();
  for (uint8_t bit : {1, 1, 0, 1}) code.PutBit(bit);
  EXPECT_EQ(code.length, 4);
  EXPECT_EQ(code.buffer[0], 0b1011);
  code.InitRead();
  std::vector<uint8_t> read;
  while (!code.ReadDone()) read.push_back(code.GetBit());
  EXPECT_EQ(read, (std::vector<uint8_t>{1, 0, 1, 1}));
  EXPECT_EQ(code.GetBit(), 0) << "nothing left";

  // 256 bits fill the buffer, bit 255 in the top bit of the last word; more are dropped.
  code.InitWrite();
  for (int i = 0; i < 300; ++i) code.PutBit(i == 255 || i == 31);
  EXPECT_EQ(code.length, THuffCode::CAPACITY);
  EXPECT_EQ(code.buffer[0], INT32_MIN);
  EXPECT_EQ(code.buffer[7], INT32_MIN);
  code.InitRead();
  EXPECT_EQ(code.GetBit(), 1);
}

TEST(Huffman, IdentityDictionaryStoresBytesPlainly) {
  HuffTreePtr tree = HuffTreeOf(testing::IdentityNodes());
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->isdummy, 1);
  EXPECT_EQ(tree->IsOk(), 1);
  EXPECT_EQ(Decompress(kText, tree, static_cast<int32_t>(kText.size())), kText);

  tree->GenerateCodewords();
  ASSERT_EQ(tree->codewords.size(), 256u);
  for (uint32_t i = 0; i < 256; ++i) {
    EXPECT_EQ(tree->codewords[i]->length, 8) << i;
    EXPECT_EQ(tree->codewords[i]->buffer[0], ReverseBits8(i)) << i;
  }
  EXPECT_EQ(tree->isdummy, 1);

  // Walking the same tree bit by bit gives the bytes back too: the copy is no shortcut of a
  // different code.
  tree->isdummy = 0;
  EXPECT_EQ(Decompress(kText, tree, static_cast<int32_t>(kText.size())), kText);

  // One node off the identity is a real code.
  std::vector<THuffNode> nodes = testing::IdentityNodes();
  std::swap(nodes[0].Bit0, nodes[0].Bit1);
  EXPECT_EQ(HuffTreeOf(nodes)->isdummy, 0);
}

TEST(Huffman, BitsAreTakenFromTheLeastSignificantEnd) {
  // Root: 0 bit gives 65, 1 bit gives 66. Byte 0x02 is the bits 0 1 0 0 0 0 0 0.
  HuffTreePtr tree = HuffTreeOf(RootOnly(65, 66));
  EXPECT_EQ(tree->isdummy, 0);
  EXPECT_EQ(Decompress({0x02}, tree, 8), (Bytes{65, 66, 65, 65, 65, 65, 65, 65}));
  // Stops after exactly size bytes, in the middle of a byte; the rest of the input stays unread.
  auto in = BytesStream({0x02, 0xFF, 0xFF});
  auto out = std::make_shared<TDynamicMemoryStream>();
  HuffDecompress(in, out, tree, 3);
  EXPECT_EQ(out->Size(), 3);
  EXPECT_EQ(in->Pos(), 1);
  // The input ends first: the output is simply shorter.
  EXPECT_EQ(Decompress({0x02, 0xFF}, tree, 100).size(), 16u);
}

TEST(Huffman, RoundTripWithABuiltCode) {
  testing::HuffmanCode code = testing::BuildHuffmanCode(kText);
  Bytes packed = testing::EncodeHuffman(kText, code);
  EXPECT_LT(packed.size(), kText.size() * 3 / 4) << "a real code, not 8 bits a byte";
  HuffTreePtr tree = HuffTreeOf(code.nodes);
  EXPECT_EQ(tree->IsOk(), 1);
  EXPECT_EQ(tree->isdummy, 0);
  EXPECT_EQ(Decompress(packed, tree, static_cast<int32_t>(kText.size())), kText);

  // The codewords do not depend on how the nodes are numbered: also when every parent stands before
  // its child (GenerateCodewords then needs a pass over the nodes for every bit), they code the same.
  std::vector<THuffNode> reversed(THuffTree::NODE_COUNT);
  auto renumber = [](uint16_t v) {
    return v < 256 || v == 510 ? v : static_cast<uint16_t>(256 + 253 - (v - 256));
  };
  for (int j = 0; j < THuffTree::NODE_COUNT; ++j) {
    const THuffNode& node = code.nodes[static_cast<size_t>(j)];
    reversed[j == THuffTree::ROOT_NODE ? j : 253 - j] = {renumber(node.Bit0), renumber(node.Bit1)};
  }
  HuffTreePtr backwards = HuffTreeOf(reversed);
  EXPECT_EQ(backwards->IsOk(), 1);
  EXPECT_EQ(Decompress(packed, backwards, static_cast<int32_t>(kText.size())), kText);
  EXPECT_EQ(testing::EncodeHuffman(kText, THuffEncoder(*backwards)), packed);
  tree->GenerateCodewords();
  backwards->GenerateCodewords();
  EXPECT_EQ(backwards->isdummy, 0);
  for (size_t b = 0; b < 256; ++b) {
    EXPECT_EQ(backwards->codewords[b]->length, tree->codewords[b]->length) << b;
    EXPECT_EQ(backwards->codewords[b]->buffer, tree->codewords[b]->buffer) << b;
  }

  // Size and dictionary in front of the data, as a "HUFF" file has them after its signature.
  Bytes framed =
      Concat({Int32(static_cast<int32_t>(kText.size())), testing::DictionaryBytes(code.nodes), packed});
  EXPECT_EQ(Decompress(framed, nullptr, -1), kText);
  EXPECT_EQ(Decompress(Concat({testing::DictionaryBytes(code.nodes), packed}), nullptr, 5),
            Bytes(kText.begin(), kText.begin() + 5));
  EXPECT_TRUE(Decompress({1, 0, 0}, nullptr, -1).empty()) << "fewer than 4 bytes: no size, no output";
}

TEST(Huffman, ShortInputsOfAllOrErrorReads) {
  Bytes dictionary = testing::DictionaryBytes(testing::IdentityNodes());
  EXPECT_THROW(ReadHuffDictionary(BytesStream(Bytes(dictionary.begin(), dictionary.end() - 1))),
               StreamReadError);
  EXPECT_THROW(Decompress(Concat({Int32(10)}), nullptr, -1), StreamReadError) << "no dictionary";
  // The identity copy wants all its bytes.
  EXPECT_THROW(Decompress(Bytes(5, 1), HuffTreeOf(testing::IdentityNodes()), 6), StreamReadError);

  testing::TempDir dir;
  EXPECT_EQ(ReadHuffDictionary(dir.File("MISSING")), nullptr);
  EXPECT_EQ(HuffDecompress(dir.File("MISSING"), dir.File("OUT"), nullptr, -1), 0);
  EXPECT_EQ(CheckHuffChunk(dir.File("MISSING"), 10, nullptr, 10), 0);
}

TEST(Huffman, DictionaryFromABorrowedStreamLeavesItOpenAfterTheNodes) {
  auto in = BytesStream(Concat({{9, 9, 9}, testing::DictionaryBytes(RootOnly(1, 2)), {7}}));
  in->Seek(3);
  HuffTreePtr tree = ReadHuffDictionary(in);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->Nodes[254]->Bit1, 2);
  EXPECT_EQ(in->Pos(), 3 + 1020);
  EXPECT_EQ(in->ReadByte(), 7);
}

TEST(Huffman, IsOk) {
  std::vector<THuffNode> twice = testing::IdentityNodes();
  twice[3].Bit1 = twice[4].Bit0;
  std::vector<THuffNode> beyond = testing::IdentityNodes();
  beyond[200].Bit0 = 511;
  struct Case {
    const char* name;
    HuffTreePtr tree;
    int ok;
  };
  std::vector<Case> cases = {
      {"identity", HuffTreeOf(testing::IdentityNodes()), 1},
      {"built code", HuffTreeOf(testing::BuildHuffmanCode(kText).nodes), 1},
      {"value used twice", HuffTreeOf(twice), 0},
      {"child 511", HuffTreeOf(beyond), 0},
      {"a node missing", HuffTreeOf(testing::IdentityNodes()), 0},
  };
  cases.back().tree->Nodes[17].reset();
  for (const Case& c : cases) EXPECT_EQ(c.tree->IsOk(), c.ok) << c.name;
}

TEST(Huffman, DamagedDictionariesEndDecoding) {
  // Root: a 0 bit gives byte 65, a 1 bit leads to a node number 255 (value 511), which does not exist.
  HuffTreePtr broken = HuffTreeOf(RootOnly(65, 511));
  EXPECT_EQ(Decompress({0xF8}, broken, 100), (Bytes{65, 65, 65}));
  EXPECT_EQ(CheckHuffChunk(BytesStream({0xF8, 0, 0, 0}), 4, broken, 4), -1);

  // The root leads back to itself on either bit: no leaf is ever reached, whatever the size says.
  HuffTreePtr cycle = HuffTreeOf(RootOnly(510, 510));
  EXPECT_TRUE(Decompress(Bytes(5000, 0x5A), cycle, INT32_MAX).empty());
  EXPECT_EQ(CheckHuffChunk(BytesStream(Bytes(5000, 0x5A)), 5000, cycle, INT32_MAX), -1);

  // A tree whose nodes were never filled decodes nothing.
  auto empty = std::make_shared<THuffTree>();
  EXPECT_TRUE(Decompress({1, 2, 3}, empty, 3).empty());
  EXPECT_EQ(CheckHuffChunk(BytesStream({1, 2, 3, 4}), 4, empty, 3), -1);

  // Codewords of trees that do not reach every byte, or loop, are empty; the walk ends.
  for (const HuffTreePtr& tree : {broken, cycle, empty}) {
    tree->GenerateCodewords();
    EXPECT_EQ(tree->isdummy, 0);
    EXPECT_EQ(tree->codewords[0]->length, 0);
  }
  EXPECT_EQ(broken->codewords[65]->length, 1);
  // Node 0 names itself as the parent of byte 7: a cycle below the root.
  std::vector<THuffNode> selfLoop = RootOnly(1, 2);
  selfLoop[0] = {7, 256};
  HuffTreePtr loop = HuffTreeOf(selfLoop);
  loop->GenerateCodewords();
  EXPECT_EQ(loop->codewords[7]->length, 0);
}

TEST(Huffman, DecodingStopsWhenTheOutputIsFull) {
  std::shared_ptr<TMemoryStream> out = CreateMemoryStream(3);
  HuffDecompress(BytesStream(Bytes(5000, 0)), out, HuffTreeOf(RootOnly(65, 66)), INT32_MAX);
  EXPECT_EQ(Contents(*out), (Bytes{65, 65, 65}));
  out = CreateMemoryStream(3);
  HuffDecompress(BytesStream(Bytes(5000, 4)), out, HuffTreeOf(testing::IdentityNodes()), 5000);
  EXPECT_EQ(Contents(*out), (Bytes{4, 4, 4}));
}

TEST(Huffman, CheckHuffChunk) {
  HuffTreePtr identity = HuffTreeOf(testing::IdentityNodes());
  testing::HuffmanCode code = testing::BuildHuffmanCode(kText);
  HuffTreePtr built = HuffTreeOf(code.nodes);
  const int32_t textSize = static_cast<int32_t>(kText.size());
  Bytes packed = testing::EncodeHuffman(kText, code);
  const int32_t packedSize = static_cast<int32_t>(packed.size());
  Bytes sized = Concat({Int32(textSize), packed});
  struct Case {
    const char* name;
    Bytes input;
    int32_t compressed;
    HuffTreePtr tree;
    int32_t expanded;
    int32_t result;
    int64_t pos;  // where the input is left
  };
  const Case cases[] = {
      {"identity, exact", Bytes(100, 3), 100, identity, 100, 0, 100},
      {"identity, bytes over", Bytes(120, 3), 120, identity, 100, 20, 100},
      {"identity, block short", Bytes(120, 3), 90, identity, 100, -1, 90},
      {"identity, input short", Bytes(50, 3), 100, identity, 100, -1, 50},
      {"identity, size read first", Concat({Int32(10), Bytes(20, 3)}), 24, identity, -1, 10, 14},
      {"code, exact", packed, packedSize, built, textSize, 0, packedSize},
      {"code, block larger", Concat({packed, Bytes(9, 0)}), packedSize + 9, built, textSize, 9, packedSize},
      {"code, block short", packed, packedSize - 1, built, textSize, -1, packedSize - 1},
      {"code, size read first", sized, packedSize + 4, built, -1, 0, packedSize + 4},
      {"input at its end", {}, 10, identity, 0, 0, 0},
      {"fewer than 4 bytes", {1, 2, 3}, 3, identity, 1, 0, 0},
      {"no tree", Bytes(8, 0), 8, nullptr, 8, -1, 0},
      {"size field beyond the block", Concat({Int32(0), Bytes(4, 0)}), 2, built, -1, -1, 4},
  };
  for (const Case& c : cases) {
    auto in = BytesStream(c.input);
    EXPECT_EQ(CheckHuffChunk(in, c.compressed, c.tree, c.expanded), c.result) << c.name;
    EXPECT_EQ(in->Pos(), c.pos) << c.name;
  }
  // Ten bytes of the text take some bytes of the code; the walk stops within the byte holding the
  // tenth code's last bit and leaves the input after it.
  auto in = BytesStream(packed);
  int32_t left = CheckHuffChunk(in, packedSize, built, 10);
  EXPECT_GT(left, 0);
  EXPECT_EQ(in->Pos(), packedSize - left);
  EXPECT_EQ(Decompress(Bytes(packed.begin(), packed.begin() + in->Pos()), built, 10),
            Bytes(kText.begin(), kText.begin() + 10));
}

TEST(Huffman, ReadHuffFile) {
  Bytes data = kText;
  struct Case {
    const char* name;
    Bytes file;
    Bytes output;
  };
  const Case cases[] = {
      {"a HUFF file", testing::HuffFile(data), data},
      {"other signature", testing::HuffFile(data, "HUFX"), {}},
      {"shorter than a signature", {'H', 'U'}, {}},
      {"signature only", {'H', 'U', 'F', 'F'}, {}},
      // An expanded size beyond the data: the output ends with the data (equal weights: 8-bit codes).
      {"size too large", testing::HuffFile({1, 2, 3}, testing::BuildHuffmanCode({}), 1 << 30), {1, 2, 3}},
  };
  for (const Case& c : cases) {
    auto out = std::make_shared<TDynamicMemoryStream>();
    EXPECT_EQ(ReadHuffFile(BytesStream(c.file), out), 0) << c.name;
    Bytes got(static_cast<size_t>(out->Size()));
    out->Seek(0);
    out->Read(got.data(), out->Size());
    EXPECT_EQ(got, c.output) << c.name;
  }

  Bytes cut = testing::HuffFile(data);
  cut.resize(8 + 500);
  EXPECT_THROW(ReadHuffFile(BytesStream(cut), std::make_shared<TDynamicMemoryStream>()), StreamReadError);

  // Paths on both sides.
  testing::TempDir dir;
  dir.Write("S_DAVE.DD2", testing::HuffFile(data));
  ReadHuffFile(dir.File("S_DAVE.DD2"), dir.File("OUT"));
  EXPECT_EQ(dir.Read("OUT"), data);
}

}  // namespace
}  // namespace zentrova
