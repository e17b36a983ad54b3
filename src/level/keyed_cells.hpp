// The cells of plane 1 that take part in marker-pair and bit-pattern links, looked at up to 64 at a
// time. Levels can be mostly such cells, spread at random, so the tests run sixteen cells at once
// where the processor allows it; the plain loops finish what is left and serve everywhere else.
#pragma once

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

// All ones in the lanes of the keyed cells.
template <class Rule>
__m128i KeyedLanes(__m128i v) {
  __m128i matching = _mm_cmpeq_epi16(_mm_and_si128(v, Broadcast(Rule::MASK)), Broadcast(Rule::VALUE));
  return _mm_andnot_si128(_mm_cmpeq_epi16(v, Broadcast(Rule::EXCLUDED)), matching);
}

// 2^(2^B) in the lanes whose key has bit B set, else 1.
template <int B>
__m128i KeyBitFactor(__m128i key) {
  __m128i bit = _mm_and_si128(_mm_srli_epi16(key, B), Broadcast(1));
  return _mm_add_epi16(Broadcast(1), _mm_mullo_epi16(bit, Broadcast((1 << (1 << B)) - 1)));
}

// 1 << target key in every lane, as the product of the key's bit factors: the processor has no
// per-lane shifts.
template <class Rule>
__m128i TargetKeyBits(__m128i v) {
  static_assert(Rule::KEY_BITS == 2 || Rule::KEY_BITS == 4);
  __m128i key = _mm_srli_epi16(v, Rule::TARGET_KEY_SHIFT);
  __m128i low = _mm_mullo_epi16(KeyBitFactor<0>(key), KeyBitFactor<1>(key));
  if constexpr (Rule::KEY_BITS == 2) {
    return low;
  } else {
    return _mm_mullo_epi16(low, _mm_mullo_epi16(KeyBitFactor<2>(key), KeyBitFactor<3>(key)));
  }
}

inline uint16_t OrOfLanes(__m128i v) {
  v = _mm_or_si128(v, _mm_srli_si128(v, 8));
  v = _mm_or_si128(v, _mm_srli_si128(v, 4));
  v = _mm_or_si128(v, _mm_srli_si128(v, 2));
  return static_cast<uint16_t>(_mm_cvtsi128_si32(v));
}

inline uint32_t SumOfLanes(__m128i v) {
  __m128i pairs = _mm_madd_epi16(v, Broadcast(1));
  pairs = _mm_add_epi32(pairs, _mm_srli_si128(pairs, 8));
  pairs = _mm_add_epi32(pairs, _mm_srli_si128(pairs, 4));
  return static_cast<uint32_t>(_mm_cvtsi128_si32(pairs));
}
#endif

}  // namespace keyed_cells_detail

// What a block of up to 64 cells holds for a rule: its keyed cells, one bit each, their count, and
// the bits set in any and in all of their values, which tell whether they share a key.
struct TKeyedBlock {
  uint64_t Cells = 0;
  uint32_t Count = 0;  // of Cells' bits, which the processor might not count in one step
  uint16_t AnyBits = 0;
  uint16_t AllBits = 0xFFFF;
};

template <class Rule>
TKeyedBlock ScanKeyedBlock(const uint16_t* cells, size_t count) {
  TKeyedBlock block;
  size_t i = 0;
#if defined(__SSE2__)
  using namespace keyed_cells_detail;
  // The bits set in any keyed value, and those clear in any.
  __m128i set = _mm_setzero_si128(), clear = _mm_setzero_si128(), counts = _mm_setzero_si128();
  for (; i + 16 <= count; i += 16) {
    __m128i low = Load8(cells + i), high = Load8(cells + i + 8);
    __m128i keyedLow = KeyedLanes<Rule>(low), keyedHigh = KeyedLanes<Rule>(high);
    auto sixteen = static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(keyedLow, keyedHigh)));
    block.Cells |= uint64_t{sixteen} << i;
    counts = _mm_sub_epi16(counts, _mm_add_epi16(keyedLow, keyedHigh));  // each keyed lane is -1
    set = _mm_or_si128(set, _mm_or_si128(_mm_and_si128(keyedLow, low), _mm_and_si128(keyedHigh, high)));
    clear =
        _mm_or_si128(clear, _mm_or_si128(_mm_andnot_si128(low, keyedLow), _mm_andnot_si128(high, keyedHigh)));
  }
  block.Count = SumOfLanes(counts);
  block.AnyBits = OrOfLanes(set);
  block.AllBits = static_cast<uint16_t>(~OrOfLanes(clear));
#endif
  for (; i < count; ++i) {
    if (!IsKeyed<Rule>(cells[i])) continue;
    block.Cells |= uint64_t{1} << i;
    ++block.Count;
    block.AnyBits |= cells[i];
    block.AllBits &= cells[i];
  }
  return block;
}

// One bit per target key among the keyed cells of cells[0, count), for blocks whose keys differ.
template <class Rule>
uint32_t TargetKeysAmong(const uint16_t* cells, size_t count) {
  uint32_t keys = 0;
  size_t i = 0;
#if defined(__SSE2__)
  using namespace keyed_cells_detail;
  __m128i found = _mm_setzero_si128();
  for (; i + 8 <= count; i += 8) {
    __m128i v = Load8(cells + i);
    found = _mm_or_si128(found, _mm_and_si128(KeyedLanes<Rule>(v), TargetKeyBits<Rule>(v)));
  }
  keys = OrOfLanes(found);
#endif
  for (; i < count; ++i) keys |= uint32_t{IsKeyed<Rule>(cells[i])} << Rule::TargetKey(cells[i]);
  return keys;
}

// The source (target) key every keyed cell of the block has, or -1 when they differ or there are none.
template <class Rule>
int SharedSourceKey(const TKeyedBlock& block) {
  if (block.Count == 0 || ((block.AnyBits ^ block.AllBits) & Rule::SOURCE_KEY_MASK) != 0) return -1;
  return Rule::SourceKey(block.AnyBits);
}
template <class Rule>
int SharedTargetKey(const TKeyedBlock& block) {
  if (block.Count == 0 || ((block.AnyBits ^ block.AllBits) & Rule::TARGET_KEY_MASK) != 0) return -1;
  return Rule::TargetKey(block.AnyBits);
}

}  // namespace zentrova
