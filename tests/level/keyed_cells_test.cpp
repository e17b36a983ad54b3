/*
 * Compares the scans of whole rows for keyed cells with a plain loop that applies the rule to one
 * cell at a time. One template does this for both rules on seeded random rows, checking the bit
 * blocks, the count and the target keys, then asks about whole sets of keys. Fixed values pin down
 * the rules themselves, since the comparison relies on them for its expected results.
 */
#include "level/keyed_cells.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <vector>

namespace zentrova {
namespace {

uint16_t KeyedValue(std::mt19937& random, uint16_t bits) {
  return static_cast<uint16_t>(bits | (random() & 0xFF));
}

// Every length of row from 0 to 200 cells (up to three full blocks and a short one), starting at
// every offset of a 16-cell group, against the rule applied to one cell at a time. Every third round
// the keyed cells share their keys, every third they differ only in their target keys; every other
// round the row is asked about their shared target key, the others about any.
template <class Rule>
void ExpectRowsMatchTheRule() {
  constexpr size_t LONGEST = 200;
  std::mt19937 random(11);
  // The last start is 15, so the longest row ends at 15 + 200 = 215, inside the 216 cells.
  std::vector<uint16_t> cells(LONGEST + 16);
  for (int round = 0; round < 200; ++round) {
    const auto sharedBits = static_cast<uint16_t>(KeyedValue(random, Rule::VALUE) & ~Rule::TARGET_KEY_MASK);
    for (uint16_t& v : cells) {
      switch (random() % 4) {
        case 0:
          if (round % 3 == 0) {
            v = KeyedValue(random, Rule::VALUE);
          } else {
            // Rounds 1, 4, 7 and so on repeat sharedBits unchanged; rounds 2, 5, 8 add random
            // target key bits to it.
            v = static_cast<uint16_t>(sharedBits | (round % 3 == 2 ? random() & Rule::TARGET_KEY_MASK : 0));
          }
          break;
        case 1:
          v = static_cast<uint16_t>(random());
          break;
        case 2:
          v = Rule::EXCLUDED;
          break;
        default:
          v = 0;
          break;
      }
    }
    const auto targetKey =
        static_cast<uint16_t>(round % 2 ? Rule::TargetKey(sharedBits) : random() % Rule::KEYS);
    const size_t start = static_cast<size_t>(round) % 16;
    for (size_t count = 0; count <= LONGEST; ++count) {
      SCOPED_TRACE(::testing::Message() << "round " << round << ", " << count << " cells from " << start);
      std::vector<uint64_t> keyed(BlocksOfRow(count));
      uint32_t targetKeyBits = 0;
      bool otherTargetKeys = false;
      for (size_t i = 0; i < count; ++i) {
        const uint16_t v = cells[start + i];
        if (!IsKeyed<Rule>(v)) continue;
        // Cell 70 becomes bit 6 of block 1.
        keyed[i / 64] |= uint64_t{1} << i % 64;
        otherTargetKeys |= Rule::TargetKey(v) != targetKey;
        targetKeyBits |= 1u << Rule::TargetKey(v);
      }
      // The filler also exposes a block the scan fails to write, which zeros would hide in a row
      // without keyed cells.
      std::vector<uint64_t> blocks(keyed.size() + 1, 0x5A5A);  // one more, which stays as it is
      const TKeyedRow row = ScanKeyedRow<Rule>(cells.data() + start, count, targetKey, blocks.data());
      ASSERT_EQ(blocks.back(), 0x5A5Au);
      blocks.pop_back();
      ASSERT_EQ(blocks, keyed);
      size_t keyedCount = 0;
      for (uint64_t block : keyed) keyedCount += static_cast<size_t>(std::popcount(block));
      ASSERT_EQ(row.Count, keyedCount);
      ASSERT_EQ(row.OtherTargetKeys, otherTargetKeys);
      // The target keys found in the row, the rule's remaining keys, and the asked key alone. The
      // first set must hit unless no cell is keyed, and the second must miss.
      for (uint32_t keys : {targetKeyBits, ~targetKeyBits & ((1u << Rule::KEYS) - 1), 1u << targetKey}) {
        ASSERT_EQ(HasTargetKeyAmong<Rule>(cells.data() + start, count, keys), (keys & targetKeyBits) != 0)
            << keys;
        // The answer below holds one bit per cell in 64 bits, so longer rows are left out. Source
        // keys are read from every cell, keyed or not.
        if (count > 64) continue;
        uint64_t withSourceKey = 0;
        for (size_t i = 0; i < count; ++i)
          withSourceKey |= uint64_t{keys >> Rule::SourceKey(cells[start + i]) & 1} << i;
        ASSERT_EQ(TSourceKeySet<Rule>(keys).CellsAmong(cells.data() + start, count), withSourceKey) << keys;
      }
    }
  }
}

TEST(ScanKeyedRow, MarkersMatchTheRuleCellByCell) {
  ExpectRowsMatchTheRule<TMarkerRule>();
}

TEST(ScanKeyedRow, PatternsMatchTheRuleCellByCell) {
  ExpectRowsMatchTheRule<TPatternRule>();
}

TEST(CountBits, CountsEveryBlockTwoAtATimeAndTheLastAlone) {
  const std::vector<uint64_t> blocks = {0, ~uint64_t{0}, uint64_t{1} << 63, 0x5555555555555555, 0xF0, 1};
  // Odd counts leave the last block without a partner: three blocks give 0 + 64 + 1 = 65.
  for (size_t count = 0; count <= blocks.size(); ++count) {
    size_t expected = 0;
    for (size_t i = 0; i < count; ++i) expected += static_cast<size_t>(std::popcount(blocks[i]));
    EXPECT_EQ(CountBits(blocks.data(), count), expected) << count;
  }
}

TEST(ScanKeyedRow, RulesAsWritten) {
  EXPECT_TRUE(IsKeyed<TMarkerRule>(0xF00));
  EXPECT_TRUE(IsKeyed<TMarkerRule>(0xFFFF));
  EXPECT_FALSE(IsKeyed<TMarkerRule>(0xE00));
  EXPECT_EQ(TMarkerRule::SourceKey(0xF3A), 0xA);
  EXPECT_EQ(TMarkerRule::TargetKey(0xF3A), 0x3);
  EXPECT_TRUE(IsKeyed<TPatternRule>(0x20));
  // The exclusion is of the whole value: 0x1FF has the same low byte and is keyed.
  EXPECT_FALSE(IsKeyed<TPatternRule>(0xFF));
  EXPECT_TRUE(IsKeyed<TPatternRule>(0x1FF));
  EXPECT_FALSE(IsKeyed<TPatternRule>(0x1F));
  // 0x2E is 10 11 10 in binary: the lowest pair of bits gives 2, the next gives 3.
  EXPECT_EQ(TPatternRule::SourceKey(0x2E), 2);
  EXPECT_EQ(TPatternRule::TargetKey(0x2E), 3);
}

}  // namespace
}  // namespace zentrova
