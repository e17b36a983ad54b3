/*
 * Covers reading the offset table of a graphics archive and saving and loading the record of tile
 * counts and starts. Tables are built in memory by Entries and given to ReadEGAHEAD, whose entry
 * width, offsets, derived chunk sizes and messages are then checked. The record makes a trip
 * through a temporary file, with single bytes checked at fixed positions so that the field order
 * cannot shift unnoticed.
 */
#include "graphics/chunk_head.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "graphics/graphics_info.hpp"
#include "support/byte_fixtures.hpp"
#include "support/image_fixtures.hpp"
#include "support/log_capture.hpp"
#include "support/recording_channel.hpp"
#include "support/temp_dir.hpp"

namespace zentrova {
namespace {

using testing::Bytes;

Bytes Entries(const std::vector<int32_t>& values, int width) {
  Bytes bytes;
  for (int32_t v : values) {
    // Writes the low byte first. The cast to unsigned lets -1 come out as FF bytes at either
    // width; 250 at width 3 gives FA 00 00.
    for (int i = 0; i < width; ++i)
      bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
  }
  return bytes;
}

TEST(EGAHEAD, EntryWidthComesFromTheSizeOrTheOrderOfTheOffsets) {
  struct Case {
    std::string name;
    Bytes bytes;
    uint8_t width;
    std::vector<int32_t> offsets;
  };
  // Nine bytes divide only by 3 and eight only by 4, but twelve divide by both. Then the order
  // decides: the third case read as 32-bit values starts 0x10000000, 0x00200000, which falls, so
  // the entries must be 3 bytes wide.
  for (const Case& c : std::vector<Case>{
           {"3-byte size", Entries({0, 10, 20}, 3), 3, {0, 10, 20}},
           {"4-byte size", Entries({0, 10}, 4), 4, {0, 10}},
           {"12 bytes, decreasing as 32-bit values",
            {0, 0, 0, 0x10, 0, 0, 0x20, 0, 0, 0xFF, 0xFF, 0xFF},
            3,
            {0, 16, 32, -1}},
           {"12 bytes growing as 32-bit values, -1 passed over", Entries({0, -1, 100}, 4), 4, {0, -1, 100}},
       }) {
    uint8_t width = 0;
    EGAHEADPtr head = ReadEGAHEAD(testing::BytesStream(c.bytes), 0, 0, &width);
    ASSERT_TRUE(head) << c.name;
    EXPECT_EQ(width, c.width) << c.name;
    EXPECT_EQ(head->Offsets, c.offsets) << c.name;
    EXPECT_EQ(head->EntryCount, static_cast<int32_t>(c.offsets.size())) << c.name;
  }
}

TEST(EGAHEAD, AnIllegalSizeIsASeriousMessageAndNoTable) {
  // 2, 5 and 13 divide by neither 3 nor 4. 0 divides by both but holds no entry, so it has to be
  // refused separately.
  for (size_t size : {0u, 2u, 5u, 13u}) {
    testing::RecordingChannel user;
    EXPECT_FALSE(ReadEGAHEAD(testing::BytesStream(Bytes(size, 0)), 0, 0, nullptr, user)) << size;
    ASSERT_EQ(user.said.size(), 1u) << size;
    EXPECT_EQ(user.said[0].text, "ERROR: EGAHEAD has illegal file size!");
    EXPECT_TRUE(user.said[0].serious);
  }
  EXPECT_FALSE(ReadEGAHEAD("/no/such/EGAHEAD", 0, 0));
}

TEST(EGAHEAD, AFileLargerThanAnyTableIsRefusedUnread) {
  testing::TempDir dir;
  dir.Write("EGAHEAD.XYZ", std::vector<uint8_t>{});
  // resize_file needs an existing file, hence the empty one written first. The size is no multiple
  // of 3 or 4 either, yet the message expected is the one about the limit.
  std::filesystem::resize_file(dir.File("EGAHEAD.XYZ"), TEGAHEAD::MAX_FILE_BYTES + 3);  // sparse
  testing::LogCapture log;
  EXPECT_FALSE(ReadEGAHEAD(dir.File("EGAHEAD.XYZ"), 0, 0));
  EXPECT_TRUE(log.Contains("ERROR: The offset table is too large (16777219 bytes; at most 16777216)."));
}

TEST(EGAHEAD, SizesRunToTheNextNonEmptyEntry) {
  EGAHEADPtr head = ReadEGAHEAD(testing::BytesStream(Entries({0, 100, -1, 250}, 4)), 1, 0);
  ASSERT_TRUE(head);
  // Chunk 1 runs from 100 to 250, past the empty entry, so its size is 150. The empty entry and
  // the last one, which has no successor, get 0.
  EXPECT_EQ(head->Sizes, (std::vector<int32_t>{100, 150, 0, 0}));
}

TEST(EGAHEAD, AFinalOffsetShortOfTheGraphicsFileGetsOneMoreEntry) {
  // With 1000 bytes of graphics, 990 leaves a gap of 10 that becomes a chunk of its own, while the
  // gap of 3 after 997 is ignored and not logged.
  for (int32_t last : {990, 997}) {
    testing::LogCapture log;
    EGAHEADPtr head = ReadEGAHEAD(testing::BytesStream(Entries({0, last}, 3)), 2, 1000);
    ASSERT_TRUE(head);
    if (last == 990) {
      EXPECT_EQ(head->Offsets, (std::vector<int32_t>{0, 990, 1000}));
      EXPECT_EQ(log.Lines(),
                std::vector<std::string>{"Increasing EGAHEAD entry count from 2 to 3 because final "
                                         "offset was 10 bytes before end of graphics file."});
      EXPECT_EQ(head->Sizes, (std::vector<int32_t>{990, 10, 0}));
    } else {
      EXPECT_EQ(head->EntryCount, 2);
      EXPECT_TRUE(log.Lines().empty());
    }
  }
}

TEST(GraphicsInfo, TheRecordIs46BytesOfItsFieldsInOrderAndReadsBack) {
  TGraphicsInfo info;
  info.Tile8Count = 1;
  info.Tile32MStart = 0x1234;
  info.ExternStart = 0xBEEF;
  info.FontCount = 99;  // not part of the record
  testing::TempDir dir;
  bool written = false;
  EXPECT_EQ(info.SaveToFile(dir.File("GFXINFO"), &written), 0);
  EXPECT_TRUE(written);
  Bytes bytes = dir.Read("GFXINFO");
  ASSERT_EQ(bytes.size(), 46u);
  EXPECT_EQ(bytes[0], 1);
  // The record is 23 fields of two bytes, low byte first: bytes 22 and 23 are the twelfth field,
  // bytes 44 and 45 the last.
  EXPECT_EQ(bytes[22], 0x34);
  EXPECT_EQ(bytes[23], 0x12);
  EXPECT_EQ(bytes[44], 0xEF);
  GraphicsInfoPtr back = ReadGraphicsInfo(dir.File("GFXINFO"));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Tile32MStart, 0x1234);
  EXPECT_EQ(back->ExternStart, 0xBEEF);
  EXPECT_EQ(back->FontCount, 0);
  EXPECT_FALSE(ReadGraphicsInfo(testing::BytesStream(Bytes(45, 0)))) << "a short record is refused";
  // The return value is 0 here as well as on success, so a caller can tell a failed save only by
  // the written flag.
  EXPECT_EQ(info.SaveToFile("/no/such/folder/GFXINFO", &written), 0);
  EXPECT_FALSE(written);
}

}  // namespace
}  // namespace zentrova
