#include "tiled/tmx_file.hpp"

#include <gtest/gtest.h>

namespace zentrova {
namespace {

// A map with everything the writer writes: properties of several types, a tileset inside the map and
// one in its own file, a tile layer and an object layer.
TTiledMap SmallMap() {
  TTiledMap map;
  map.width = 3;
  map.height = 2;
  map.tileWidth = 16;
  map.tileHeight = 16;
  map.properties = {{"count", "int", "7"}, {"name", "string", "a <b> & \"c\""}};
  TTiledTileset inside;
  inside.firstGid = 1;
  inside.name = "inside-tiles";
  inside.tileWidth = 16;
  inside.tileHeight = 16;
  inside.tileCount = 4;
  inside.columns = 2;
  inside.image = {"inside.png", 32, 32};
  TTiledTile animated;
  animated.id = 1;
  animated.properties = {{"behaviour", "int", "-1"}};
  animated.animation = {{1, 133}, {2, 133}};
  inside.tiles.push_back(animated);
  map.tilesets.push_back(inside);
  TTiledTileset outside;
  outside.firstGid = 5;
  outside.source = "sub/outside.tsx";
  map.tilesets.push_back(outside);
  TTiledLayer tiles;
  tiles.kind = TTiledLayerKind::Tiles;
  tiles.id = 1;
  tiles.name = "Tiles";
  tiles.gids = {1, 2, 3, 4, 5, 0x80000001u};
  map.layers.push_back(tiles);
  TTiledLayer objects;
  objects.kind = TTiledLayerKind::Objects;
  objects.id = 2;
  objects.name = "Sprites";
  objects.drawInIndexOrder = true;
  TTiledObject object;
  object.id = 4;
  object.gid = 6;
  object.x = 16;
  object.y = -8.5;
  object.width = 24;
  object.height = 32;
  object.properties = {{"value", "int", "3"}};
  objects.objects.push_back(object);
  map.layers.push_back(objects);
  return map;
}

void ExpectSameProperties(const TTiledProperties& read, const TTiledProperties& written) {
  ASSERT_EQ(read.size(), written.size());
  for (size_t i = 0; i < read.size(); ++i) {
    EXPECT_EQ(read[i].name, written[i].name);
    EXPECT_EQ(read[i].type, written[i].type);
    EXPECT_EQ(read[i].value, written[i].value);
  }
}

TEST(TmxFile, AMapReadsBackAsItWasWrittenInEveryEncoding) {
  for (TLayerEncoding encoding : {TLayerEncoding::Csv, TLayerEncoding::Base64, TLayerEncoding::Base64Zlib,
                                  TLayerEncoding::Base64Gzip}) {
    const TTiledMap written = SmallMap();
    const std::string text = WriteTmxMap(written, encoding);
    const TTiledMap read = ReadTmxMap(text, {});
    EXPECT_EQ(read.orientation, "orthogonal");
    EXPECT_EQ(read.width, 3);
    EXPECT_EQ(read.height, 2);
    EXPECT_EQ(read.tileWidth, 16);
    ExpectSameProperties(read.properties, written.properties);
    ASSERT_EQ(read.tilesets.size(), 2u);
    EXPECT_EQ(read.tilesets[0].name, "inside-tiles");
    EXPECT_EQ(read.tilesets[0].tileCount, 4u);
    EXPECT_EQ(read.tilesets[0].image.source, "inside.png");
    ASSERT_NE(read.tilesets[0].FindTile(1), nullptr);
    EXPECT_EQ(read.tilesets[0].FindTile(1)->animation.size(), 2u);
    EXPECT_EQ(read.tilesets[0].FindTile(0), nullptr);
    EXPECT_EQ(read.tilesets[1].firstGid, 5u);
    EXPECT_EQ(read.tilesets[1].source, "sub/outside.tsx");
    ASSERT_EQ(read.layers.size(), 2u);
    EXPECT_EQ(read.layers[0].gids, written.layers[0].gids);
    const TTiledLayer* sprites = &read.layers[1];
    EXPECT_EQ(sprites->kind, TTiledLayerKind::Objects);
    EXPECT_EQ(sprites->name, "Sprites");
    EXPECT_TRUE(sprites->drawInIndexOrder);
    ASSERT_EQ(sprites->objects.size(), 1u);
    EXPECT_EQ(sprites->objects[0].id, 4u);
    EXPECT_EQ(sprites->objects[0].gid, 6u);
    EXPECT_EQ(sprites->objects[0].y, -8.5);
    EXPECT_EQ(sprites->objects[0].height, 32);
    ExpectSameProperties(sprites->objects[0].properties, written.layers[1].objects[0].properties);
  }
}

TEST(TmxFile, ATilesetReadsBackAsItWasWritten) {
  TTiledTileset written;
  written.name = "SPRITES.CK1-sprites";
  written.tileWidth = 24;
  written.tileHeight = 32;
  written.tileCount = 2;
  written.objectAlignment = "topleft";
  for (uint32_t id : {255u, 1u}) {
    TTiledTile tile;
    tile.id = id;
    tile.properties = {{"value", "int", std::to_string(id)}};
    tile.image = {"sprite" + std::to_string(id) + ".png", 16, 24};
    written.tiles.push_back(tile);
  }
  const TTiledTileset read = ReadTsxTileset(WriteTsxTileset(written));
  EXPECT_EQ(read.name, written.name);
  EXPECT_EQ(read.objectAlignment, "topleft");
  EXPECT_TRUE(read.image.source.empty()) << "a collection of images";
  ASSERT_EQ(read.tiles.size(), 2u);
  EXPECT_EQ(read.tiles[0].id, 1u) << "by id";
  ASSERT_NE(read.FindTile(255), nullptr);
  EXPECT_EQ(read.FindTile(255)->image.source, "sprite255.png");
  EXPECT_EQ(read.FindTile(255)->image.height, 24);
}

TEST(TmxFile, ReadsWhatTiledWritesBeyondThisProgram) {
  const TTiledMap map = ReadTmxMap(R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" tiledversion="1.8.2" orientation="orthogonal" width="2" height="1" tilewidth="16" tileheight="16">
 <editorsettings><export target="x.json" format="json"/></editorsettings>
 <properties><property name="notes">two
lines</property></properties>
 <tileset firstgid="1" source="a.tsx"/>
 <layer id="1" name="Old" width="2" height="1"><data><tile gid="3"/><tile/></data></layer>
 <imagelayer id="2" name="Picture"><image source="p.png"/></imagelayer>
 <group id="3" name="Group" offsetx="8" parallaxy="0.5"><layer id="4" name="Inner" offsety="-2" width="2" height="1"><data encoding="csv">1,1</data></layer><group id="6" name="Empty"/></group>
 <objectgroup id="5" name="Objects"><object id="1" x="1.25" y="2" template="t.tx"/><object id="2" x="0" y="0"><point/></object></objectgroup>
</map>)",
                                   {});
  EXPECT_EQ(FindProperty(map.properties, "notes")->value, "two\nlines");
  ASSERT_EQ(map.layers.size(), 4u);
  EXPECT_EQ(map.layers[0].gids, (std::vector<uint32_t>{3, 0})) << "the layer format of <tile> elements";
  EXPECT_EQ(map.layers[1].kind, TTiledLayerKind::Other);
  const TTiledLayer& group = map.layers[2];
  EXPECT_EQ(group.kind, TTiledLayerKind::Group);
  EXPECT_EQ(group.offsetX, 8);
  EXPECT_EQ(group.parallaxX, 1) << "Tiled's default";
  EXPECT_EQ(group.parallaxY, 0.5);
  ASSERT_EQ(group.layers.size(), 2u);
  EXPECT_EQ(group.layers[0].gids, (std::vector<uint32_t>{1, 1}));
  EXPECT_EQ(group.layers[0].offsetY, -2);
  EXPECT_EQ(group.layers[1].kind, TTiledLayerKind::Group);
  // Written again, the groups keep their layers and where they are drawn.
  const TTiledMap again = ReadTmxMap(WriteTmxMap(map, TLayerEncoding::Csv), {});
  ASSERT_EQ(again.layers.size(), 3u) << "the picture layer is not written";
  ASSERT_EQ(again.layers[1].layers.size(), 2u);
  EXPECT_EQ(again.layers[1].parallaxY, 0.5);
  EXPECT_EQ(again.layers[1].layers[0].offsetY, -2);
  EXPECT_EQ(again.layers[1].layers[0].gids, (std::vector<uint32_t>{1, 1}));
  EXPECT_TRUE(map.layers[3].objects[0].fromTemplate);
  EXPECT_EQ(map.layers[3].objects[0].x, 1.25);
  EXPECT_FALSE(map.layers[3].objects[1].fromTemplate);
}

// What reading the text throws, "" when it reads.
std::string Refusal(const std::string& text, int64_t maxCells = int64_t{1} << 24) {
  try {
    ReadTmxMap(text, {.maxCells = maxCells});
  } catch (const TiledFormatError& e) {
    return e.what();
  }
  return "";
}

std::string Map(const std::string& attributes, const std::string& content) {
  return "<map orientation=\"orthogonal\" tilewidth=\"16\" tileheight=\"16\" " + attributes + ">" + content +
         "</map>";
}

// Groups in groups, the outermost named G0.
std::string Nested(int depth) {
  std::string open, close;
  for (int i = 0; i < depth; ++i) {
    open += "<group name=\"G" + std::to_string(i) + "\">";
    close += "</group>";
  }
  return open + close;
}

TEST(TmxFile, RefusesFilesItCannotRead) {
  const std::string laughs =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE map [\n <!ENTITY lol \"lol\">\n"
      " <!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n"
      " <!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">\n]>\n" +
      Map("width=\"1\" height=\"1\"", "<properties><property name=\"x\" value=\"&lol3;\"/></properties>");
  const std::string external = "<?xml version=\"1.0\"?><!DOCTYPE map SYSTEM \"file:///etc/passwd\">" +
                               Map("width=\"1\" height=\"1\"", "");
  const std::pair<std::string, std::string> cases[] = {
      {laughs, "declares a DTD"},
      {external, "declares a DTD"},
      {"not a map at all", "not well-formed XML at byte 16: No document element found"},
      {"<map width=\"1\"", "not well-formed XML"},
      {"<tileset/>", "the root element is <tileset>, not <map>"},
      {Map("width=\"x\" height=\"1\"", ""), "<map> has width=\"x\", not a whole number from 0 to 2147483647"},
      {Map("width=\"-3\" height=\"1\"", ""), "width=\"-3\""},
      {Map("width=\"1\" height=\"1\" infinite=\"1\"", ""), "the map is infinite"},
      {Map("width=\"2\" height=\"1\"", "<layer id=\"1\" name=\"L\"><data encoding=\"csv\">1</data></layer>"),
       "<layer name=\"L\" id=\"1\">: the CSV layer data has 1 cell, the layer 2 cells"},
      {Map("width=\"1\" height=\"1\"", "<layer name=\"L\"/>"), "<layer name=\"L\"> has no <data>"},
      {Map("width=\"1\" height=\"1\"", "<layer name=\"L\"><data encoding=\"csv\"><chunk/></data></layer>"),
       "stored in chunks"},
      {Map("width=\"1\" height=\"1\"", "<layer name=\"L\"><data><tile/><tile/></data></layer>"),
       "more than 1 <tile> elements"},
      {Map("width=\"1\" height=\"1\"", "<objectgroup name=\"O\"><object x=\"1e999\"/></objectgroup>"),
       "<object> has x=\"1e999\", not a number"},
      {Map("width=\"1\" height=\"1\"", "<tileset firstgid=\"1\" tilecount=\"-1\"/>"), "tilecount=\"-1\""},
      {Map("width=\"1\" height=\"1\"", "<group name=\"G\" parallaxx=\"fast\"/>"),
       "<group name=\"G\"> has parallaxx=\"fast\", not a number"},
      {Map("width=\"1\" height=\"1\"", Nested(MAX_GROUP_DEPTH + 1)),
       "<group name=\"G32\"> is a group inside 32 others"},
  };
  for (const auto& [text, says] : cases) {
    const std::string refusal = Refusal(text);
    EXPECT_NE(refusal.find(says), std::string::npos) << text << "\n-> " << refusal;
  }
  EXPECT_EQ(Refusal(Map("width=\"1\" height=\"1\"", Nested(MAX_GROUP_DEPTH))), "")
      << "groups as deep as read";
}

// The size is checked before any layer is decoded: 100000 x 100000 cells of layer data are never
// made, whatever the data holds.
TEST(TmxFile, AMapLargerThanAllowedIsRefusedBeforeItsLayers) {
  const std::string huge =
      Map("width=\"100000\" height=\"100000\"",
          "<layer name=\"L\"><data encoding=\"base64\" compression=\"zlib\">eJw=</data></layer>");
  try {
    ReadTmxMap(huge, {.maxCells = 32767});
    FAIL() << "read";
  } catch (const TiledMapTooLarge& e) {
    EXPECT_STREQ(e.what(), "the map is 100000 x 100000 tiles");
  }
  EXPECT_EQ(Refusal(Map("width=\"3\" height=\"3\"", ""), 9), "");
  EXPECT_NE(Refusal(Map("width=\"5\" height=\"2\"", ""), 9), "");
}

}  // namespace
}  // namespace zentrova
