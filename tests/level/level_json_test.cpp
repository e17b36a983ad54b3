/*
 * Checks that a level survives the trip from file bytes to a JSON document and back, and that the
 * document's fields carry the expected values. Level builds a map, which the writer turns into
 * file bytes; Read parses those bytes, DataOf wraps the map with fixed names, an object and a
 * link, and LevelJson produces the text. The last tests cover a file cut short and a file name
 * that is not valid UTF-8.
 */
#include "level/level_json.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "level/vorticon_map_writer.hpp"
#include "streams/memory_stream.hpp"
#include "support/level_builder.hpp"
#include "support/level_json_reader.hpp"

namespace zentrova {
namespace {

using Bytes = std::vector<uint8_t>;

// Copies the bytes into a stream of its own, so the caller's vector stays as it was for a later
// comparison. The form must match how the bytes were written.
MapPtr Read(const Bytes& bytes, LevelFileForm form) {
  return ReadVorticonMap(std::make_shared<TMemoryStream>(std::make_shared<Bytes>(bytes)),
                         form == LevelFileForm::Rlew);
}

// 5 x 4 cells, two planes rounded up to whole 16-byte paragraphs (48 bytes: four words after the cells).
TVorticonMap Level() {
  TVorticonMap map;
  map.Width = 5;
  map.Height = 4;
  map.PlaneCount = 2;
  map.PlaneSize = 48;
  map.PortX = 3;
  map.PortY = 1;
  map.PortW = 40;
  map.PortH = 25;
  map.Planes.assign(2, std::vector<uint16_t>(24));
  // Words 0 to 19 are cells and 20 to 23 lie past them with 0xFE14 to 0xFE17, so a mix-up of the
  // two shows. In plane 1, word 7 is x 2, y 1 (1 * 5 + 2) and word 12 is x 2, y 2.
  for (uint16_t i = 0; i < 24; ++i) {
    map.Planes[0][i] = static_cast<uint16_t>(i < 20 ? 100 + i % 3 : 0xFE00 + i);
    map.Planes[1][i] = static_cast<uint16_t>(i == 7 ? 0xFEFE : i == 12 ? 255 : 0);
  }
  return map;
}

TLevelData DataOf(const MapPtr& map) {
  TLevelData data{.Map = map, .File = "LEVEL03.CK1", .LevelNumber = 3, .FileBase = "LEVEL03.CK1"};
  data.Objects.push_back(
      {.X = 2, .Y = 2, .Value = 255, .Sprite = 0, .PixelX = 32, .PixelY = 26, .Width = 16, .Height = 24});
  // The order is fromX, toX, fromY, toY: the link must come out as running from (1, 0) to (4, 3).
  data.Links.push_back(TLinkEntry{1, 4, 0, 3});
  data.LinkType = 2;
  data.SpriteSection = "SPRITES.CK1";
  return data;
}

TEST(LevelJson, TheDocumentWritesTheLevelFileBackByteForByte) {
  struct Case {
    const char* name;
    std::function<void(TVorticonMap&)> change;
  };
  // The variants set details a rewrite could lose. The level decodes to 32 + 2 * 48 = 128 bytes,
  // so a count of 300 promises 172 that the items lack.
  const Case cases[] = {
      {"plain", [](TVorticonMap& map) { map.Stored.Form = LevelFileForm::Plain; }},
      {"RLEW as the game writes it", [](TVorticonMap&) {}},
      {"RLEW with runs of three", [](TVorticonMap& map) { map.Stored.RunThreshold = 3; }},
      {"unused header bytes and bytes after the planes",
       [](TVorticonMap& map) {
         map.Stored.Form = LevelFileForm::Plain;
         map.Unused = {1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0x80};
         map.Stored.Trailing = {0xAA, 0xBB, 0xCC};
       }},
      {"a count promising more than the items hold", [](TVorticonMap& map) { map.Stored.DecodedSize = 300; }},
      {"bytes after the RLEW items",
       [](TVorticonMap& map) {
         map.Stored.AfterEncoded = {0x1A, 0x1A, 0x00};
       }},
      {"three planes",
       [](TVorticonMap& map) {
         map.PlaneCount = 3;
         // 24 words make the 48 bytes of PlaneSize; PlaneCount and Planes have to grow together.
         map.Planes.push_back(std::vector<uint16_t>(24, 7));
       }},
  };
  for (const Case& c : cases) {
    TVorticonMap level = Level();
    c.change(level);
    const Bytes file = testing::LevelFileBytes(level);
    // The form is taken after the change, so the reader expects what the writer has just produced.
    MapPtr read = Read(file, level.Stored.Form);
    ASSERT_NE(read, nullptr) << c.name;
    const std::string json = LevelJson(DataOf(read));
    ASSERT_EQ(json.back(), '\n') << c.name;
    EXPECT_EQ(json.find('\n'), json.size() - 1) << c.name << ": one line";
    const TVorticonMap back = testing::LevelFromJson(json);
    EXPECT_EQ(testing::LevelFileBytes(back), file) << c.name;
  }
}

TEST(LevelJson, FieldsOfTheDocument) {
  TVorticonMap level = Level();
  level.Stored.Form = LevelFileForm::Plain;
  const nlohmann::json document =
      nlohmann::json::parse(LevelJson(DataOf(Read(testing::LevelFileBytes(level), LevelFileForm::Plain))));
  EXPECT_EQ(document["format"], "zentrova-level");
  EXPECT_EQ(document["version"], LEVEL_JSON_VERSION);
  EXPECT_EQ(document["file"], "LEVEL03.CK1");
  EXPECT_EQ(document["level"], 3);
  EXPECT_EQ(document["header"]["width"], 5);
  EXPECT_EQ(document["header"]["portX"], 3);
  EXPECT_EQ(document["header"]["planeSize"], 48);
  ASSERT_EQ(document["planes"].size(), 2u);
  EXPECT_EQ(document["planes"][0]["cells"].size(), 4u);
  // Row 1 is words 5 to 9, and 5 % 3 = 2 makes the first of them 102.
  EXPECT_EQ(document["planes"][0]["cells"][1], (std::vector<int>{102, 100, 101, 102, 100}));
  EXPECT_EQ(document["planes"][0]["extra"], (std::vector<int>{0xFE14, 0xFE15, 0xFE16, 0xFE17}));
  EXPECT_EQ(document["planes"][1]["cells"][1][2], 0xFEFE);
  EXPECT_EQ(document["planes"][1]["cells"][2][2], 255);
  EXPECT_EQ(document["stored"]["compression"], "plain");
  // Run threshold and count describe RLEW data, so a plain file has null for both.
  EXPECT_TRUE(document["stored"]["rlewRunThreshold"].is_null());
  EXPECT_TRUE(document["stored"]["rlewCount"].is_null());
  EXPECT_EQ(document["stored"]["complete"], true);
  EXPECT_EQ(document["tileSize"], 16);
  EXPECT_EQ(document["spriteSection"], "SPRITES.CK1");
  EXPECT_EQ(document["linkType"], 2);
  EXPECT_EQ(document["objects"], nlohmann::json::parse(R"([{"x":2,"y":2,"value":255,"sprite":0,"pixelX":32,
      "pixelY":26,"width":16,"height":24}])"));
  EXPECT_EQ(document["links"], nlohmann::json::parse(R"([{"fromX":1,"fromY":0,"toX":4,"toY":3}])"));
}

// A file cut 10 bytes into plane 1: the cells it did not hold read 0 and the document says the
// level was not read whole; written back, it is the level the writer makes of the partial map.
TEST(LevelJson, APartialLevelSaysSoAndReadsZeroWhereTheFileEnded) {
  TVorticonMap level = Level();
  level.Stored.Form = LevelFileForm::Plain;
  Bytes file = testing::LevelFileBytes(level);
  // Header, the whole of plane 0, then five words of plane 1, which are its row 0. The marks at
  // words 7 and 12 are cut off.
  file.resize(32 + 48 + 10);
  MapPtr read = Read(file, LevelFileForm::Plain);
  ASSERT_NE(read, nullptr);
  const std::string json = LevelJson(DataOf(read));
  const nlohmann::json document = nlohmann::json::parse(json);
  EXPECT_EQ(document["stored"]["complete"], false);
  EXPECT_EQ(document["planes"][1]["cells"][3], (std::vector<int>{0, 0, 0, 0, 0}));
  EXPECT_EQ(testing::LevelFileBytes(testing::LevelFromJson(json)), testing::LevelFileBytes(*read));
}

TEST(LevelJson, NamesThatAreNoUtf8DoNotStopTheDocument) {
  TLevelData data = DataOf(std::make_shared<TVorticonMap>(Level()));
  data.File = "LEVEL\xE9.CK1";
  // 0xE9 opens a UTF-8 sequence that the full stop cannot continue, so U+FFFD, the bytes EF BF BD,
  // takes its place. The parser throws on malformed UTF-8, so LevelJson has to replace the byte
  // itself.
  const nlohmann::json document = nlohmann::json::parse(LevelJson(data));
  EXPECT_EQ(document["file"], "LEVEL\xEF\xBF\xBD.CK1");
}

}  // namespace
}  // namespace zentrova
