/*
 * Checks the search for values in a level's planes: text is parsed into an inclusive range,
 * FindCells lists the cells whose value lies in it, and CountValues tallies a whole plane. The
 * expected results come from one small level that the tests build afresh with Level(), because
 * some of them then lengthen or shorten its planes. Cells follow the level's size, not the stored
 * word count, so surplus words are ignored and missing ones read as zero.
 */
#include "level/cell_search.hpp"

#include <gtest/gtest.h>

#include <map>

#include "support/headless_view.hpp"

namespace zentrova {
namespace {

TEST(CellSearch, RangesAsAPersonWritesThem) {
  struct Case {
    const char* text;
    std::optional<TValueRange> range;
  };
  // Each bound carries its own base, so $20-47 runs from 32 to 47. Equal bounds are valid, while
  // reversed bounds or a value above 65535 give no range.
  const Case cases[] = {
      {"143", TValueRange{143, 143}},
      {"$8F", TValueRange{0x8F, 0x8F}},
      {"10-20", TValueRange{10, 20}},
      {"0x20-0x2F", TValueRange{0x20, 0x2F}},
      {"$20-47", TValueRange{0x20, 47}},
      {"0-65535", TValueRange{0, 65535}},
      {"7-7", TValueRange{7, 7}},
      {"20-10", std::nullopt},
      {"-5", std::nullopt},
      {"5-", std::nullopt},
      {"5--6", std::nullopt},
      {"65536", std::nullopt},
      {"", std::nullopt},
      {"tile", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseValueRange(c.text), c.range) << c.text;
  EXPECT_EQ(RangeText({143, 143}), "143");
  EXPECT_EQ(RangeText({32, 47}), "32-47");
  EXPECT_EQ(RangeText({32, 47}, true), "0x0020-0x002F");
}

// 4 x 3:  tiles 1 2 3 4 / 5 1 1 9 / 0 0 2 1   info 0 0 7 0 / 0 0x20 0 0 / 0x2F 0 0 7
MapPtr Level() {
  return testing::MakeLevel(4, 3, {1, 2, 3, 4, 5, 1, 1, 9, 0, 0, 2, 1},
                            {0, 0, 7, 0, 0, 0x20, 0, 0, 0x2F, 0, 0, 7});
}

TEST(CellSearch, CellsInRowOrder) {
  struct Case {
    const char* name;
    int plane;
    TValueRange range;
    std::vector<TCellMatch> cells;
  };
  // Matches are x, y, value: with rows of 4, the 5 at index 4 is cell (0, 1).
  const Case cases[] = {
      {"one tile", TILE_PLANE, {1, 1}, {{0, 0, 1}, {1, 1, 1}, {2, 1, 1}, {3, 2, 1}}},
      {"a range of tiles", TILE_PLANE, {3, 5}, {{2, 0, 3}, {3, 0, 4}, {0, 1, 5}}},
      {"a tile used nowhere", TILE_PLANE, {6, 8}, {}},
      {"an info value", INFO_PLANE, {7, 7}, {{2, 0, 7}, {3, 2, 7}}},
      {"a range of info values", INFO_PLANE, {0x20, 0x2F}, {{1, 1, 0x20}, {0, 2, 0x2F}}},
      {"a plane the level does not have", 2, {0, 65535}, {}},
      {"no plane at all", -1, {0, 65535}, {}},
  };
  MapPtr map = Level();
  for (const Case& c : cases) EXPECT_EQ(FindCells(*map, c.plane, c.range), c.cells) << c.name;
}

TEST(CellSearch, WordsBeyondTheCellsAreNoCellsAndMissingCellsReadZero) {
  MapPtr map = Level();
  map->Planes[0].push_back(1);  // stored after the last cell, as planes rounded up to 16 bytes are
  EXPECT_EQ(FindCells(*map, TILE_PLANE, {9, 9}), (std::vector<TCellMatch>{{3, 1, 9}}));
  EXPECT_EQ(FindCells(*map, TILE_PLANE, {1, 1}).size(), 4u);
  // A plane cut short after its sixth cell by a damaged file.
  map->Planes[1].resize(6);
  EXPECT_EQ(FindCells(*map, INFO_PLANE, {7, 7}), (std::vector<TCellMatch>{{2, 0, 7}}));
  // The six stored words hold four zeros, and the six cells without a word add six more.
  EXPECT_EQ(FindCells(*map, INFO_PLANE, {0, 0}).size(), 4u + 6u);
  // Planes still holds its second entry, so PlaneCount alone must rule it out.
  map->PlaneCount = 1;
  EXPECT_TRUE(FindCells(*map, INFO_PLANE, {0, 0}).empty()) << "a level of one plane has no info values";
}

TEST(CellSearch, CountsOfEveryValueOfAPlane) {
  MapPtr map = Level();
  map->Planes[0].push_back(9);  // no cell
  std::vector<uint32_t> tiles = CountValues(*map, TILE_PLANE);
  ASSERT_EQ(tiles.size(), 65536u);
  const std::map<uint16_t, uint32_t> used{{0, 2}, {1, 4}, {2, 2}, {3, 1}, {4, 1}, {5, 1}, {9, 1}};
  // A 16-bit v would wrap to 0 before reaching 65536, and the loop would never end.
  for (uint32_t v = 0; v < tiles.size(); ++v) {
    auto it = used.find(static_cast<uint16_t>(v));
    EXPECT_EQ(tiles[v], it == used.end() ? 0u : it->second) << v;
  }
  map->Planes[1].resize(3);  // cut short: the other nine cells read 0
  std::vector<uint32_t> info = CountValues(*map, INFO_PLANE);
  // The stored words left are 0 0 7; the 0x20 at index 5 is gone.
  EXPECT_EQ(info[0], 2u + 9u);
  EXPECT_EQ(info[7], 1u);
  EXPECT_EQ(info[0x20], 0u);
  EXPECT_TRUE(CountValues(*map, 2).empty());
}

}  // namespace
}  // namespace zentrova
