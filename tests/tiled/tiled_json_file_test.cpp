#include "tiled/tiled_json_file.hpp"

#include <gtest/gtest.h>

#include "codecs/base64.hpp"
#include "codecs/deflate.hpp"

namespace zentrova {
namespace {

// Tiled's JSON of a small map, as it saves one: the fields in its order, a tileset of its own file and
// one inside the map, layer data as an array and as compressed base64.
std::string SmallMap(const std::string& secondLayerData) {
  return R"({ "compressionlevel":-1, "height":2, "infinite":false,
 "layers":[
  { "data":[1, 2, 3, 4, 5, 2147483649], "height":2, "id":1, "name":"Tiles", "opacity":1,
    "type":"tilelayer", "visible":true, "width":3, "x":0, "y":0 },
  { )" + secondLayerData +
         R"(, "height":2, "id":2, "name":"Info", "type":"tilelayer", "visible":false, "width":3 },
  { "draworder":"index", "id":3, "name":"Sprites", "offsetx":4.5, "type":"objectgroup", "visible":true,
    "objects":[ { "gid":8, "height":24, "id":1, "name":"", "rotation":0, "type":"", "visible":true,
                  "width":16, "x":32, "y":40,
                  "properties":[ {"name":"note", "type":"string", "value":"Yorp"} ] } ] },
  { "id":4, "image":"p.png", "name":"Picture", "type":"imagelayer" }],
 "nextlayerid":5, "nextobjectid":2, "orientation":"orthogonal",
 "properties":[ {"name":"plane_size", "type":"int", "value":16},
                {"name":"ratio", "type":"float", "value":2.0},
                {"name":"shown", "type":"bool", "value":true},
                {"name":"header_rest", "type":"string", "value":"00ff"} ],
 "renderorder":"right-down", "tiledversion":"1.8.2", "tileheight":16,
 "tilesets":[ { "firstgid":1, "source":"..\/maps\/CK1-tiles.tsx" },
              { "columns":0, "firstgid":7, "name":"SPRITES.CK1-sprites", "objectalignment":"topleft",
                "tilecount":1, "tileheight":24, "tilewidth":16, "margin":0, "spacing":0,
                "tiles":[ { "id":1, "image":"s.png", "imageheight":24, "imagewidth":16,
                            "properties":[ {"name":"value", "type":"int", "value":1} ] } ] } ],
 "tilewidth":16, "type":"map", "version":"1.8", "width":3 })";
}

std::string Base64Zlib(const std::vector<uint32_t>& gids) {
  std::vector<uint8_t> bytes;
  for (uint32_t gid : gids) {
    for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<uint8_t>(gid >> (8 * b)));
  }
  return EncodeBase64(Deflate(bytes, DeflateWrapper::Zlib));
}

TEST(TiledJsonFile, ReadsAMapAsTiledSavesIt) {
  const std::vector<uint32_t> info = {0, 0, 700, 0, 9, 0};
  const TTiledMap map = ReadTiledJsonMap(
      SmallMap(R"("compression":"zlib", "encoding":"base64", "data":")" + Base64Zlib(info) + "\""), {});
  EXPECT_EQ(map.orientation, "orthogonal");
  EXPECT_EQ(map.width, 3);
  EXPECT_EQ(map.height, 2);
  EXPECT_EQ(map.tileHeight, 16);
  ASSERT_EQ(map.properties.size(), 4u);
  EXPECT_EQ(FindProperty(map.properties, "plane_size")->value, "16");
  EXPECT_EQ(FindProperty(map.properties, "plane_size")->type, "int");
  EXPECT_EQ(FindProperty(map.properties, "ratio")->value, "2");
  EXPECT_EQ(FindProperty(map.properties, "shown")->value, "true");
  EXPECT_EQ(FindProperty(map.properties, "header_rest")->value, "00ff");
  ASSERT_EQ(map.tilesets.size(), 2u);
  EXPECT_EQ(map.tilesets[0].source, "../maps/CK1-tiles.tsx");
  EXPECT_EQ(map.tilesets[1].firstGid, 7u);
  EXPECT_EQ(map.tilesets[1].objectAlignment, "topleft");
  ASSERT_NE(map.tilesets[1].FindTile(1), nullptr);
  EXPECT_EQ(map.tilesets[1].FindTile(1)->image.source, "s.png");
  EXPECT_EQ(FindProperty(map.tilesets[1].FindTile(1)->properties, "value")->value, "1");
  ASSERT_EQ(map.layers.size(), 4u);
  EXPECT_EQ(map.layers[0].gids, (std::vector<uint32_t>{1, 2, 3, 4, 5, 2147483649u}));
  EXPECT_EQ(map.layers[1].gids, info);
  const TTiledLayer& sprites = map.layers[2];
  EXPECT_EQ(sprites.kind, TTiledLayerKind::Objects);
  EXPECT_EQ(sprites.offsetX, 4.5);
  EXPECT_TRUE(sprites.drawInIndexOrder);
  ASSERT_EQ(sprites.objects.size(), 1u);
  EXPECT_EQ(sprites.objects[0].gid, 8u);
  EXPECT_EQ(sprites.objects[0].y, 40);
  EXPECT_EQ(sprites.objects[0].properties[0].value, "Yorp");
  EXPECT_EQ(map.layers[3].kind, TTiledLayerKind::Other);
}

TEST(TiledJsonFile, ReadsGroupsAndWhereTheyAreDrawn) {
  const TTiledMap map = ReadTiledJsonMap(R"({ "width":2, "height":1, "layers":[
    { "type":"group", "name":"Level", "offsety":16, "parallaxx":0.5, "layers":[
      { "type":"tilelayer", "name":"Tiles", "data":[3, 4], "offsetx":-8 },
      { "type":"group", "name":"Inside", "layers":[] } ] } ] })",
                                         {});
  ASSERT_EQ(map.layers.size(), 1u);
  const TTiledLayer& group = map.layers[0];
  EXPECT_EQ(group.kind, TTiledLayerKind::Group);
  EXPECT_EQ(group.offsetY, 16);
  EXPECT_EQ(group.parallaxX, 0.5);
  EXPECT_EQ(group.parallaxY, 1) << "Tiled's default";
  ASSERT_EQ(group.layers.size(), 2u);
  EXPECT_EQ(group.layers[0].gids, (std::vector<uint32_t>{3, 4}));
  EXPECT_EQ(group.layers[0].offsetX, -8);
  EXPECT_EQ(group.layers[1].kind, TTiledLayerKind::Group);
}

TEST(TiledJsonFile, ReadsATilesetFile) {
  const TTiledTileset tileset = ReadTiledJsonTileset(R"({ "columns":13, "image":"CK1-tiles.png",
    "imageheight":752, "imagewidth":208, "name":"CK1-tiles", "tilecount":611, "tileheight":16,
    "tilewidth":16, "type":"tileset",
    "tiles":[ { "id":84, "animation":[ {"duration":133, "tileid":85}, {"duration":133, "tileid":84} ] },
              { "id":3, "properties":[ {"name":"behaviour", "type":"int", "value":-1} ] } ] })");
  EXPECT_EQ(tileset.tileCount, 611u);
  EXPECT_EQ(tileset.image.width, 208);
  ASSERT_EQ(tileset.tiles.size(), 2u);
  EXPECT_EQ(tileset.tiles[0].id, 3u) << "by id";
  EXPECT_EQ(tileset.tiles[0].properties[0].value, "-1");
  ASSERT_EQ(tileset.FindTile(84)->animation.size(), 2u);
  EXPECT_EQ(tileset.FindTile(84)->animation[0].tileId, 85u);
}

std::string Refusal(const std::string& text) {
  try {
    ReadTiledJsonMap(text, {.maxCells = 1000});
  } catch (const TiledFormatError& e) {
    return e.what();
  }
  return "";
}

TEST(TiledJsonFile, RefusesFilesItCannotRead) {
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const std::pair<std::string, std::string> cases[] = {
      {"{\"width\":", "not JSON"},
      {"[1, 2]", "not one object"},
      {"{\"layers\":" + deep + "}", "nests deeper than 64 levels"},
      {"{\"type\":\"tileset\"}", "the file is a Tiled tileset, not a map"},
      {"{\"width\":\"3\"}", "width is \"3\", not a whole number"},
      {"{\"width\":3.5}", "width is 3.5, not a whole number"},
      {"{\"width\":-3}", "width is -3, not from 0 to 2147483647"},
      {"{\"width\":100000, \"height\":100000}", "the map is 100000 x 100000 tiles"},
      {"{\"infinite\":true}", "the map is infinite"},
      {"{\"width\":2, \"height\":1, \"layers\":[{\"type\":\"tilelayer\", \"data\":[1]}]}",
       "layers[0] has 1 cells, the map 2"},
      {"{\"width\":1, \"height\":1, \"layers\":[{\"type\":\"tilelayer\", \"data\":[4294967296]}]}",
       "layers[0].data[0] is 4294967296, not a tile number"},
      {"{\"width\":1, \"height\":1, \"layers\":[{\"type\":\"tilelayer\", \"data\":[-1]}]}",
       "not a tile number"},
      {"{\"width\":1, \"height\":1, \"layers\":[{\"type\":\"tilelayer\", \"data\":\"@@@@\", "
       "\"encoding\":\"base64\"}]}",
       "layers[0]: the base64 layer data does not decode"},
      {"{\"width\":1, \"height\":1, \"layers\":[{\"type\":\"tilelayer\", \"chunks\":[]}]}",
       "stored in chunks"},
      {"{\"layers\":[{\"type\":\"objectgroup\", \"objects\":[{\"x\":\"left\"}]}]}",
       "layers[0].objects[0].x is \"left\", not a number"},
      {"{\"properties\":[{\"name\":\"p\", \"value\":[1]}]}",
       "properties[0].value is [1], not a property value"},
      {"{\"tilesets\":7}", "tilesets is 7, not an array"},
      {"{\"layers\":[{\"type\":\"group\", \"layers\":[{\"type\":\"group\", \"parallaxy\":\"slow\"}]}]}",
       "layers[0].layers[0].parallaxy is \"slow\", not a number"},
  };
  for (const auto& [text, says] : cases) {
    const std::string refusal = Refusal(text);
    EXPECT_NE(refusal.find(says), std::string::npos) << text.substr(0, 80) << "\n-> " << refusal;
  }
}

}  // namespace
}  // namespace zentrova
