/*
 * Compares the block scan for keyed cells with a plain loop that asks the rule about one cell at a
 * time. One template fills a buffer with random cells and runs the comparison for both the marker
 * and the pattern rule; a last test pins the rules themselves to fixed values, since the
 * comparison trusts them.
 */
#include "level/keyed_cells.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <set>
#include <vector>

namespace zentrova {
namespace {

uint16_t KeyedValue(std::mt19937& random, uint16_t bits) {
  return static_cast<uint16_t>(bits | (random() & 0xFF));
}

// Every length of block from 0 to 64 cells, starting at every offset of a 16-cell group, against the
// rule applied to one cell at a time. Every third round the keyed cells share their keys, every third
// they differ only in their target keys.
template <class Rule>
void ExpectBlocksMatchTheRule() {
  std::mt19937 random(11);
  // The last start is 15 and the longest block 64, so reads end within these 80 cells.
  std::vector<uint16_t> cells(64 + 16);
  for (int round = 0; round < 300; ++round) {
    // With the target key bits cleared, OR-ing random ones in below changes nothing but the target
    // key.
    const auto sharedBits = static_cast<uint16_t>(KeyedValue(random, Rule::VALUE) & ~Rule::TARGET_KEY_MASK);
    for (uint16_t& v : cells) {
      switch (random() % 4) {
        case 0:
          if (round % 3 == 0) {
            v = KeyedValue(random, Rule::VALUE);
          } else {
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
    for (size_t count = 0; count <= 64; ++count) {
      // 300 rounds take the start through all 16 offsets.
      const size_t start = static_cast<size_t>(round) % 16;
      SCOPED_TRACE(::testing::Message() << "round " << round << ", " << count << " cells from " << start);
      uint64_t keyed = 0;
      uint32_t targetKeyBits = 0;
      // Sets drop duplicates, so size 1 means one shared key; no keyed cells or several different
      // keys both expect -1.
      std::set<int> sourceKeys, targetKeys;
      for (size_t i = 0; i < count; ++i) {
        if (!IsKeyed<Rule>(cells[start + i])) continue;
        keyed |= uint64_t{1} << i;
        sourceKeys.insert(Rule::SourceKey(cells[start + i]));
        targetKeys.insert(Rule::TargetKey(cells[start + i]));
        targetKeyBits |= 1u << Rule::TargetKey(cells[start + i]);
      }
      TKeyedBlock block = ScanKeyedBlock<Rule>(cells.data() + start, count);
      ASSERT_EQ(block.Cells, keyed);
      ASSERT_EQ(block.Count, static_cast<uint32_t>(std::popcount(keyed)));
      ASSERT_EQ(SharedSourceKey<Rule>(block), sourceKeys.size() == 1 ? *sourceKeys.begin() : -1);
      ASSERT_EQ(SharedTargetKey<Rule>(block), targetKeys.size() == 1 ? *targetKeys.begin() : -1);
      ASSERT_EQ(TargetKeysAmong<Rule>(cells.data() + start, count), targetKeyBits);
    }
  }
}

TEST(ScanKeyedBlock, MarkersMatchTheRuleCellByCell) {
  ExpectBlocksMatchTheRule<TMarkerRule>();
}

TEST(ScanKeyedBlock, PatternsMatchTheRuleCellByCell) {
  ExpectBlocksMatchTheRule<TPatternRule>();
}

TEST(ScanKeyedBlock, RulesAsWritten) {
  EXPECT_TRUE(IsKeyed<TMarkerRule>(0xF00));
  EXPECT_TRUE(IsKeyed<TMarkerRule>(0xFFFF));
  EXPECT_FALSE(IsKeyed<TMarkerRule>(0xE00));
  EXPECT_EQ(TMarkerRule::SourceKey(0xF3A), 0xA);
  EXPECT_EQ(TMarkerRule::TargetKey(0xF3A), 0x3);
  EXPECT_TRUE(IsKeyed<TPatternRule>(0x20));
  // The exclusion looks at the whole value: 0xFF is not keyed, yet 0x1FF, with the same low byte,
  // is.
  EXPECT_FALSE(IsKeyed<TPatternRule>(0xFF));
  EXPECT_TRUE(IsKeyed<TPatternRule>(0x1FF));
  EXPECT_FALSE(IsKeyed<TPatternRule>(0x1F));
  // 0x2E ends in the bits 11 10: target key 3, source key 2.
  EXPECT_EQ(TPatternRule::SourceKey(0x2E), 2);
  EXPECT_EQ(TPatternRule::TargetKey(0x2E), 3);
}

}  // namespace
}  // namespace zentrova
