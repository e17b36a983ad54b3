// What layout detection asks about chunks, answered from one expansion per chunk and reading: the
// detection asks whether a chunk fits dozens of thousands of lengths, and decoding it again for each
// question would cost that many expansions. What it expanded in full outlives it, for the export.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "codecs/huffman.hpp"
#include "graphics/chunk_head.hpp"
#include "streams/stream.hpp"

namespace zentrova {

class TEGAGraphReader;

// The chunks detection expanded in full, kept for what reads them after it (an export reads every
// chunk once more): expansions through the length prefix, and the leading bytes of the tile chunks
// of the layout found. They are what expanding the chunk again gives only while the reader keeps the
// offset table, dictionary and graphics bytes they came from, so they are held with them. Each is
// handed out once, so that they are not held beside what is made of them.
class TChunkExpansions {
 public:
  TChunkExpansions(EGAHEADPtr head, HuffTreePtr dict, StreamPtr graphics);
  bool CameFrom(const EGAHEADPtr& head, const HuffTreePtr& dict, const StreamPtr& graphics) const;
  // The first limit bytes of the chunk's expansion through its prefix of length bytes; none unless
  // it is kept whole.
  std::optional<std::vector<uint8_t>> TakePrefixed(int64_t index, int64_t length, int64_t limit);
  // The first size bytes the tile chunk expands to from its offset; none unless that many are kept.
  std::optional<std::vector<uint8_t>> TakeTiles(int64_t index, int64_t size);

 private:
  friend class TChunkProbe;
  struct TKept {
    int64_t index;
    bool tiles;
    std::vector<uint8_t> bytes;  // empty once handed out
  };
  // The kept bytes of the chunk, at least `least` of them; null when there are fewer.
  std::vector<uint8_t>* Find(int64_t index, bool tiles, int64_t least);

  EGAHEADPtr fHead;
  HuffTreePtr fDict;
  StreamPtr fGraphics;
  std::vector<TKept> fKept;  // by chunk number, the prefixed expansion before the tiles
};

class TChunkProbe {
 public:
  // Expanded bytes kept for later font tests and table reads, over all chunks (and handed over).
  static constexpr int64_t KEEP_BUDGET = 32 << 20;
  // Stored bytes, their leaf counts and leaves kept for the tile questions; beyond it the chunks asked
  // about longest ago are forgotten (and walked again if asked again), so that chunks whose stored
  // bytes overlap cannot make the probe hold the file many times over.
  static constexpr int64_t WALK_BUDGET = 64 << 20;

  // Stored bytes all walks together may cover, beyond WALK_FILE_TIMES the graphics file: the chunks
  // of a sound archive cover it once (walked at most twice, as regular and as tile chunk), but a head
  // whose chunks overlap would have each of thousands of entries walk the whole file.
  static constexpr int64_t WALK_FILE_TIMES = 4;
  static constexpr int64_t WALK_ALLOWANCE = 1 << 20;

  explicit TChunkProbe(TEGAGraphReader& reader);

  // As CheckHuffChunk over the chunk's stored bytes would tell: stored bytes left after
  // expandedLength leaves (-1: after as many as the prefix says), -1 when they run out first.
  // The chunk lies inside the graphics file with at least 5 bytes.
  int32_t LeftOver(int64_t index, int32_t expandedLength);
  // The chunk's expansion through its prefix, at most limit bytes (the same as ReadNormalChunk's).
  std::vector<uint8_t> Expansion(int64_t index, int64_t limit);
  // False when the chunk's stored bytes cannot give a tile any leaf: none there, or the walk limit
  // kept them from being walked.
  bool CanHoldTiles(int64_t index);
  // The last n of the chunk's stored bytes; fewer when they run past the end of the file.
  std::vector<uint8_t> StoredTail(int64_t index, int64_t n);
  // Hands over the whole expansions and, for the tile chunks of the reader's layout, the bytes their
  // tiles take, at most KEEP_BUDGET bytes in all: the last thing asked of the probe.
  std::unique_ptr<TChunkExpansions> TakeExpansions();

 private:
  // What reading a chunk's stored bytes as tiles found.
  struct TTileWalk {
    std::vector<uint8_t> stored;        // the stored bytes the file holds
    std::vector<uint32_t> leavesAfter;  // leaves decoded once each stored byte is taken
    std::vector<uint8_t> leaves;        // the leaves themselves
  };
  // One a chunk of the offset table, so kept small: the tile walks come apart.
  struct TChunkFacts {
    std::optional<int32_t> regularLeft;
    // Expanded bytes from the prefix walk; complete when it reached the prefix's length.
    std::vector<uint8_t> expansion;
    bool expansionComplete = false;
    bool tileWalked = false;
    std::unique_ptr<TTileWalk> tiles;  // null when nothing could be walked
  };
  TChunkFacts& Facts(int64_t index);
  int32_t RegularLeft(int64_t index, TChunkFacts& facts);
  int32_t TileLeft(int64_t index, TChunkFacts& facts, int32_t expandedLength);
  void WalkTiles(int64_t index, TChunkFacts& facts);
  // What a tile walk holds, counted against WALK_BUDGET.
  static int64_t WalkBytes(const TTileWalk& walk);
  // Of count stored bytes skip bytes into the chunk, those the graphics file holds: what a walk
  // reads of a chunk whose size runs past the file's end.
  int64_t HeldBytes(int64_t index, int64_t skip, int64_t count);
  // Counts bytes against the walk limit; false (and logged once) when they would pass it.
  bool MayWalk(int64_t bytes);

  TEGAGraphReader& fReader;
  std::vector<TChunkFacts> fFacts;
  int64_t fKept = 0;
  std::deque<int64_t> fWalked;  // chunks holding stored bytes and leaf counts, oldest first
  int64_t fWalkBytes = 0;
  int64_t fWalkLimit = 0;
  int64_t fWalkedTotal = 0;
  bool fLimitTold = false;
};

}  // namespace zentrova
