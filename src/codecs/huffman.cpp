#include "codecs/huffman.hpp"

#include <algorithm>
#include <string>

#include "streams/endian_stream.hpp"
#include "streams/stream_util.hpp"

namespace zentrova {

namespace {

constexpr int64_t BLOCK = 4096;

// Fewer than count bytes left; a stream that cannot tell its position is given the benefit of the
// doubt, and its reads decide.
bool FewerLeftThan(TStream& stream, int64_t count) {
  return stream.Pos() >= 0 && RemainingBytes(stream) < count;
}

// Hands out a stream's bytes one at a time, reading them in blocks but no more than limit bytes in
// all. Finish puts the stream back right after the last byte handed out (a stream that cannot tell
// its position is never read ahead).
class TByteReader {
 public:
  TByteReader(TStream& in, int64_t limit) : fIn(in), fStart(in.Pos()), fLeft(limit) {}

  bool Next(uint8_t& byte) {
    if (fNext == fFill) {
      int64_t want = std::min<int64_t>(fLeft, fStart >= 0 ? BLOCK : 1);
      fFill = want > 0 ? std::max<int64_t>(fIn.Read(fData, want), 0) : 0;
      fNext = 0;
      fLeft -= fFill;
      if (fFill == 0) return false;
    }
    byte = fData[fNext++];
    ++fTaken;
    return true;
  }

  void Finish() {
    if (fNext < fFill) fIn.Seek(fStart + fTaken);
    fNext = fFill = 0;
  }

 private:
  TStream& fIn;
  int64_t fStart;
  int64_t fLeft;
  int64_t fTaken = 0;
  uint8_t fData[BLOCK];
  int64_t fNext = 0;
  int64_t fFill = 0;
};

// Collects decoded bytes and writes them in blocks; Full tells that the output refused some.
class TByteWriter {
 public:
  explicit TByteWriter(TStream& out) : fOut(out) {}

  void Put(uint8_t byte) {
    fData[fFill++] = byte;
    if (fFill == BLOCK) Flush();
  }
  void Flush() {
    if (fFill > 0 && fOut.Write(fData, fFill) != fFill) fFull = true;
    fFill = 0;
  }
  bool Full() const { return fFull; }

 private:
  TStream& fOut;
  uint8_t fData[BLOCK];
  int64_t fFill = 0;
  bool fFull = false;
};

void CopyStored(TStream& in, TStream& out, int32_t size) {
  std::vector<uint8_t> block(static_cast<size_t>(std::min<int64_t>(size, BLOCK)));
  for (int64_t left = size; left > 0;) {
    int64_t n = std::min<int64_t>(left, BLOCK);
    in.ReadBytes(block.data(), n);
    if (out.Write(block.data(), n) != n) return;  // the output is full
    left -= n;
  }
}

void Decode(TStream& in, TStream& out, const THuffTree& tree, int32_t size) {
  THuffWalker walker(tree);
  if (!walker.HasRoot() || size <= 0) return;
  TByteReader reader(in, INT64_MAX);
  TByteWriter writer(out);
  int64_t wanted = size;
  uint8_t byte;
  while (wanted > 0 && !writer.Full() && reader.Next(byte)) {
    // A damaged dictionary: what was decoded so far is all there is.
    if (!walker.Take(byte, wanted, [&](uint8_t leaf) { writer.Put(leaf); })) break;
  }
  writer.Flush();
  reader.Finish();
}

}  // namespace

uint8_t ReverseBits8(uint32_t v) {
  uint8_t result = 0;
  for (int i = 0; i < 8; ++i) result = static_cast<uint8_t>(result | (((v >> i) & 1) << (7 - i)));
  return result;
}

void THuffCode::InitWrite() {
  buffer.fill(0);
  pos = 0;
  length = 0;
}

void THuffCode::InitRead() {
  pos = length;
}

uint8_t THuffCode::GetBit() {
  if (pos <= 0) return 0;
  --pos;
  const auto word = static_cast<uint32_t>(buffer[static_cast<size_t>(pos / 32)]);
  return static_cast<uint8_t>((word >> (pos % 32)) & 1);
}

void THuffCode::PutBit(uint8_t bit) {
  if (pos < 0 || pos >= CAPACITY) return;
  auto& word = buffer[static_cast<size_t>(pos / 32)];
  uint32_t mask = 1u << (pos % 32);
  word = static_cast<int32_t>(bit ? static_cast<uint32_t>(word) | mask : static_cast<uint32_t>(word) & ~mask);
  length = ++pos;
}

bool THuffCode::ReadDone() {
  return pos == 0;
}

const THuffNode* THuffTree::Child(uint16_t value) const {
  size_t index = value & 0xFF;
  return index < Nodes.size() ? Nodes[index].get() : nullptr;
}

void THuffTree::GenerateCodewords() {
  isdummy = 1;
  codewords.assign(256, nullptr);
  // The nodes holding each child value, in node order, so that the scans below need not visit
  // every node (values above the root's never match a walk).
  std::array<std::vector<int>, ROOT_VALUE + 1> holders;
  for (int j = 0; j < NODE_COUNT; ++j) {
    const THuffNode* node = Nodes[static_cast<size_t>(j)].get();
    if (!node) continue;
    if (node->Bit0 <= ROOT_VALUE) holders[node->Bit0].push_back(j);
    if (node->Bit1 <= ROOT_VALUE && node->Bit1 != node->Bit0) holders[node->Bit1].push_back(j);
  }
  for (uint32_t i = 0; i < 256; ++i) {
    auto code = std::make_shared<THuffCode>();
    code->InitWrite();
    // Leaf to root, in passes over the nodes: a pass follows the first parent at or after where it
    // stands, then goes on from the node after it; a new pass starts at node 0.
    uint32_t v = i;
    int from = 0;
    while (v != ROOT_VALUE) {
      const std::vector<int>& list = holders[v];
      auto next = std::lower_bound(list.begin(), list.end(), from);
      if (next == list.end()) {
        if (from != 0) {
          from = 0;
          continue;
        }
        code->InitWrite();  // no parent at all: this byte has no code
        break;
      }
      const int j = *next;
      code->PutBit(Nodes[static_cast<size_t>(j)]->Bit0 == v ? 0 : 1);
      v = 256 + static_cast<uint32_t>(j);
      from = j + 1;
      if (code->length > NODE_COUNT) {
        code->InitWrite();  // longer than there are nodes: a cycle
        break;
      }
    }
    if (isdummy && (code->length != 8 || code->buffer[0] != ReverseBits8(i))) isdummy = 0;
    codewords[i] = std::move(code);
  }
}

int THuffTree::IsOk() {
  std::array<bool, ROOT_VALUE + 1> seen{};
  int count = 0;
  for (const HuffNodePtr& node : Nodes) {
    if (!node) continue;
    for (uint16_t child : {node->Bit0, node->Bit1}) {
      if (child > ROOT_VALUE || seen[child]) return 0;
      seen[child] = true;
    }
    ++count;
  }
  return count == NODE_COUNT ? 1 : 0;
}

THuffNode IdentityHuffNode(int i) {
  if (i < 128) {
    return {ReverseBits8(static_cast<uint32_t>(2 * i)), ReverseBits8(static_cast<uint32_t>(2 * i + 1))};
  }
  return {static_cast<uint16_t>(2 * i), static_cast<uint16_t>(2 * i + 1)};
}

bool HasIdentityNodes(const THuffTree& tree) {
  for (int i = 0; i < THuffTree::NODE_COUNT; ++i) {
    const THuffNode* node = tree.Nodes[static_cast<size_t>(i)].get();
    const THuffNode identity = IdentityHuffNode(i);
    if (!node || node->Bit0 != identity.Bit0 || node->Bit1 != identity.Bit1) return false;
  }
  return true;
}

HuffTreePtr ReadHuffDictionary(const TStreamSource& source) {
  StreamPtr opened = OpenStream(source, OpenMode::Read);
  if (!opened) return nullptr;
  StreamPtr in = LittleEndianStream(opened);
  TScopedClose close(in);
  uint8_t bytes[THuffTree::DICTIONARY_BYTES];
  in->ReadBytes(bytes, THuffTree::DICTIONARY_BYTES);
  auto tree = std::make_shared<THuffTree>();
  for (int i = 0; i < THuffTree::NODE_COUNT; ++i) {
    const uint8_t* record = bytes + 4 * i;
    auto node = std::make_shared<THuffNode>();
    node->Bit0 = static_cast<uint16_t>(record[0] | record[1] << 8);
    node->Bit1 = static_cast<uint16_t>(record[2] | record[3] << 8);
    tree->Nodes[static_cast<size_t>(i)] = std::move(node);
  }
  tree->isdummy = HasIdentityNodes(*tree) ? 1 : 0;
  return tree;
}

int HuffDecompress(const TStreamSource& input, const TStreamSource& output, HuffTreePtr tree, int32_t size) {
  StreamPtr opened = OpenStream(input, OpenMode::Read);
  if (!opened) return 0;
  StreamPtr in = LittleEndianStream(opened);
  TScopedClose closeIn(in);
  if (size == -1) {
    if (FewerLeftThan(*in, 4)) return 0;
    size = in->ReadInt();
  }
  StreamPtr out = OpenStream(output, OpenMode::Write);
  if (!out) return 0;
  TScopedClose closeOut(out);
  if (!tree) tree = ReadHuffDictionary(in);
  if (tree->isdummy) {
    CopyStored(*in, *out, size);
  } else {
    Decode(*in, *out, *tree, size);
  }
  out->Flush();
  return 0;
}

int32_t CheckHuffChunk(const TStreamSource& input, int32_t compressed, const HuffTreePtr& tree,
                       int32_t expanded) {
  StreamPtr opened = OpenStream(input, OpenMode::Read);
  if (!opened) return 0;
  StreamPtr in = LittleEndianStream(opened);
  TScopedClose close(in);
  if (in->Eof() || FewerLeftThan(*in, 4)) return 0;
  int64_t stored = compressed;  // 64 bits: the size field may take it below the 32-bit range
  if (expanded == -1) {
    expanded = in->ReadInt();
    stored -= 4;
  }
  if (!tree) return -1;
  if (tree->isdummy) {
    int64_t n = std::max<int64_t>(0, std::min({stored, int64_t{expanded}, RemainingBytes(*in)}));
    in->SkipBytes(n);
    stored -= n;
    expanded = static_cast<int32_t>(expanded - n);
  } else if (THuffWalker walker(*tree); walker.HasRoot()) {
    TByteReader reader(*in, std::max<int64_t>(stored, 0));
    int64_t wanted = expanded;
    uint8_t byte;
    while (wanted > 0 && stored > 0 && reader.Next(byte)) {
      --stored;
      if (!walker.Take(byte, wanted, [](uint8_t) {})) {
        reader.Finish();
        return -1;
      }
    }
    expanded = static_cast<int32_t>(wanted);
    reader.Finish();
  }
  // A size field that alone overran the block leaves nothing over, whatever it says.
  return expanded != 0 || stored < 0 ? -1 : static_cast<int32_t>(stored);
}

THuffSpanWalk WalkHuffSpan(std::span<const uint8_t> data, const THuffTree& tree, int64_t maxLeaves,
                           std::vector<uint8_t>* out, size_t outLimit, std::vector<uint32_t>* leavesAfter) {
  THuffSpanWalk walk;
  if (maxLeaves <= 0) return walk;
  if (tree.isdummy) {
    walk.leaves = walk.taken = std::min<int64_t>(maxLeaves, static_cast<int64_t>(data.size()));
    if (out)
      out->insert(out->end(), data.begin(),
                  data.begin() + std::min<int64_t>(walk.taken, static_cast<int64_t>(outLimit)));
    if (leavesAfter) {
      for (int64_t i = 1; i <= walk.taken; ++i) leavesAfter->push_back(static_cast<uint32_t>(i));
    }
    return walk;
  }
  THuffWalker walker(tree);
  if (!walker.HasRoot()) return walk;
  int64_t wanted = maxLeaves;
  auto keep = [&](uint8_t leaf) {
    if (out && out->size() < outLimit) out->push_back(leaf);
  };
  for (uint8_t byte : data) {
    if (wanted <= 0) break;
    ++walk.taken;
    const bool goesOn = walker.Take(byte, wanted, keep);
    if (leavesAfter) leavesAfter->push_back(static_cast<uint32_t>(maxLeaves - wanted));
    if (!goesOn) break;
  }
  walk.leaves = maxLeaves - wanted;
  return walk;
}

int ReadHuffFile(const TStreamSource& input, const TStreamSource& output) {
  StreamPtr in = OpenStream(input, OpenMode::Read);
  if (!in) return 0;
  TScopedClose close(in);
  if (ReadFixedString(*in, 4) == "HUFF") HuffDecompress(in, output, nullptr, -1);
  return 0;
}

}  // namespace zentrova
