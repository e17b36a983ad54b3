#include "tiles/tile_attributes.hpp"

#include <gtest/gtest.h>

#include "streams/memory_stream.hpp"
#include "support/temp_dir.hpp"
#include "support/written_bytes.hpp"

namespace zentrova {
namespace {

using Bytes = std::vector<uint8_t>;
using Table = TVorticonTileAttributes::Table;

std::shared_ptr<TMemoryStream> BytesStream(Bytes bytes) {
  return std::make_shared<TMemoryStream>(std::make_shared<Bytes>(std::move(bytes)));
}

// The low byte goes first whatever the byte order of the host, so 0x8001 becomes the bytes 01 80.
Bytes Words(const std::vector<uint16_t>& words) {
  Bytes bytes;
  for (uint16_t w : words) {
    bytes.push_back(static_cast<uint8_t>(w));
    bytes.push_back(static_cast<uint8_t>(w >> 8));
  }
  return bytes;
}

// Two tiles: numframes, behavior, block_down, block_left, block_up, block_right, two words each.
const Bytes kTwoTiles = Words({1, 1, 0x8001, 0xFFFF, 3, 4, 5, 6, 7, 8, 9, 0x1234});

TEST(TileAttributes, ReadsTheSixTablesInOrder) {
  auto attributes = TVorticonTileAttributes::ReadAttributes(BytesStream(kTwoTiles), 2);
  ASSERT_NE(attributes, nullptr);
  EXPECT_EQ(attributes->numframes, (Table{1, 1}));
  EXPECT_TRUE(attributes->anims.empty());
  struct Case {
    int32_t tile;
    int32_t behavior;
    uint16_t down, left, up, right;
  };
  // The words lie table by table, not tile by tile: tile 1 takes the second word of each pair, so
  // its right edge is the twelfth word, 0x1234. As a signed 16-bit number 0x8001 is 32769 - 65536
  // = -32767.
  const Case cases[] = {
      {0, -32767, 3, 5, 7, 9},     // behaviour 0x8001 is signed
      {1, -1, 4, 6, 8, 0x1234},    //
      {-1, 0, 0, 0, 0, 0},         // outside the tables: 0, never a failure
      {2, 0, 0, 0, 0, 0},          // numtiles itself is outside
      {INT32_MIN, 0, 0, 0, 0, 0},  //
  };
  for (const Case& c : cases) {
    EXPECT_EQ(attributes->GetBehavior(c.tile), c.behavior) << c.tile;
    EXPECT_EQ(attributes->BlocksDown(c.tile), c.down) << c.tile;
    EXPECT_EQ(attributes->BlocksLeft(c.tile), c.left) << c.tile;
    EXPECT_EQ(attributes->BlocksUp(c.tile), c.up) << c.tile;
    EXPECT_EQ(attributes->BlocksRight(c.tile), c.right) << c.tile;
  }
}

TEST(TileAttributes, WrittenBackGiveTheFileBytesAndShortTablesAreFilled) {
  auto attributes = TVorticonTileAttributes::ReadAttributes(BytesStream(kTwoTiles), 2);
  ASSERT_NE(attributes, nullptr);
  auto written = [&] {
    return testing::WrittenBytes([&](TStream& out) { WriteTileAttributes(*attributes, out); });
  };
  EXPECT_EQ(written(), kTwoTiles);

  attributes->block_right = {0x4321};  // one word short of numtiles
  attributes->numtiles = 3;            // and a tile more than every table holds
  EXPECT_EQ(written(), Words({1, 1, 0, 0x8001, 0xFFFF, 0, 3, 4, 0, 5, 6, 0, 7, 8, 0, 0x4321, 0, 0}));
}

TEST(TileAttributes, ReadFailures) {
  testing::TempDir dir;
  EXPECT_EQ(TVorticonTileAttributes::ReadAttributes(dir.File("TILEINFO.CK1"), 2), nullptr);
  // 23 of the 24 bytes remain, so the last word of block_right lacks its high byte. A short stream
  // throws, while a file that does not exist gives null.
  Bytes shortTable(kTwoTiles.begin(), kTwoTiles.end() - 1);
  EXPECT_THROW(TVorticonTileAttributes::ReadAttributes(BytesStream(shortTable), 2), StreamReadError);
  // A count far beyond the data fails on the read, not by trusting the count.
  EXPECT_THROW(TVorticonTileAttributes::ReadAttributes(BytesStream(kTwoTiles), 65535), StreamReadError);
}

// numtiles and numframes have to agree, so both are set from one table. maxanims keeps its
// default, for which the tests below expect four frames.
std::shared_ptr<TVorticonTileAttributes> WithFrames(const Table& numframes) {
  auto attributes = std::make_shared<TVorticonTileAttributes>();
  attributes->numtiles = static_cast<uint16_t>(numframes.size());
  attributes->numframes = numframes;
  return attributes;
}

TEST(TileAttributes, GeneratedAnimationFrames) {
  struct Case {
    const char* name;
    Table numframes;
    std::vector<Table> frames;  // the expected anims
  };
  // In frame f the tile at position p of a group of n shows start + (p + f) % n. Tile 5 is at
  // position 2 of the group starting at 3, so in frame 2 it shows 3 + 4 % 4 = 3.
  const Case cases[] = {
      {"groups of 1, 2 and 4",
       {1, 2, 2, 4, 4, 4, 4},
       {{0, 1, 2, 3, 4, 5, 6}, {0, 2, 1, 4, 5, 6, 3}, {0, 1, 2, 5, 6, 3, 4}, {0, 2, 1, 6, 3, 4, 5}}},
      // Only the first entry of a group counts.
      {"later entries of a group are ignored", {2, 9}, {{0, 1}, {1, 0}, {0, 1}, {1, 0}}},
      // A group of 4 starting at the second last tile has no room: its tiles stay still.
      {"last group cut off", {1, 4, 1}, {{0, 1, 2}, {0, 1, 2}, {0, 1, 2}, {0, 1, 2}}},
      {"no tiles", {}, {{}, {}, {}, {}}},
  };
  for (const Case& c : cases) {
    auto attributes = WithFrames(c.numframes);
    attributes->GenerateAnims();
    EXPECT_EQ(attributes->anims, c.frames) << c.name;
  }
}

TEST(TileAttributes, UnsupportedFrameCountNamesTheTile) {
  Table numframes(12, 1);
  numframes[10] = 3;
  struct Case {
    Table numframes;
    const char* error;
  };
  // A count of 0 is refused like 3; it does not mean a still tile.
  const Case cases[] = {
      {numframes, "unsupported number of tile animation frames for tile number 10: 3"},
      {{1, 0}, "unsupported number of tile animation frames for tile number 1: 0"},
  };
  for (const Case& c : cases) {
    try {
      WithFrames(c.numframes)->GenerateAnims();
      ADD_FAILURE() << "no error for " << c.error;
    } catch (const TileAnimationError& e) {
      EXPECT_STREQ(e.what(), c.error);
    }
  }
}

TEST(TileAttributes, GetAnimFollowsTheCounter) {
  auto four = WithFrames({4, 4, 4, 4});
  four->GenerateAnims();
  auto eight = WithFrames({4, 4, 4, 4});
  eight->maxanims = 8;
  eight->GenerateAnims();
  struct Case {
    int32_t counter;
    uint16_t withFour;   // tile 0 shows frame counter / 2
    uint16_t withEight;  // one frame per step; frames 4-7 repeat the group
  };
  // A negative counter wraps round: -1 gives the same frames as 7.
  const Case cases[] = {{0, 0, 0}, {1, 0, 1}, {2, 1, 2}, {3, 1, 3}, {4, 2, 0},
                        {5, 2, 1}, {6, 3, 2}, {7, 3, 3}, {8, 0, 0}, {-1, 3, 3}};
  for (const Case& c : cases) {
    EXPECT_EQ(four->GetAnim(0, c.counter), c.withFour) << c.counter;
    EXPECT_EQ(eight->GetAnim(0, c.counter), c.withEight) << c.counter;
  }
  EXPECT_EQ(four->GetAnim(4, 2), 0) << "tile outside the table";
  EXPECT_EQ(four->GetAnim(-1, 2), 0);
  // Before any table exists, and with fewer frames than maxanims claims.
  EXPECT_EQ(WithFrames({1, 1})->GetAnim(1, 3), 0);
  // The four tables made earlier stay as they are, so counter 7 now asks for frame 7 when the last
  // one is frame 3.
  four->maxanims = 8;
  EXPECT_EQ(four->GetAnim(1, 7), 0);
}

TEST(TileAttributes, ReadAnimsShiftsTheWordsOrFallsBackToStillFrames) {
  auto attributes = WithFrames({1, 1});
  // Four frames of two words; 0x0040 >> 5 is tile 2.
  attributes->ReadAnims(BytesStream(Words({0x0040, 0x0020, 0x0000, 0x001F, 0xFFFF, 0x0060, 0x0020, 0x0020})));
  EXPECT_EQ(attributes->anims, (std::vector<Table>{{2, 1}, {0, 0}, {0x7FF, 3}, {1, 1}}));

  testing::TempDir dir;
  attributes->maxanims = 8;
  // The still frames replace the tables read before, and their number follows maxanims.
  attributes->ReadAnims(dir.File("missing"));
  EXPECT_EQ(attributes->anims, std::vector<Table>(8, Table{0, 1}));

  // Eight frames of two tiles need 16 words; three are too few, and a stream that ends early does
  // not fall back to still frames.
  EXPECT_THROW(attributes->ReadAnims(BytesStream(Words({1, 2, 3}))), StreamReadError);
}

}  // namespace
}  // namespace zentrova
