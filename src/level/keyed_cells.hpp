// The cells of plane 1 that take part in marker-pair and bit-pattern links, looked at a row at a
// time. Levels can be mostly such cells, spread at random, so the tests run sixteen cells at once
// where the processor allows it; the plain loops finish what is left and serve everywhere else.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zentrova {

// A keyed rule: the cells whose value has the bits of Mask equal to Value (but Excluded) are its
// sources and its targets. A source points at the first cell whose target key (the KeyBits above the
// lowest) equals its source key (the lowest KeyBits), which may be itself.
template <uint16_t Mask, uint16_t Value, uint16_t Excluded, int KeyBits>
struct TKeyedRule {
  static constexpr uint16_t MASK = Mask, VALUE = Value, EXCLUDED = Excluded;
  static constexpr int KEY_BITS = KeyBits, TARGET_KEY_SHIFT = KeyBits;
  static constexpr int KEYS = 1 << KEY_BITS;
  static constexpr uint16_t SOURCE_KEY_MASK = KEYS - 1, TARGET_KEY_MASK = (KEYS - 1) << TARGET_KEY_SHIFT;
  static uint16_t SourceKey(uint16_t v) { return v & SOURCE_KEY_MASK; }
  static uint16_t TargetKey(uint16_t v) { return (v & TARGET_KEY_MASK) >> TARGET_KEY_SHIFT; }
};
// Marker pairs: 0xF00 set; nothing is excluded (0 is no marker anyway).
using TMarkerRule = TKeyedRule<0xF00, 0xF00, 0, 4>;
// Bit patterns: 0x20 set, but 0xFF.
using TPatternRule = TKeyedRule<0x20, 0x20, 0xFF, 2>;

template <class Rule>
bool IsKeyed(uint16_t v) {
  return (v & Rule::MASK) == Rule::VALUE && v != Rule::EXCLUDED;
}

namespace keyed_cells_detail {

#if defined(__SSE2__)
inline __m128i Broadcast(uint16_t value) {
  return _mm_set1_epi16(static_cast<int16_t>(value));
}

inline __m128i Load8(const uint16_t* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// The bits of a value that tell whether it is keyed and its target key. The rules' mask bits are all
// set in their keyed values and lie above the key bits, so that a value is keyed (unless excluded)
// when these bits of it are at least the mask; they stay below the sign bit of a lane.
template <class Rule>
constexpr uint16_t KEY_FIELD = Rule::MASK | Rule::TARGET_KEY_MASK;
template <class Rule>
constexpr bool FIELD_ORDERED =
    Rule::MASK == Rule::VALUE&& Rule::MASK > Rule::TARGET_KEY_MASK&& KEY_FIELD<Rule> < 0x8000;

template <class Rule>
constexpr bool HAS_EXCLUSION = (Rule::EXCLUDED & Rule::MASK) == Rule::VALUE;  // else excluded anyway
// Whether the key fields fit in signed bytes, so that sixteen are looked at in one step.
template <class Rule>
constexpr bool BYTE_FIELD = KEY_FIELD<Rule> < 0x80;

template <class Rule>
__m128i KeyField(__m128i v) {
  return _mm_and_si128(v, Broadcast(KEY_FIELD<Rule>));
}

// A key field in every lane of the width ScanSixteen compares fields in.
template <class Rule>
__m128i WideKeyField(uint16_t field) {
  return BYTE_FIELD<Rule> ? _mm_set1_epi8(static_cast<char>(field)) : Broadcast(field);
}

#endif

}  // namespace keyed_cells_detail

// Rows are looked at in blocks of 64 cells, one bit each; the last block of a row is shorter when
// the row is.
constexpr size_t KEYED_BLOCK_CELLS = 64;

constexpr size_t BlocksOfRow(size_t cells) {
  return (cells + KEYED_BLOCK_CELLS - 1) / KEYED_BLOCK_CELLS;
}

// What a row holds for a rule besides its keyed cells: their count, and whether some of them have a
// target key other than the one asked about.
struct TKeyedRow {
  size_t Count = 0;
  bool OtherTargetKeys = false;
};

namespace keyed_cells_detail {

#if defined(__SSE2__)
// What ScanKeyedRow gathers sixteen cells at a time.
struct TWideScan {
  __m128i KeyField;                               // of the keyed values with the target key asked about
  uint64_t Cells = 0;                             // of the block
  __m128i Counts = _mm_setzero_si128();           // of the block, a byte per lane: at most 4 each
  __m128i RowCounts = _mm_setzero_si128();        // two halves
  __m128i OtherTargetKeys = _mm_setzero_si128();  // bytes of keyed cells with another target key
};

// These two are inlined in every build type: called apart, they keep the scan in memory.
template <class Rule>
[[gnu::always_inline]] inline void ScanSixteen(const uint16_t* cells, size_t at, TWideScan& scan) {
  static_assert(FIELD_ORDERED<Rule>);
  __m128i low = Load8(cells + at), high = Load8(cells + at + 8);
  __m128i fieldLow = KeyField<Rule>(low), fieldHigh = KeyField<Rule>(high);
  __m128i keyed, sameKey;  // a byte per cell
  if constexpr (BYTE_FIELD<Rule>) {
    __m128i fields = _mm_packus_epi16(fieldLow, fieldHigh);
    keyed = _mm_cmpgt_epi8(fields, _mm_set1_epi8(static_cast<char>(Rule::VALUE - 1)));
    sameKey = _mm_cmpeq_epi8(fields, scan.KeyField);
  } else {
    __m128i lowest = Broadcast(Rule::VALUE - 1);
    keyed = _mm_packs_epi16(_mm_cmpgt_epi16(fieldLow, lowest), _mm_cmpgt_epi16(fieldHigh, lowest));
    sameKey =
        _mm_packs_epi16(_mm_cmpeq_epi16(fieldLow, scan.KeyField), _mm_cmpeq_epi16(fieldHigh, scan.KeyField));
  }
  if constexpr (HAS_EXCLUSION<Rule>) {
    __m128i excluded = Broadcast(Rule::EXCLUDED);
    keyed = _mm_andnot_si128(_mm_packs_epi16(_mm_cmpeq_epi16(low, excluded), _mm_cmpeq_epi16(high, excluded)),
                             keyed);
  }
  scan.Cells |= uint64_t{static_cast<uint32_t>(_mm_movemask_epi8(keyed))} << at;
  scan.OtherTargetKeys = _mm_or_si128(scan.OtherTargetKeys, _mm_andnot_si128(sameKey, keyed));
  scan.Counts = _mm_sub_epi8(scan.Counts, keyed);  // each keyed byte is -1
}

// The cells of a block that come in sixteens; returns how many that is.
template <class Rule>
[[gnu::always_inline]] inline size_t ScanSixteens(const uint16_t* cells, size_t count, TWideScan& scan) {
  scan.Cells = 0;
  scan.Counts = _mm_setzero_si128();
  size_t i = 0;
  if (count == KEYED_BLOCK_CELLS) {  // the usual block, unrolled in every build type
    static_assert(KEYED_BLOCK_CELLS == 64);
    ScanSixteen<Rule>(cells, 0, scan);
    ScanSixteen<Rule>(cells, 16, scan);
    ScanSixteen<Rule>(cells, 32, scan);
    ScanSixteen<Rule>(cells, 48, scan);
    i = KEYED_BLOCK_CELLS;
  } else {
    for (; i + 16 <= count; i += 16) ScanSixteen<Rule>(cells, i, scan);
  }
  scan.RowCounts = _mm_add_epi64(scan.RowCounts, _mm_sad_epu8(scan.Counts, _mm_setzero_si128()));
  return i;
}
#endif

}  // namespace keyed_cells_detail

// The keyed cells of cells[0, count), one row, into BlocksOfRow(count) blocks, and whether they all
// have the given target key.
template <class Rule>
TKeyedRow ScanKeyedRow(const uint16_t* cells, size_t count, uint16_t targetKey, uint64_t* blocks) {
  TKeyedRow row;
#if defined(__SSE2__)
  using namespace keyed_cells_detail;
  TWideScan scan{
      WideKeyField<Rule>(static_cast<uint16_t>(Rule::VALUE | targetKey << Rule::TARGET_KEY_SHIFT))};
#endif
  for (size_t start = 0; start < count; start += KEYED_BLOCK_CELLS) {
    const uint16_t* block = cells + start;
    const size_t blockCells = std::min(KEYED_BLOCK_CELLS, count - start);
    uint64_t keyed = 0;
    size_t i = 0;
#if defined(__SSE2__)
    i = ScanSixteens<Rule>(block, blockCells, scan);
    keyed = scan.Cells;
#endif
    for (; i < blockCells; ++i) {
      if (!IsKeyed<Rule>(block[i])) continue;
      keyed |= uint64_t{1} << i;
      ++row.Count;
      row.OtherTargetKeys |= Rule::TargetKey(block[i]) != targetKey;
    }
    *blocks++ = keyed;
  }
#if defined(__SSE2__)
  // A row counts fewer than 2^32 cells.
  row.Count += static_cast<uint32_t>(
      _mm_cvtsi128_si32(_mm_add_epi64(scan.RowCounts, _mm_srli_si128(scan.RowCounts, 8))));
  row.OtherTargetKeys |= _mm_movemask_epi8(scan.OtherTargetKeys) != 0;
#endif
  return row;
}

// Whether a keyed cell of cells[0, count) has the target key.
template <class Rule>
bool HasTargetKey(const uint16_t* cells, size_t count, uint16_t key) {
  size_t i = 0;
#if defined(__SSE2__)
  using namespace keyed_cells_detail;
  const __m128i field = Broadcast(static_cast<uint16_t>(Rule::VALUE | key << Rule::TARGET_KEY_SHIFT));
  __m128i found = _mm_setzero_si128();
  for (; i + 8 <= count; i += 8) {
    const __m128i v = Load8(cells + i);
    __m128i matching = _mm_cmpeq_epi16(KeyField<Rule>(v), field);
    if constexpr (HAS_EXCLUSION<Rule>)
      matching = _mm_andnot_si128(_mm_cmpeq_epi16(v, Broadcast(Rule::EXCLUDED)), matching);
    found = _mm_or_si128(found, matching);
  }
  if (_mm_movemask_epi8(found) != 0) return true;
#endif
  for (; i < count; ++i) {
    if (IsKeyed<Rule>(cells[i]) && Rule::TargetKey(cells[i]) == key) return true;
  }
  return false;
}

// Whether a keyed cell of cells[0, count) has one of the target keys, one bit each: looked for key by
// key, as few are still looked for once the first rows are behind.
template <class Rule>
bool HasTargetKeyAmong(const uint16_t* cells, size_t count, uint32_t keys) {
  for (uint16_t key = 0; key < Rule::KEYS; ++key) {
    if ((keys >> key & 1) && HasTargetKey<Rule>(cells, count, key)) return true;
  }
  return false;
}

// A set of source keys, to pick out the cells that have them.
template <class Rule>
class TSourceKeySet {
 public:
  explicit TSourceKeySet(uint32_t keys) : fKeys(keys) {
#if defined(__SSE2__)
    static_assert(Rule::SOURCE_KEY_MASK < 0x80);  // source keys fit in bytes
    for (uint16_t key = 0; key < Rule::KEYS; ++key) {
      if (keys >> key & 1) fWanted[fCount++] = _mm_set1_epi8(static_cast<char>(key));
    }
#endif
  }

  // The cells of a block, cells[0, count) with count at most 64, whose source key is in the set, one
  // bit each, keyed or not.
  uint64_t CellsAmong(const uint16_t* cells, size_t count) const {
    uint64_t matching = 0;
    size_t i = 0;
#if defined(__SSE2__)
    using namespace keyed_cells_detail;
    const __m128i keyMask = Broadcast(Rule::SOURCE_KEY_MASK);
    for (; i + 16 <= count; i += 16) {
      const __m128i sourceKeys = _mm_packus_epi16(_mm_and_si128(Load8(cells + i), keyMask),
                                                  _mm_and_si128(Load8(cells + i + 8), keyMask));
      __m128i found = _mm_setzero_si128();
      for (size_t k = 0; k < fCount; ++k) found = _mm_or_si128(found, _mm_cmpeq_epi8(sourceKeys, fWanted[k]));
      matching |= uint64_t{static_cast<uint32_t>(_mm_movemask_epi8(found))} << i;
    }
#endif
    for (; i < count; ++i) matching |= uint64_t{fKeys >> Rule::SourceKey(cells[i]) & 1} << i;
    return matching;
  }

 private:
  uint32_t fKeys;
#if defined(__SSE2__)
  __m128i fWanted[Rule::KEYS];
  size_t fCount = 0;
#endif
};

// The bits set in blocks[0, count).
inline size_t CountBits(const uint64_t* blocks, size_t count) {
  size_t bits = 0, i = 0;
#if defined(__SSE2__)
  // Two blocks at a time, as the processor may have no instruction that counts bits.
  using namespace keyed_cells_detail;
  __m128i sums = _mm_setzero_si128();
  for (; i + 2 <= count; i += 2) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks + i));
    v = _mm_sub_epi8(v, _mm_and_si128(_mm_srli_epi64(v, 1), _mm_set1_epi8(0x55)));
    v = _mm_add_epi8(_mm_and_si128(v, _mm_set1_epi8(0x33)),
                     _mm_and_si128(_mm_srli_epi64(v, 2), _mm_set1_epi8(0x33)));
    v = _mm_and_si128(_mm_add_epi8(v, _mm_srli_epi64(v, 4)), _mm_set1_epi8(0x0F));
    sums = _mm_add_epi64(sums, _mm_sad_epu8(v, _mm_setzero_si128()));
  }
  alignas(16) uint64_t halves[2];
  _mm_store_si128(reinterpret_cast<__m128i*>(halves), sums);
  bits = static_cast<size_t>(halves[0] + halves[1]);
#endif
  for (; i < count; ++i) bits += static_cast<size_t>(std::popcount(blocks[i]));
  return bits;
}

}  // namespace zentrova
