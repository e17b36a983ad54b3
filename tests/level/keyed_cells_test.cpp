#include "level/keyed_cells.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <vector>

namespace zentrova {
namespace {

// Every length of block from 0 to 64 cells, each starting at every offset of a 16-cell group, against
// the rule applied to one cell at a time. Values are drawn so that every key is a source and a target.
template <class Rule>
void ExpectBlocksMatchTheRule() {
  std::mt19937 random(11);
  std::vector<uint16_t> cells(64 + 16);
  for (int round = 0; round < 200; ++round) {
    for (uint16_t& v : cells) {
      switch (random() % 4) {
        case 0:
          v = static_cast<uint16_t>(Rule::VALUE | (random() & 0xFF));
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
      const size_t start = static_cast<size_t>(round) % 16;
      TKeyedBlock expected;
      for (size_t i = 0; i < count; ++i) {
        if (!IsKeyed<Rule>(cells[start + i])) continue;
        expected.Cells |= uint64_t{1} << i;
        expected.TargetKeys |= 1u << Rule::TargetKey(cells[start + i]);
      }
      TKeyedBlock block = ScanKeyedBlock<Rule>(cells.data() + start, count);
      ASSERT_EQ(block.Cells, expected.Cells) << count << " cells from " << start;
      ASSERT_EQ(block.TargetKeys, expected.TargetKeys) << count << " cells from " << start;
      ASSERT_EQ(block.Count, static_cast<uint32_t>(std::popcount(expected.Cells))) << count;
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
  EXPECT_FALSE(IsKeyed<TPatternRule>(0xFF));
  EXPECT_TRUE(IsKeyed<TPatternRule>(0x1FF));
  EXPECT_FALSE(IsKeyed<TPatternRule>(0x1F));
  EXPECT_EQ(TPatternRule::SourceKey(0x2E), 2);
  EXPECT_EQ(TPatternRule::TargetKey(0x2E), 3);
}

}  // namespace
}  // namespace zentrova
