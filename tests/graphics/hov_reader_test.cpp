/*
 * Builds small chunk archives and containers to check two things: that sprites are made by
 * shrinking pictures, and that a container pointing outside itself is refused with one log line
 * and no table set. The out-of-range containers are copies of a good one with a single field
 * overwritten, so each failure has one cause.
 */
#include "graphics/hov_reader.hpp"

#include <gtest/gtest.h>

#include "support/byte_fixtures.hpp"
#include "support/chunk_archive_builder.hpp"
#include "support/image_fixtures.hpp"
#include "support/log_capture.hpp"
#include "support/recording_channel.hpp"
#include "support/temp_dir.hpp"

namespace zentrova {
namespace {

using testing::Bytes;

TEST(HovReader, SpritesAreItsPicturesAt16RowsWithColourFiveTransparent) {
  // A 320 x 200 picture: columns of colour 5 and 9 in turn, 8 pixels each.
  Bytes pixels(320 * 200);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = (i % 320) / 8 % 2 ? 9 : 5;
  testing::ChunkArchiveBuilder b;
  b.Add(testing::PictureTable({{40, 200}}));
  b.Add(testing::FontChunk(8, {{'A', 8, Bytes(8, 0xFF)}}));
  b.Add(testing::EgaPlanes(pixels, 320, 200, false));
  auto reader = testing::OpenChunkArchive<THovGraphicsReader>(b.Build(), nullptr);
  testing::RecordingChannel user;
  reader->SetUserChannel(&user);
  testing::LogCapture log;
  reader->Init(0, 1, 2);
  ASSERT_EQ(reader->UnmaskCount, 1);
  BitmapPtr sprite = reader->GetSpriteBM(0);
  ASSERT_TRUE(sprite);
  // The shape is kept: 320 * 16 / 200 = 25.6, cut to 25. One sprite pixel steps over about 12
  // picture columns, so pixel 1 falls in the second stripe, colour 9.
  EXPECT_EQ(sprite->fWidth, 25);
  EXPECT_EQ(sprite->fHeight, 16);
  ASSERT_EQ(sprite->fColorTable->size(), 17u);
  EXPECT_EQ((*sprite->fColorTable)[16], 0u);
  EXPECT_EQ(sprite->fPixels[0], 16) << "colour 5 becomes the transparent 16";
  EXPECT_EQ(sprite->fPixels[1], 9);
  EXPECT_FALSE(reader->GetSpriteBM(1));
}

TEST(HovReader, ADamagedContainerLeavesTheReaderWithoutArchive) {
  testing::SmallChunkedGame game = testing::BuildSmallChunkedGame();
  const Bytes good = testing::HovContainer(game.archive);
  Bytes dictionaryPastEnd = good, tablePastEnd = good;
  // The dictionary is placed 100 bytes before the end, where it doesn't fit; the table offset is
  // put 4 bytes after the end. That second field has 16 bits, so the fixture must stay small
  // enough for size + 4 to fit.
  testing::Put32(dictionaryPastEnd, 2, static_cast<uint32_t>(good.size() - 100));
  testing::Put16(tablePastEnd, 0, static_cast<uint32_t>(good.size() + 4));
  struct Case {
    std::string name;
    Bytes container;
    std::string line;
  };
  for (const Case& c : std::vector<Case>{
           {"shorter than its header", Bytes(9, 0),
            "ERROR: EGAHEAD.HOV is too short for its header; the graphics are not read."},
           {"dictionary past the end", dictionaryPastEnd, "ERROR: EGAHEAD.HOV points past its end"},
           {"table past the end", tablePastEnd, "ERROR: EGAHEAD.HOV points past its end"},
       }) {
    testing::TempDir dir;
    dir.Write("EGAHEAD.HOV", c.container);
    dir.Write("EGAGRAPH.HOV", game.archive.graph);
    testing::LogCapture log;
    THovGraphicsReader reader;
    EXPECT_FALSE(SetUpHovReader(reader, dir.File("EGAHEAD.HOV"), dir.File("EGAGRAPH.HOV"))) << c.name;
    EXPECT_FALSE(reader.head) << c.name;
    ASSERT_EQ(log.Lines().size(), 1u) << c.name;
    // A search by rfind from position 0 is a prefix test, so the line may go on with details.
    EXPECT_EQ(log.Lines()[0].rfind(c.line, 0), 0u) << log.Lines()[0];
  }
}

}  // namespace
}  // namespace zentrova
