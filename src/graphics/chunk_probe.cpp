/*
 * Answers whether a chunk fits a length from a per-chunk record of what an earlier decode found.
 * LeftOver splits on the length: -1 goes to the walk behind the 4-byte length prefix, other
 * lengths to a walk from the chunk's first byte, whose leaf counts per stored byte serve later
 * lengths by binary search. Both kinds of walk are charged to one shared limit, while separate
 * budgets bound what they keep. Expansion and StoredTail reuse what a walk left and otherwise go
 * to the reader. TakeExpansions comes last, as it moves the expansions out of the records into a
 * TChunkExpansions.
 */
#include "graphics/chunk_probe.hpp"

#include <algorithm>

#include "base/log.hpp"
#include "graphics/chunk_archive.hpp"

namespace zentrova {

namespace {

// The first bytes detection looks at in a chunk (the font header) are kept of every chunk.
constexpr size_t FIRST_BYTES = 770;
constexpr int64_t LEAVES_PER_BYTE = 8;

}  // namespace

TChunkProbe::TChunkProbe(TEGAGraphReader& reader)
    : fReader(reader), fWalkLimit(WALK_FILE_TIMES * reader.GraphicsSize() + WALK_ALLOWANCE) {}

// A refused request is not charged, so a smaller chunk may still pass after a larger one was
// turned down. A graphics file of 1,000,000 bytes gives a limit of 4 * 1,000,000 + 1,048,576 =
// 5,048,576 bytes.
bool TChunkProbe::MayWalk(int64_t bytes) {
  if (fWalkedTotal + bytes <= fWalkLimit) {
    fWalkedTotal += bytes;
    return true;
  }
  if (!fLimitTold) {
    LogLine(
        "WARNING: The chunks of the offset table overlap far more than the graphics file explains; "
        "chunks not yet looked at are taken as not fitting.");
    fLimitTold = true;
  }
  return false;
}

TChunkProbe::TChunkFacts& TChunkProbe::Facts(int64_t index) {
  // Sized on first use and not resized once it has entries, so the references handed out stay
  // valid while walks touch other chunks' records.
  if (fFacts.empty()) fFacts.resize(static_cast<size_t>(std::max(fReader.head->EntryCount, 0)));
  return fFacts[static_cast<size_t>(index)];
}

int32_t TChunkProbe::LeftOver(int64_t index, int32_t expandedLength) {
  TChunkFacts& facts = Facts(index);
  return expandedLength == -1 ? RegularLeft(index, facts) : TileLeft(index, facts, expandedLength);
}

// Gives 0 when the start lies past the end of the file, so a walk is charged only for bytes that
// exist.
int64_t TChunkProbe::HeldBytes(int64_t index, int64_t skip, int64_t count) {
  const int64_t start = int64_t{fReader.head->Offset(index)} + skip;
  return std::clamp<int64_t>(fReader.GraphicsSize() - start, 0, count);
}

int32_t TChunkProbe::RegularLeft(int64_t index, TChunkFacts& facts) {
  // A result of -1 is cached too, so a chunk that failed or was refused by the walk limit is not
  // tried again.
  if (facts.regularLeft) return *facts.regularLeft;
  const int64_t stored = int64_t{fReader.head->Size(index)} - 4;
  const int64_t length = fReader.ChunkLength(index);
  int32_t left = -1;
  // A prefix of 0 needs no walk: the empty expansion is already complete, and everything behind
  // the prefix is left over.
  if (stored >= 0 && length == 0) {
    left = static_cast<int32_t>(stored);
    facts.expansionComplete = true;
  } else if (stored > 0 && length > 0 && MayWalk(HeldBytes(index, 4, stored))) {
    const std::vector<uint8_t> data = fReader.ReadRawBytesOf(index, 4, stored);
    // A dummy dictionary gives one leaf a byte, so 10 bytes read can reach a length of 10 with it
    // and 80 with a real one.
    const int64_t most = static_cast<int64_t>(data.size()) * (fReader.dict->isdummy ? 1 : LEAVES_PER_BYTE);
    // No code is shorter than a bit: a length beyond that cannot fit, and needs no walk.
    if (length <= most) {
      const bool keepAll = fKept + length <= KEEP_BUDGET;
      // Three cases: the whole expansion while it fits the budget, just the first bytes once it
      // would not, and nothing once the budget is used up. The walk still counts all leaves, so
      // the answer does not depend on what is kept.
      const size_t keep = keepAll ? static_cast<size_t>(length) : fKept < KEEP_BUDGET ? FIRST_BYTES : 0;
      THuffSpanWalk walk = WalkHuffSpan(data, *fReader.dict, length, &facts.expansion, keep);
      if (walk.leaves == length) {
        left = static_cast<int32_t>(stored - walk.taken);
        facts.expansionComplete = keepAll;
        fKept += static_cast<int64_t>(facts.expansion.size());
      } else {
        facts.expansion.clear();  // cut at the chunk's end: not what the unbounded expansion gives
      }
    }
  }
  facts.regularLeft = left;
  return left;
}

void TChunkProbe::WalkTiles(int64_t index, TChunkFacts& facts) {
  // Set before the checks, so that a refused chunk is remembered as walked with null tiles.
  facts.tileWalked = true;
  const int64_t stored = fReader.head->Size(index);
  if (stored <= 0 || !MayWalk(HeldBytes(index, 0, stored))) return;
  facts.tiles = std::make_unique<TTileWalk>();
  TTileWalk& walk = *facts.tiles;
  walk.stored = fReader.ReadRawBytesOf(index, 0, stored);
  // One leaf more than the bytes can give, so the walk ends by running out of bytes and not by
  // reaching the count: 3 bytes give at most 24 leaves, and 25 are asked for.
  const int64_t most = LEAVES_PER_BYTE * static_cast<int64_t>(walk.stored.size()) + 1;
  walk.leavesAfter.reserve(walk.stored.size());  // one count a byte taken
  WalkHuffSpan(walk.stored, *fReader.dict, most, &walk.leaves, static_cast<size_t>(most), &walk.leavesAfter);
  fWalked.push_back(index);
  fWalkBytes += WalkBytes(walk);
  // The chunk just walked is at the back, and the size check keeps it even when it alone exceeds
  // the budget; TileLeft reads its tiles right after this. Clearing tileWalked lets a dropped
  // chunk be walked again, which is charged to the walk limit anew.
  while (fWalkBytes > WALK_BUDGET && fWalked.size() > 1) {
    TChunkFacts& old = fFacts[static_cast<size_t>(fWalked.front())];
    fWalkBytes -= WalkBytes(*old.tiles);
    old.tiles.reset();
    old.tileWalked = false;
    fWalked.pop_front();
  }
}

int64_t TChunkProbe::WalkBytes(const TTileWalk& walk) {
  return static_cast<int64_t>(walk.stored.size() + sizeof(uint32_t) * walk.leavesAfter.size() +
                              walk.leaves.size());
}

int32_t TChunkProbe::TileLeft(int64_t index, TChunkFacts& facts, int32_t expandedLength) {
  const int64_t stored = fReader.head->Size(index);
  if (expandedLength < 0) return -1;
  if (expandedLength == 0) return stored >= 0 ? static_cast<int32_t>(stored) : -1;
  if (!facts.tileWalked) WalkTiles(index, facts);
  if (!facts.tiles) return -1;
  const std::vector<uint32_t>& leavesAfter = facts.tiles->leavesAfter;
  // The counts never fall, so the first one to reach the length marks the last byte needed. With
  // counts {2, 5, 9} and 3 stored bytes, length 5 is reached at the second byte and leaves 1,
  // length 6 leaves 0, and length 10 gives -1.
  const auto reached =
      std::lower_bound(leavesAfter.begin(), leavesAfter.end(), static_cast<uint32_t>(expandedLength));
  if (reached == leavesAfter.end()) return -1;
  return static_cast<int32_t>(stored - (reached - leavesAfter.begin() + 1));
}

bool TChunkProbe::CanHoldTiles(int64_t index) {
  TChunkFacts& facts = Facts(index);
  if (!facts.tileWalked) WalkTiles(index, facts);
  return facts.tiles && !facts.tiles->leavesAfter.empty();
}

std::vector<uint8_t> TChunkProbe::StoredTail(int64_t index, int64_t n) {
  TChunkFacts& facts = Facts(index);
  const int64_t stored = fReader.head->Size(index);
  if (!facts.tileWalked) return fReader.ReadRawBytesOf(index, stored - n, n);
  if (!facts.tiles) return {};
  const std::vector<uint8_t>& held = facts.tiles->stored;
  // Positions count from the size in the offset table, not from the bytes held: with 100 stored,
  // 90 held and n = 20, the range 80 to 100 is cut to 80 to 90.
  const int64_t from = std::clamp<int64_t>(stored - n, 0, static_cast<int64_t>(held.size()));
  const int64_t to = std::clamp<int64_t>(stored, from, static_cast<int64_t>(held.size()));
  return std::vector<uint8_t>(held.begin() + from, held.begin() + to);
}

std::vector<uint8_t> TChunkProbe::Expansion(int64_t index, int64_t limit) {
  if (index >= 0 && index < fReader.head->EntryCount && !fReader.IsSparse(index)) {
    TChunkFacts& facts = Facts(index);
    const int64_t length = fReader.ChunkLength(index);
    // A partly kept expansion serves only limits within it; a complete one serves larger limits
    // too, cut to its size. No walk is started here, so a chunk LeftOver has not asked about
    // through its prefix goes to the reader.
    const bool enough = facts.expansionComplete || static_cast<int64_t>(facts.expansion.size()) >= limit;
    if (facts.regularLeft && *facts.regularLeft >= 0 && enough && length >= 0) {
      const size_t n =
          static_cast<size_t>(std::min<int64_t>(limit, static_cast<int64_t>(facts.expansion.size())));
      return std::vector<uint8_t>(facts.expansion.begin(),
                                  facts.expansion.begin() + static_cast<std::ptrdiff_t>(n));
    }
  }
  return fReader.ExpandNormalChunk(index, limit);
}

std::unique_ptr<TChunkExpansions> TChunkProbe::TakeExpansions() {
  auto kept = std::make_unique<TChunkExpansions>(fReader.head, fReader.dict, fReader.in);
  int64_t bytes = 0;
  // Handed over as the walks grew them, so what they hold counts.
  auto keep = [&](int64_t index, bool tiles, std::vector<uint8_t>& from, int64_t count) {
    // Capacity is counted because shrinking a vector with resize does not release its memory. An
    // expansion too large for the rest of the budget is skipped, and later smaller ones can still
    // be kept.
    const auto held = static_cast<int64_t>(from.capacity());
    if (count <= 0 || bytes + held > KEEP_BUDGET) return;
    bytes += held;
    from.resize(static_cast<size_t>(count));
    kept->fKept.push_back({index, tiles, std::move(from)});
  };
  // Rising index, with the prefixed expansion before the tiles, is the order that the binary
  // search in Find relies on.
  for (size_t i = 0; i < fFacts.size(); ++i) {
    TChunkFacts& facts = fFacts[i];
    const auto index = static_cast<int64_t>(i);
    if (facts.expansionComplete)
      keep(index, false, facts.expansion, static_cast<int64_t>(facts.expansion.size()));
    const int64_t tileBytes = fReader.TileChunkBytes(index);
    if (facts.tiles && static_cast<int64_t>(facts.tiles->leaves.size()) >= tileBytes)
      keep(index, true, facts.tiles->leaves, tileBytes);
  }
  return kept;
}

TChunkExpansions::TChunkExpansions(EGAHEADPtr head, HuffTreePtr dict, StreamPtr graphics)
    : fHead(std::move(head)), fDict(std::move(dict)), fGraphics(std::move(graphics)) {}

bool TChunkExpansions::CameFrom(const EGAHEADPtr& head, const HuffTreePtr& dict,
                                const StreamPtr& graphics) const {
  return head == fHead && dict == fDict && graphics == fGraphics;
}

std::vector<uint8_t>* TChunkExpansions::Find(int64_t index, bool tiles, int64_t least) {
  const auto at = std::lower_bound(fKept.begin(), fKept.end(), std::pair{index, tiles},
                                   [](const TKept& kept, const std::pair<int64_t, bool>& key) {
                                     return std::pair{kept.index, kept.tiles} < key;
                                   });
  const bool found = at != fKept.end() && at->index == index && at->tiles == tiles;
  // An entry already handed out is empty, so requiring least > 0 makes it count as not found.
  return found && least > 0 && static_cast<int64_t>(at->bytes.size()) >= least ? &at->bytes : nullptr;
}

std::optional<std::vector<uint8_t>> TChunkExpansions::TakePrefixed(int64_t index, int64_t length,
                                                                   int64_t limit) {
  std::vector<uint8_t>* bytes = Find(index, false, length);
  // The size must match exactly, since a longer entry belongs to a different prefix length. The
  // entry is used up even when limit is smaller: with length 1000 and limit 770, the other 230
  // bytes are gone and a second call gives nothing.
  if (!bytes || static_cast<int64_t>(bytes->size()) != length) return std::nullopt;
  std::vector<uint8_t> taken = std::move(*bytes);
  taken.resize(static_cast<size_t>(std::clamp<int64_t>(limit, 0, length)));
  return taken;
}

std::optional<std::vector<uint8_t>> TChunkExpansions::TakeTiles(int64_t index, int64_t size) {
  std::vector<uint8_t>* bytes = Find(index, true, size);
  if (!bytes) return std::nullopt;
  std::vector<uint8_t> taken = std::move(*bytes);
  taken.resize(static_cast<size_t>(size));
  return taken;
}

}  // namespace zentrova
