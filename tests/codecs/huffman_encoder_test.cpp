#include "codecs/huffman_encoder.hpp"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <string>

#include "graphics/chunk_archive.hpp"
#include "streams/file_stream.hpp"
#include "streams/memory_stream.hpp"
#include "support/huffman_encoder.hpp"
#include "support/image_fixtures.hpp"
#include "support/log_capture.hpp"
#include "support/recording_channel.hpp"
#include "support/temp_dir.hpp"

namespace zentrova {
namespace {

using testing::Bytes;
using testing::BytesStream;
using testing::HuffTreeOf;

Bytes Contents(TDynamicMemoryStream& stream) {
  Bytes bytes(static_cast<size_t>(stream.Size()));
  stream.Seek(0);
  stream.ReadBytes(bytes.data(), stream.Size());
  return bytes;
}

Bytes Compressed(const Bytes& data, const THuffEncoder& encoder,
                 HuffSizeField size = HuffSizeField::Omitted) {
  TDynamicMemoryStream out;
  const int64_t written = HuffCompress(data, out, encoder, size);
  EXPECT_EQ(written, out.Size()) << "the count returned is the count written";
  return Contents(out);
}

Bytes Decompressed(const Bytes& packed, const HuffTreePtr& tree, int32_t size) {
  auto out = std::make_shared<TDynamicMemoryStream>();
  HuffDecompress(BytesStream(packed), out, tree, size);
  return Contents(*out);
}

Bytes Text(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

// Root (node 254): a 0 bit is 'A', a 1 bit goes on to node 0, where 0 is 'B' and 1 is 'C'. Root bit
// first, the codes are A = 0, B = 10, C = 11; no other byte has one.
HuffTreePtr ThreeLetterTree() {
  std::vector<THuffNode> nodes(THuffTree::NODE_COUNT);
  nodes[0] = {'B', 'C'};
  nodes[THuffTree::ROOT_NODE] = {'A', 256};
  return HuffTreeOf(nodes);
}

// Every node's Bit0 a leaf and its Bit1 the node before it: byte j + 1 sits j + 2 bits deep, and
// bytes 0 and 1 at the bottom take 255 bits, the longest code a dictionary can have.
HuffTreePtr ChainTree() {
  std::vector<THuffNode> nodes(THuffTree::NODE_COUNT);
  nodes[0] = {0, 1};
  for (uint16_t j = 1; j < THuffTree::NODE_COUNT; ++j)
    nodes[j] = {static_cast<uint16_t>(j + 1), uint16_t(255 + j)};
  return HuffTreeOf(nodes);
}

TEST(HuffmanEncoder, PacksCodesRootBitFirstFromTheLeastSignificantBitUp) {
  const THuffEncoder encoder(*ThreeLetterTree());
  struct Case {
    const char* name;
    Bytes data;
    HuffSizeField size;
    Bytes expected;
  };
  const Case cases[] = {
      {"nothing", {}, HuffSizeField::Omitted, {}},
      // A B C A: bits 0 | 1 0 | 1 1 | 0, from bit 0 up: 0b011010, the two top bits padding.
      {"one byte, padded", Text("ABCA"), HuffSizeField::Omitted, {0x1A}},
      // Five C: ten 1 bits, eight in the first byte and two in the second.
      {"across a byte", Text("CCCCC"), HuffSizeField::Omitted, {0xFF, 0x03}},
      // Eight A: eight 0 bits fill the byte exactly, no padding byte follows.
      {"a full byte", Text("AAAAAAAA"), HuffSizeField::Omitted, {0x00}},
      {"with the size first", Text("ABCA"), HuffSizeField::First, {4, 0, 0, 0, 0x1A}},
      {"an empty chunk's size", {}, HuffSizeField::First, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(Compressed(c.data, encoder, c.size), c.expected) << c.name;
  EXPECT_EQ(encoder.Code('B').length, 2);
  EXPECT_EQ(encoder.Code('B').words[0], 0b01u) << "root bit 1 first, at bit 0";
  EXPECT_EQ(encoder.CodedBits(Text("ABCA")), 6);
  EXPECT_EQ(Decompressed({0x1A}, ThreeLetterTree(), 4), Text("ABCA"));
}

TEST(HuffmanEncoder, AByteWithoutACodeIsNamedAndNothingIsWritten) {
  const THuffEncoder encoder(*ThreeLetterTree());
  EXPECT_EQ(encoder.Code('D').length, 0);
  TDynamicMemoryStream out;
  try {
    HuffCompress(Text("ABCABCD"), out, encoder, HuffSizeField::First);
    ADD_FAILURE() << "D has no code";
  } catch (const HuffCodeMissing& missing) {
    EXPECT_EQ(missing.Value(), 'D');
    EXPECT_NE(std::string(missing.what()).find("byte value 68 (0x44)"), std::string::npos) << missing.what();
  }
  EXPECT_EQ(out.Size(), 0) << "not even the size field";
  EXPECT_THROW(encoder.CodedBits(Bytes{0xFF}), HuffCodeMissing);

  // A damaged dictionary: node 254 leads to a node that does not exist, so only 'A' has a code.
  std::vector<THuffNode> broken(THuffTree::NODE_COUNT);
  broken[THuffTree::ROOT_NODE] = {'A', 511};
  const THuffEncoder damaged(*HuffTreeOf(broken));
  EXPECT_EQ(Compressed(Text("AAA"), damaged), Bytes{0x00});
  EXPECT_THROW(Compressed(Text("AB"), damaged), HuffCodeMissing);
}

TEST(HuffmanEncoder, CodedDataDecodesToItself) {
  Bytes text = Text("Commander Keen meets the Vorticons; the Vorticons meet Commander Keen. ");
  Bytes every;
  for (int i = 0; i < 3000; ++i) every.push_back(static_cast<uint8_t>(i * 37 % 256));
  struct Case {
    const char* name;
    HuffTreePtr tree;
    Bytes data;
  };
  const Case cases[] = {
      {"a dictionary built for the text", BuildHuffDictionary(text), text},
      {"a dictionary built for other data", BuildHuffDictionary(text), every},
      {"the 255-bit codes of a chain", ChainTree(), every},
      {"the identity dictionary", HuffTreeOf(testing::IdentityNodes()), every},
  };
  for (const Case& c : cases) {
    const THuffEncoder encoder(*c.tree);
    const auto size = static_cast<int32_t>(c.data.size());
    const Bytes packed = Compressed(c.data, encoder);
    EXPECT_EQ(static_cast<int64_t>(packed.size()), (encoder.CodedBits(c.data) + 7) / 8) << c.name;
    EXPECT_EQ(Decompressed(packed, c.tree, size), c.data) << c.name;
    // With its size in front, as a prefixed chunk: the check finds the chunk used up exactly.
    const Bytes chunk = Compressed(c.data, encoder, HuffSizeField::First);
    EXPECT_EQ(Decompressed(chunk, c.tree, -1), c.data) << c.name;
    EXPECT_EQ(CheckHuffChunk(BytesStream(chunk), static_cast<int32_t>(chunk.size()), c.tree, -1), 0)
        << c.name;
  }
  const THuffEncoder chain(*ChainTree());
  EXPECT_EQ(chain.Code(0).length, 255);
  EXPECT_EQ(chain.Code(1).length, 255);
  EXPECT_EQ(chain.Code(255).length, 1);
  EXPECT_FALSE(chain.CopiesBytes());
  const THuffEncoder identity(*HuffTreeOf(testing::IdentityNodes()));
  EXPECT_TRUE(identity.CopiesBytes());
  EXPECT_EQ(Compressed(every, identity), every);
}

TEST(HuffmanEncoder, EncodingLeavesTheTreeAsItWas) {
  HuffTreePtr tree = ThreeLetterTree();
  const THuffEncoder encoder(*tree);
  EXPECT_TRUE(tree->codewords.empty());
  EXPECT_EQ(tree->isdummy, 0);
}

TEST(HuffmanEncoder, AFullOutputIsAWriteError) {
  const THuffEncoder encoder(*BuildHuffDictionary({}));  // 8 bits for every byte
  for (HuffSizeField size : {HuffSizeField::Omitted, HuffSizeField::First}) {
    std::shared_ptr<TMemoryStream> out = CreateMemoryStream(3);
    EXPECT_THROW(HuffCompress(Bytes(100, 7), *out, encoder, size), StreamWriteError);
  }
}

// 2 GiB of address space, never touched: the size is refused before a byte is read or written.
TEST(HuffmanEncoder, DataBeyondTheSizeFieldIsRefused) {
  constexpr size_t TOO_LARGE = size_t{1} << 31;
  void* reserved = mmap(nullptr, TOO_LARGE, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (reserved == MAP_FAILED) GTEST_SKIP() << "2 GiB of address space cannot be reserved here";
  const std::span<const uint8_t> data(static_cast<const uint8_t*>(reserved), TOO_LARGE);
  TDynamicMemoryStream out;
  EXPECT_THROW(HuffCompress(data, out, THuffEncoder(*BuildHuffDictionary({})), HuffSizeField::First),
               std::invalid_argument);
  EXPECT_EQ(out.Size(), 0);
  munmap(reserved, TOO_LARGE);
}

TEST(HuffmanEncoder, DictionaryBytesReadBackAsTheSameTree) {
  const HuffTreePtr built = BuildHuffDictionary(Text("ABRACADABRA"));
  TDynamicMemoryStream out;
  WriteHuffDictionary(*built, out);
  ASSERT_EQ(out.Size(), THuffTree::DICTIONARY_BYTES);
  const HuffTreePtr read = ReadHuffDictionary(BytesStream(Contents(out)));
  for (size_t i = 0; i < read->Nodes.size(); ++i) {
    EXPECT_EQ(read->Nodes[i]->Bit0, built->Nodes[i]->Bit0) << i;
    EXPECT_EQ(read->Nodes[i]->Bit1, built->Nodes[i]->Bit1) << i;
  }
  // Little-endian words, node 0 first; a node that is not there is written as two zero words.
  THuffTree sparse;
  sparse.Nodes[1] = std::make_shared<THuffNode>(THuffNode{0x1234, 0x01FE});
  TDynamicMemoryStream bytes;
  WriteHuffDictionary(sparse, bytes);
  const Bytes written = Contents(bytes);
  EXPECT_EQ(Bytes(written.begin(), written.begin() + 12),
            (Bytes{0, 0, 0, 0, 0x34, 0x12, 0xFE, 0x01, 0, 0, 0, 0}));
}

TEST(HuffmanEncoder, BuiltDictionariesCodeEveryByteAndFavourTheFrequentOnes) {
  const Bytes sample = Text("eeeeeeeeeeeeeeeeeeeettttttttttaaaaaq");
  const HuffTreePtr tree = BuildHuffDictionary(sample);
  EXPECT_EQ(tree->IsOk(), 1);
  EXPECT_EQ(tree->isdummy, 0);
  const THuffEncoder encoder(*tree);
  for (int value = 0; value < 256; ++value)
    EXPECT_GT(encoder.Code(static_cast<uint8_t>(value)).length, 0) << value;
  EXPECT_LE(encoder.Code('e').length, encoder.Code('t').length);
  EXPECT_LE(encoder.Code('t').length, encoder.Code('a').length);
  EXPECT_LE(encoder.Code('a').length, encoder.Code('q').length);
  EXPECT_LT(encoder.Code('q').length, encoder.Code('z').length) << "a byte the sample lacks is the rarest";
  EXPECT_LT(encoder.CodedBits(sample), 8 * static_cast<int64_t>(sample.size()) / 3);

  // The same sample gives the same dictionary; equal counts give every byte 8 bits.
  EXPECT_EQ(testing::DictionaryBytes(testing::BuildHuffmanCode(sample).nodes),
            testing::DictionaryBytes(testing::BuildHuffmanCode(sample).nodes));
  const THuffEncoder flat(*BuildHuffDictionary({}));
  for (int value = 0; value < 256; ++value)
    EXPECT_EQ(flat.Code(static_cast<uint8_t>(value)).length, 8) << value;
}

// The tile kinds of the archive's layout: the first chunk, how many chunks, and the expanded size of
// each (8x8 tiles share one chunk).
struct TTileRun {
  int64_t start, count, bytes;
};

std::vector<TTileRun> TileRuns(const TEGAGraphReader& reader) {
  const TGraphicsInfo& info = *reader.info;
  return {
      {info.Tile8Start, info.Tile8Count > 0 ? 1 : 0, int64_t{reader.T8S} * info.Tile8Count},
      {info.Tile8MStart, info.Tile8MCount > 0 ? 1 : 0, int64_t{reader.T8MS} * info.Tile8MCount},
      {info.Tile16Start, info.Tile16Count, reader.T16S},
      {info.Tile16MStart, info.Tile16MCount, reader.T16MS},
      {info.Tile32Start, info.Tile32Count, reader.T32S},
      {info.Tile32MStart, info.Tile32MCount, reader.T32MS},
  };
}

// Every chunk of the shared archive expanded as its reader expands it (prefixed chunks through their
// length, tile chunks to their kind's size) and coded again with the archive's own dictionary gives
// all its stored bytes, from its offset to the next chunk's: the size field, every coded bit, and
// the padding bits of the last byte, which the game's files hold as 0 as ours are. No chunk holds
// anything after its code.
TEST(HuffmanEncoder, EveryChunkOfTheSharedArchiveCodesToItsStoredBytes) {
  const std::string dir = testing::ChunkedArchiveDir();
  if (dir.empty()) GTEST_SKIP() << "the shared chunked archive (kdreams) is not present";
  testing::LogCapture log;
  testing::RecordingChannel channel;
  TEGAGraphReader reader;
  reader.SetUserChannel(&channel);
  reader.dict = ReadHuffDictionary(dir + "/EGADICT.KDR");
  reader.in = TFileStream::Open(dir + "/KDREAMS.EGA", OpenMode::Read);
  ASSERT_TRUE(reader.dict && reader.in);
  reader.head = ReadEGAHEAD(dir + "/EGAHEAD.KDR", 0, reader.in->Size());
  ASSERT_TRUE(reader.head);
  ASSERT_TRUE(reader.Init(0, 1, 2));
  const std::vector<TTileRun> tiles = TileRuns(reader);
  auto tileBytes = [&](int64_t chunk) -> int64_t {
    for (const TTileRun& run : tiles) {
      if (chunk >= run.start && chunk < run.start + run.count) return run.bytes;
    }
    return 0;
  };

  const THuffEncoder encoder(*reader.dict);
  int64_t prefixed = 0, tileChunks = 0, padded = 0;
  for (int64_t chunk = 0; chunk + 1 < reader.head->EntryCount; ++chunk) {
    if (reader.IsSparse(chunk)) continue;
    const int64_t tile = tileBytes(chunk);
    const Bytes expanded =
        tile > 0 ? reader.ExpandTileChunk(chunk, tile) : reader.ExpandNormalChunk(chunk, INT64_MAX);
    ASSERT_EQ(static_cast<int64_t>(expanded.size()), tile > 0 ? tile : reader.ChunkLength(chunk)) << chunk;
    const Bytes stored = reader.ReadRawBytesOf(chunk, 0, reader.StoredBytes(chunk));
    EXPECT_EQ(Compressed(expanded, encoder, tile > 0 ? HuffSizeField::Omitted : HuffSizeField::First), stored)
        << "chunk " << chunk;
    (tile > 0 ? tileChunks : prefixed) += 1;
    padded += encoder.CodedBits(expanded) % 8 != 0;
  }
  EXPECT_GT(prefixed, 0);
  EXPECT_GT(tileChunks, 0);
  EXPECT_GT(padded, 0) << "some chunks end inside a byte, so padding bits were compared too";

  // The dictionary file holds its 255 nodes in its first 1020 bytes (then 4 more, not ours).
  TDynamicMemoryStream dictionary;
  WriteHuffDictionary(*reader.dict, dictionary);
  Bytes file(THuffTree::DICTIONARY_BYTES);
  TFileStream::Open(dir + "/EGADICT.KDR", OpenMode::Read)
      ->ReadBytes(file.data(), THuffTree::DICTIONARY_BYTES);
  EXPECT_EQ(Contents(dictionary), file);
}

}  // namespace
}  // namespace zentrova
