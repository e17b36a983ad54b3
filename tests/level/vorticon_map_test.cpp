/*
 * Builds level headers and small level files in memory, reads them, and checks the resulting map,
 * the header rules and the logged lines. Damaged input is made by cutting the fixture's bytes
 * short or by changing its header fields. A file cut inside its planes still gives a map that
 * records the loss, while a header that cannot be right gives null. Tests that check log text
 * create their LogCapture before the read, because it has to be in place when the lines are
 * written.
 */
#include "level/vorticon_map.hpp"

#include <gtest/gtest.h>

#include "streams/memory_stream.hpp"
#include "support/level_builder.hpp"
#include "support/log_capture.hpp"

namespace zentrova {
namespace {

// The parameter is taken by value and moved into a vector held by a shared pointer, so a caller
// can pass a temporary or go on using its own bytes.
StreamPtr Bytes(std::vector<uint8_t> bytes) {
  return std::make_shared<TMemoryStream>(std::make_shared<std::vector<uint8_t>>(std::move(bytes)));
}

TVorticonMapHeader Header(uint16_t width, uint16_t height, uint16_t planes, uint16_t planeSize) {
  TVorticonMapHeader header;
  header.Width = width;
  header.Height = height;
  header.PlaneCount = planes;
  header.PlaneSize = planeSize;
  return header;
}

// The two checks are judged apart, and the cases cover all four combinations. 3 x 3 cells of two
// bytes need 18 bytes, so 18 and 32 are okay and 20 is not, yet 20 is still valid because the
// cells fit. 4 x 6 cells need 48, itself a multiple of 16, and 64 is the next multiple of 32.
TEST(VorticonMapHeader, ValidityAndPlaneSizeRounding) {
  struct Case {
    uint16_t width, height, planes, planeSize;
    bool valid, planeSizeOkay;
  };
  for (const Case& c : std::vector<Case>{
           {3, 3, 1, 18, true, true},
           {3, 3, 1, 32, true, true},   // next multiple of 16 and of 32
           {3, 3, 1, 20, true, false},  // rounded to neither
           {4, 6, 1, 48, true, true},
           {4, 6, 1, 64, true, true},
           {4, 6, 1, 56, true, false},
           {2, 6, 1, 48, false, false},             // narrower than 3
           {6, 2, 1, 48, false, false},             // lower than 3
           {3, 3, 5, 18, false, true},              // too many planes
           {3, 3, 0, 18, false, true},              // no planes
           {4, 6, 1, 40, false, false},             // plane smaller than the cells
           {200, 200, 1, 65535, false, false},      // more cells than a plane can hold
           {32726, 63400, 2, 65359, false, false},  // twice the cells wraps to a negative 32-bit size
       }) {
    // In the last case 32726 * 63400 * 2 is 4149656800, which becomes -145310496 in a signed
    // 32-bit integer. A comparison made in that type would find the plane large enough.
    TVorticonMapHeader header = Header(c.width, c.height, c.planes, c.planeSize);
    EXPECT_EQ(header.IsValid(), c.valid)
        << c.width << "x" << c.height << " p" << c.planes << " s" << c.planeSize;
    EXPECT_EQ(header.PlaneSizeOkay(), c.planeSizeOkay) << c.width << "x" << c.height << " s" << c.planeSize;
  }
  // 32 header bytes plus two planes of 24 bytes each.
  EXPECT_EQ(Header(4, 3, 2, 24).MinSize(), 80);
}

// The fields are filled so that the 32 bytes written count up from 1 to 32, low byte first in each
// word. A swapped pair of fields, a swapped byte order or a shifted block of unused bytes then
// shows at the byte where it happens.
TEST(VorticonMapHeader, WordsAndUnusedBytesAreWrittenInTheOrderTheyAreRead) {
  TVorticonMapHeader header;
  header.Width = 0x0201;
  header.Height = 0x0403;
  header.PlaneCount = 0x0605;
  header.PortX = 0x0807;
  header.PortY = 0x0A09;
  header.PortW = 0x0C0B;
  header.PortH = 0x0E0D;
  header.PlaneSize = 0x100F;
  for (uint8_t i = 0; i < 16; ++i) header.Unused[i] = static_cast<uint8_t>(0x11 + i);
  auto stream = std::make_shared<TDynamicMemoryStream>();
  header.WriteHeaderData(*stream);
  ASSERT_EQ(stream->Size(), TVorticonMapHeader::HEADERSIZE);
  std::vector<uint8_t> bytes(TVorticonMapHeader::HEADERSIZE);
  // The write has moved the stream position, so it goes back to the start before the bytes are
  // read.
  stream->Seek(0);
  stream->ReadBytes(bytes.data(), stream->Size());
  for (uint8_t i = 0; i < 32; ++i) EXPECT_EQ(bytes[i], i + 1) << "byte " << int{i};

  TVorticonMapHeader back;
  back.ReadHeaderData(*Bytes(bytes));
  EXPECT_EQ(back.Width, header.Width);
  EXPECT_EQ(back.Height, header.Height);
  EXPECT_EQ(back.PlaneCount, header.PlaneCount);
  EXPECT_EQ(back.PortX, header.PortX);
  EXPECT_EQ(back.PortY, header.PortY);
  EXPECT_EQ(back.PortW, header.PortW);
  EXPECT_EQ(back.PortH, header.PortH);
  EXPECT_EQ(back.PlaneSize, header.PlaneSize);
  EXPECT_EQ(back.Unused, header.Unused);
}

// The fixture's cells are numbered in row order, plane 1 starting from 1000. Cell (3, 2) of a map
// 4 wide is index 2 * 4 + 3 = 11, and cell (1, 1) of plane 1 is 1005. Column 4 of row 0 must give
// 0: a lookup that checked just the index would return 1004, the first cell of the next row.
TEST(ReadVorticonMap, PlainAndCompressedGiveTheSamePlanes) {
  testing::LogCapture log;
  testing::TLevelFixture level;
  level.portX = 7;
  for (bool compressed : {false, true}) {
    std::vector<uint8_t> bytes = compressed ? level.RlewBytes() : level.PlainBytes();
    MapPtr map = ReadVorticonMap(Bytes(bytes), compressed);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->Width, 4);
    EXPECT_EQ(map->Height, 3);
    EXPECT_EQ(map->PortX, 7);
    EXPECT_EQ(map->PortW, 40);
    ASSERT_EQ(map->Planes.size(), 2u);
    EXPECT_EQ(map->Planes[0].size(), 12u);
    EXPECT_EQ(map->Cell(0, 3, 2), 11);
    EXPECT_EQ(map->Cell(1, 1, 1), 1005);
    EXPECT_EQ(map->Cell(1, 4, 0), 0) << "outside the map";
    EXPECT_TRUE(map->Stored.PlanesWhole);
  }
  EXPECT_TRUE(log.Lines().empty());
}

// Ten bytes of plane 1 are left, which is five words: indexes 0 to 4 are read, index 5 on stays 0,
// and 24 - 10 = 14 bytes are missing.
TEST(ReadVorticonMap, FileCutInsidePlaneOneKeepsWhatWasRead) {
  testing::LogCapture log;
  testing::TLevelFixture level;
  std::vector<uint8_t> bytes = level.PlainBytes();
  bytes.resize(32 + 24 + 10);
  MapPtr map = ReadVorticonMap(Bytes(bytes), false);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->Planes[0][11], 11);
  ASSERT_EQ(map->Planes[1].size(), 12u);
  EXPECT_EQ(map->Planes[1][4], 1004);
  EXPECT_EQ(map->Planes[1][5], 0);
  EXPECT_FALSE(map->Stored.PlanesWhole) << "the plane has its length, but not all its words were read";
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Early END-OF-FILE (14 bytes missing)"}));
}

// Two words of plane 0 are left. The 44 missing bytes are the other 20 of plane 0 and all 24 of
// plane 1, which stays empty instead of being filled with 0.
TEST(ReadVorticonMap, FileCutInsidePlaneZeroLeavesLaterPlanesEmpty) {
  testing::LogCapture log;
  std::vector<uint8_t> bytes = testing::TLevelFixture().PlainBytes();
  bytes.resize(32 + 4);
  MapPtr map = ReadVorticonMap(Bytes(bytes), false);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->Planes[1].size(), 0u);
  EXPECT_FALSE(map->Stored.PlanesWhole);
  EXPECT_TRUE(log.Contains("Early END-OF-FILE (44 bytes missing)"));
}

// Half of word 10 survives the cut, but the word counts as missing in full, so words 10 and 11
// make 4 bytes. Index 10 is X=2, Y=2 in rows of four. The log has the exception, eight header
// lines and two lines about the place.
TEST(ReadVorticonMap, CompressedDataEndingInsideARunLogsTheException) {
  testing::LogCapture log;
  testing::TLevelFixture level;
  std::vector<uint8_t> bytes = level.RlewBytes();
  bytes.resize(bytes.size() - 3);  // the last word and a half are gone
  MapPtr map = ReadVorticonMap(Bytes(bytes), true);
  ASSERT_NE(map, nullptr);
  std::vector<std::string> lines = log.Lines();
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[0], "Exception in ReadVorticonMap(): Error reading from stream");
  EXPECT_EQ(lines[1], " Width: 4");
  EXPECT_EQ(lines[9], "  The exception occured while reading plane 1 at index 10 (X=2, Y=2).");
  EXPECT_EQ(lines[10], "  Number of bytes missing: 4");
}

// The map keeps where a damaged file ran out, so that the viewer can tell it (the log alone is easily
// missed): the plane and word not read in full, and the bytes missing from there to the end.
TEST(ReadVorticonMap, AnIncompleteReadKeepsWhereItStopped) {
  testing::LogCapture log;
  testing::TLevelFixture level;  // 4 x 3, two planes of 24 bytes
  const std::vector<uint8_t> plain = level.PlainBytes();
  std::vector<uint8_t> compressed = level.RlewBytes();
  compressed.resize(compressed.size() - 3);  // ends inside a word of plane 1
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool compressed;
    // Plane, word index and bytes, in that order. A whole read leaves all three at 0, so the byte
    // count is what tells it from a stop at the very first word.
    TMapShortfall missing;
  };
  const Case cases[] = {
      {"whole", plain, false, {0, 0, 0}},
      {"cut inside plane 1", {plain.begin(), plain.begin() + 32 + 24 + 10}, false, {1, 5, 14}},
      {"cut inside plane 0", {plain.begin(), plain.begin() + 32 + 4}, false, {0, 2, 44}},
      {"cut inside a run", compressed, true, {1, 10, 4}},
  };
  for (const Case& c : cases) {
    MapPtr map = ReadVorticonMap(Bytes(c.bytes), c.compressed);
    ASSERT_NE(map, nullptr) << c.name;
    EXPECT_EQ(map->Missing.Plane, c.missing.Plane) << c.name;
    EXPECT_EQ(map->Missing.Index, c.missing.Index) << c.name;
    EXPECT_EQ(map->Missing.Bytes, c.missing.Bytes) << c.name;
  }
}

TEST(ReadVorticonMap, RejectionsLogTheirReasonAndTheHeader) {
  struct Case {
    uint16_t width, height, planes, planeSize;
    std::vector<std::string> firstLines;
  };
  for (const Case& c : std::vector<Case>{
           {0, 3, 1, 18, {"ERROR: level width is 0"}},
           {3, 0, 1, 18, {"ERROR: level height is 0"}},
           {3, 3, 0, 18, {"ERROR: level has no planes"}},
           {4,
            6,
            1,
            40,
            {"WARNING: Plane Size is smaller than expected! (w=4, h=6, planesize=40)",
             "ERROR: definitely NOT a valid level file!"}},
       }) {
    testing::LogCapture log;
    testing::TLevelFixture level;
    level.width = c.width;
    level.height = c.height;
    level.planeCount = c.planes;
    level.planeSize = c.planeSize;
    EXPECT_EQ(ReadVorticonMap(Bytes(level.PlainBytes()), false), nullptr);
    std::vector<std::string> lines = log.Lines();
    // The eight lines after the reasons are the header dump, from the width to the plane size. The
    // count is asserted first because the checks below index into the lines.
    ASSERT_EQ(lines.size(), c.firstLines.size() + 8) << c.firstLines.back();
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + c.firstLines.size()), c.firstLines);
    EXPECT_EQ(lines[c.firstLines.size()], " Width: " + std::to_string(c.width));
    EXPECT_EQ(lines.back(), " PlaneSize:" + std::to_string(c.planeSize));
  }
}

// Unlike a rejected header, a path that cannot be opened gives null without any log line, in both
// forms.
TEST(ReadVorticonMap, UnopenableSourceGivesNothing) {
  testing::LogCapture log;
  EXPECT_EQ(ReadVorticonMap("/nonexistent/LEVEL01.CK1", false), nullptr);
  EXPECT_EQ(ReadVorticonMap("/nonexistent/LEVEL01.CK1", true), nullptr);
  EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
}  // namespace zentrova
