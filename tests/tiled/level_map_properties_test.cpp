/*
 * Checks how the parts of a level file that Tiled's layers don't hold travel as map properties and
 * come back. UnusualLevel sets nearly everything that can differ from a new level, and the tests
 * turn it into properties, rebuild it at the same size and at a larger one, and compare the
 * results. The last test feeds in broken properties one case at a time and expects the property to
 * be named.
 */
#include "tiled/level_map_properties.hpp"

#include <gtest/gtest.h>

#include "level/vorticon_map_writer.hpp"
#include "support/level_builder.hpp"

namespace zentrova {
namespace {

std::string ValueOf(const TTiledProperties& properties, const char* name) {
  const TTiledProperty* property = FindProperty(properties, name);
  return property ? property->value : "(none)";
}

// 4 x 3 cells in planes of 32 bytes (8 bytes after the cells), the stored form of an RLEW file whose
// writer made runs of three, whose count promised more and after which other bytes followed.
TVorticonMap UnusualLevel() {
  testing::TLevelFixture fixture;
  fixture.planeCount = 4;
  // 32 bytes are 16 words, so words 12 to 15 of a plane lie after its 12 cells.
  fixture.planeSize = 32;
  fixture.portX = 1;
  fixture.portW = 40;
  TVorticonMap map = fixture.Map();
  // The first and last of the unused header bytes, so that header_rest shows both its order and
  // its full length.
  map.Unused[0] = 0xDA;
  map.Unused[15] = 0x40;
  map.Planes[1][12] = 0xBEEF;  // after the cells
  // With its padding all 0, plane 0 should yield no padding property, while plane 1 keeps the
  // fixture's numbers after 0xBEEF.
  map.Planes[0][12] = 0;
  map.Planes[0][13] = 0;
  map.Planes[0][14] = 0;
  map.Planes[0][15] = 0;
  map.Stored.RunThreshold = 3;
  map.Stored.DecodedSize = 200;
  map.Stored.Trailing = {1, 2, 3};
  map.Stored.AfterEncoded = {0xFF};
  return map;
}

TEST(LevelMapProperties, KeepWhatTheFileHoldsBeyondTheCellsOfPlanes0And1) {
  const TTiledProperties properties = LevelMapProperties(UnusualLevel());
  // Words go into base64 low byte first: 0xBEEF becomes EF BE, the start of "7771". The fixture
  // numbers a plane's words from 1000 times the plane, hence 2000 to 2015 in plane2. That plane
  // has no layer, so its cells and padding are kept together.
  const std::pair<const char*, std::string> expected[] = {
      {"header_width", "4"},
      {"header_height", "3"},
      {"plane_count", "4"},
      {"port_x", "1"},
      {"port_w", "40"},
      {"plane_size", "32"},
      {"header_rest", "da000000000000000000000000000040"},
      {"compression", "rlew"},
      {"rlew_run_threshold", "3"},
      {"rlew_count", "200"},
      {"bytes_after_planes", "AQID"},
      {"bytes_after_rlew", "/w=="},
      {"plane0_padding", "(none)"},                                // all 0
      {"plane1_padding", "7771A/YD9wM="},                          // 0xBEEF, 1013, 1014, 1015
      {"plane2", "0AfRB9IH0wfUB9UH1gfXB9gH2QfaB9sH3AfdB94H3wc="},  // 2000 ... 2015
  };
  for (const auto& [name, value] : expected) EXPECT_EQ(ValueOf(properties, name), value) << name;
  EXPECT_EQ(FindProperty(properties, "plane_size")->type, "int");
  EXPECT_EQ(FindProperty(properties, "compression")->type, "string");

  // A plain level the game wrote says only what it is.
  TVorticonMap plain = testing::TLevelFixture().Map();
  plain.Stored.Form = LevelFileForm::Plain;
  const TTiledProperties few = LevelMapProperties(plain);
  EXPECT_EQ(ValueOf(few, "compression"), "none");
  for (const char* absent : {"rlew_run_threshold", "rlew_count", "bytes_after_planes", "bytes_after_rlew",
                             "plane0_padding", "plane1_padding", "plane2"}) {
    EXPECT_EQ(FindProperty(few, absent), nullptr) << absent;
  }
}

TEST(LevelMapProperties, GiveTheLevelBackWithItsCellsZero) {
  const TVorticonMap level = UnusualLevel();
  // The 4 and 3 equal the stored header size, so the plane size and padding of the file still
  // apply.
  TVorticonMap back = LevelFromMapProperties(LevelMapProperties(level), 4, 3);
  // The cells of planes 0 and 1 come from the layers, so set them as the layers would.
  for (int p = 0; p < 2; ++p) std::copy_n(level.Planes[p].begin(), 12, back.Planes[p].begin());
  EXPECT_EQ(testing::LevelFileBytes(back), testing::LevelFileBytes(level));
  EXPECT_EQ(back.Stored.RunThreshold, 3u);
  EXPECT_EQ(back.Stored.DecodedSize, 200);
}

TEST(LevelMapProperties, AMapWithoutThemIsANewLevel) {
  // No properties at all must not be an error: the result has two planes and is set to be stored
  // as RLEW.
  const TVorticonMap back = LevelFromMapProperties({}, 5, 3);
  const TVorticonMap fresh = NewVorticonMap(5, 3, 2);
  EXPECT_EQ(back.PlaneSize, fresh.PlaneSize);
  EXPECT_EQ(back.PlaneCount, 2);
  EXPECT_EQ(back.Stored.Form, LevelFileForm::Rlew);
  EXPECT_EQ(testing::LevelFileBytes(back), testing::LevelFileBytes(fresh));
}

// A map resized in Tiled: the plane size the game gives the new size, no padding, and the further
// planes' cells where they were.
TEST(LevelMapProperties, AResizedMapGetsThePlaneSizeOfANewLevel) {
  // 5 x 4 differs from the header's 4 x 3, so plane_size 32 no longer counts, while port_x is
  // still taken over.
  TVorticonMap back = LevelFromMapProperties(LevelMapProperties(UnusualLevel()), 5, 4);
  EXPECT_EQ(back.Width, 5);
  EXPECT_EQ(back.Height, 4);
  EXPECT_EQ(back.PlaneSize, 48) << "40 bytes of cells, rounded to 16";
  EXPECT_EQ(back.PortX, 1);
  ASSERT_EQ(back.Planes.size(), 4u);
  // Word 20 is the first after the new 20 cells.
  EXPECT_EQ(back.Planes[1][20], 0) << "no padding";
  EXPECT_EQ(back.Planes[2][0], 2000);
  // The old index was 1 * 4 + 1 = 5, hence 2005; in rows of five the same cell is index 6. Copying
  // the words straight across would shift the rows.
  EXPECT_EQ(back.Planes[2][5 + 1], 2005) << "(1, 1) of the old 4 cells to a row";
  EXPECT_EQ(back.Planes[2][4], 0) << "a new column";
  // The old last cell, (3, 2): index 11 before, 13 now.
  EXPECT_EQ(back.Planes[3][5 * 2 + 3], 3011);
}

TEST(LevelMapProperties, RefuseValuesALevelFileCannotHold) {
  // Cases that weigh plane_size against the cells also give header_width 4 and header_height 3,
  // the size passed below; otherwise the map would count as resized. Limits are passed by little:
  // 40 letters A are 30 bytes, 15 words for a plane of 12, and "AAAAAAAA" is 3 words where 28
  // bytes leave room for 2.
  const std::pair<TTiledProperties, std::string> cases[] = {
      {{{"port_x", "int", "65536"}}, "port_x is \"65536\", not a whole number from 0 to 65535"},
      {{{"port_x", "int", "-1"}}, "port_x is \"-1\""},
      {{{"plane_size", "int", "twelve"}}, "plane_size is \"twelve\""},
      {{{"plane_count", "int", "0"}}, "plane_count is \"0\", not from 1 to 4"},
      {{{"plane_count", "int", "5"}}, "plane_count is \"5\", not from 1 to 4"},
      {{{"header_width", "int", "4"}, {"header_height", "int", "3"}, {"plane_size", "int", "20"}},
       "plane_size is \"20\", not at least the 24 bytes of the cells"},
      {{{"header_rest", "string", "00"}}, "header_rest is \"00\", not 32 hexadecimal digits"},
      {{{"header_rest", "string", std::string(31, '0') + "g"}}, "not 32 hexadecimal digits"},
      {{{"compression", "string", "lzw"}}, "compression is \"lzw\", not rlew or none"},
      {{{"rlew_run_threshold", "int", "65537"}}, "rlew_run_threshold is \"65537\""},
      {{{"bytes_after_planes", "string", "*"}}, "bytes_after_planes is \"*\", not base64 text"},
      {{{"plane2", "string", "AAA="}}, "plane2 is \"AAA=\", not there: plane_count is 2"},
      {{{"plane_count", "int", "3"}, {"plane2", "string", "AA=="}},
       "plane2 is \"AA==\", not whole 16-bit words"},
      {{{"plane_count", "int", "3"},
        {"header_width", "int", "4"},
        {"header_height", "int", "3"},
        {"plane_size", "int", "24"},
        {"plane2", "string", std::string(40, 'A')}},
       "not at most the 12 words of a plane"},
      {{{"header_width", "int", "4"},
        {"header_height", "int", "3"},
        {"plane_size", "int", "28"},
        {"plane0_padding", "string", "AAAAAAAA"}},
       "plane0_padding is \"AAAAAAAA\", not at most the 2 words after the cells"},
  };
  for (const auto& [properties, says] : cases) {
    try {
      LevelFromMapProperties(properties, 4, 3);
      // Doesn't stop the loop, so the remaining cases still run.
      ADD_FAILURE() << says << ": accepted";
    } catch (const TiledFormatError& e) {
      EXPECT_NE(std::string(e.what()).find(says), std::string::npos) << e.what();
      // rfind from position 0 can match only at the start, so this is a test of the message's
      // beginning.
      EXPECT_EQ(std::string(e.what()).rfind("the map property ", 0), 0u) << e.what();
    }
  }
}

}  // namespace
}  // namespace zentrova
