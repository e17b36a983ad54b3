/*
 * Checks that a level exported as a Tiled map and imported again gives the same level file, that
 * edits made to the map in between reach the right cells, and that maps a level cannot hold are
 * refused with a precise message. Most tests follow one path: level bytes or a built level are
 * exported into a temporary directory, the map or a tileset there is read, changed and saved, and
 * the import is compared byte for byte with the level expected. The tests of JSON and malformed
 * input write the map text themselves. Refusals are compared as message text.
 */
#include "tiled/level_tiled_import.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "base/file_system.hpp"
#include "level/vorticon_map_writer.hpp"
#include "streams/memory_stream.hpp"
#include "support/level_builder.hpp"
#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"
#include "support/tiled_fixtures.hpp"
#include "tiled/tmx_file.hpp"

namespace zentrova {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::TTiledGame;
namespace fs = std::filesystem;

// Reads in binary, so line ends stay as they are on disk. A path that cannot be opened gives an
// empty string and no error.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces whatever the file held. The stream is a temporary that closes at the end of the
// statement, so the whole text is on disk before the next line reads it.
void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The stream gets its own copy of the bytes, so the caller's stay unchanged. The result can be
// null, which callers check for; compressed tells the reader whether to expect RLEW data.
MapPtr Read(const Bytes& file, bool compressed) {
  return ReadVorticonMap(std::make_shared<TMemoryStream>(std::make_shared<Bytes>(file)), compressed);
}

// Every word of the planes as the reader gives them, a missing word counting as 0.
std::vector<std::vector<uint16_t>> Cells(const TVorticonMap& map) {
  // PlaneSize counts bytes and a cell is a two-byte word, so an odd size such as 41 gives 20 words
  // and the last byte is not compared.
  std::vector<std::vector<uint16_t>> planes(map.PlaneCount, std::vector<uint16_t>(map.PlaneSize / 2, 0));
  for (size_t p = 0; p < map.Planes.size() && p < planes.size(); ++p) {
    // The shorter of the two lengths is copied, so a plane that was cut off keeps its zeros at the
    // end and compares equal to one stored whole with zeros there.
    std::copy_n(map.Planes[p].begin(), std::min(map.Planes[p].size(), planes[p].size()), planes[p].begin());
  }
  return planes;
}

// GoogleTest builds a new object for each test, so every test has its own directory, while the
// exports within one test share it and use the same map name.
class TiledImport : public ::testing::Test {
 protected:
  // The map of a level read from its file, as export-tiled writes it.
  std::string Exported(const Bytes& file, bool compressed, TLayerEncoding encoding = TLayerEncoding::Csv) {
    MapPtr level = Read(file, compressed);
    EXPECT_NE(level, nullptr);
    return testing::ExportTiled(game, *level, dir.Path(), "LEVEL01", encoding);
  }
  // Leaves the name and encoding to the helper's defaults. Tests depend on both: they open
  // LEVEL01-values.tsx by name and look for CSV layer data in the saved text.
  std::string Exported(const TVorticonMap& level) { return testing::ExportTiled(game, level, dir.Path()); }

  // The imported level carries how its file was stored (form, run threshold, bytes after the
  // planes), so turning it back into bytes checks those as well as the cells.
  Bytes Imported(const std::string& map) {
    const TVorticonMap level = ImportTiledLevel(map);
    return testing::LevelFileBytes(level);
  }

  // The map as a Tiled map, changed and saved again.
  void Edit(const std::string& path, const std::function<void(TTiledMap&)>& change) {
    // Successive edits of one path add up, since each starts from the map last saved. The result
    // is written as CSV whatever encoding the export used. An ASSERT inside the change ends only
    // the change; the map is still saved and the test goes on.
    TTiledMap map = ReadTmxMap(ReadText(path), {});
    change(map);
    WriteText(path, WriteTmxMap(map, TLayerEncoding::Csv));
  }
  // The name is that of a file in the test's directory. The map itself is not touched, so its
  // first tile numbers stay as exported.
  void EditTileset(const std::string& name, const std::function<void(TTiledTileset&)>& change) {
    TTiledTileset tileset = ReadTsxTileset(ReadText(dir.File(name)));
    change(tileset);
    WriteText(dir.File(name), WriteTsxTileset(tileset));
  }

  // Gives the message of a refusal, or a marker text when the import succeeds, so that a
  // comparison fails with something readable. Only TiledImportError is caught; another exception
  // leaves the function and fails the test.
  std::string ImportError(const std::string& map) {
    try {
      ImportTiledLevel(map);
    } catch (const TiledImportError& e) {
      return e.what();
    }
    return "(imported)";
  }

  testing::LogCapture log;
  testing::TempDir dir;
  TTiledGame game;
};

// Plane 0 numbers tiles in runs of three; plane 1 has both sprites, values below and above 255 and
// the RLEW flag word; planes 2 and 3 words of their own.
uint16_t Word(int plane, int index) {
  switch (plane) {
    case 0:
      // Cells 0 to 2 hold tile 0, 3 to 5 tile 1, and so on, starting again at 0 after the last
      // tile. The runs of exactly three are what tell a writer with a run threshold of 3 from one
      // with 5.
      return static_cast<uint16_t>(index / 3 % TTiledGame::TILE_COUNT);
    case 1:
      // Cell 7 gives 259 and cell 9 gives 333 % 300 = 33, so both byte-sized and larger values
      // occur. Cell 5 holds the flag word as plain data, which an RLEW writer has to escape for
      // the reader not to take it for the start of a run.
      return index == 5 ? 0xFEFE : static_cast<uint16_t>(index * 37 % 300);
    default:
      // The plane number shows in the value, as 2003 for cell 3 of plane 2, so swapped planes
      // would not compare equal.
      return static_cast<uint16_t>(plane * 1000 + index);
  }
}

// 5 x 4 cells, 40 bytes to a plane. The sides differ so that a swap of width and height shows, and
// 40 is no multiple of 16, so a rounded plane has padding after its cells.
testing::TLevelFixture Fixture() {
  testing::TLevelFixture fixture;
  fixture.width = 5;
  fixture.height = 4;
  fixture.value = Word;
  return fixture;
}

// Builds the bytes of the usual level after a change to the details that its cells do not show. A
// form given here decides how the file is written; without one the choice is left to
// LevelFileBytes.
Bytes WithStored(const std::function<void(TVorticonMap&)>& change,
                 std::optional<LevelFileForm> form = std::nullopt) {
  TVorticonMap map = Fixture().Map();
  change(map);
  return testing::LevelFileBytes(map, form);
}

TEST_F(TiledImport, AnUnchangedMapGivesTheLevelFileItCameFromByteForByte) {
  struct Case {
    const char* name;
    Bytes file;
    bool compressed;
  };
  auto fixture = [](const std::function<void(testing::TLevelFixture&)>& change) {
    testing::TLevelFixture level = Fixture();
    change(level);
    return level;
  };
  // The cells take 40 bytes, so the sizes given leave different remainders: 64 leaves 24 bytes,
  // 100 leaves 60 and 41 a single odd byte. The flag at the end of each case must match how its
  // bytes were made, as it is what the reader is told.
  const Case cases[] = {
      {"RLEW as the game writes it", Fixture().RlewBytes(), true},
      {"plain", Fixture().PlainBytes(), false},
      {"RLEW whose writer made runs of three", WithStored([](TVorticonMap& m) { m.Stored.RunThreshold = 3; }),
       true},
      {"RLEW whose writer made runs of five", WithStored([](TVorticonMap& m) { m.Stored.RunThreshold = 5; }),
       true},
      {"a plane size rounded to 32", fixture([](auto& l) { l.planeSize = 64; }).RlewBytes(), true},
      {"padding words after the cells", fixture([](auto& l) { l.planeSize = 100; }).PlainBytes(), false},
      {"an odd plane size", fixture([](auto& l) { l.planeSize = 41; }).PlainBytes(), false},
      {"one plane", fixture([](auto& l) { l.planeCount = 1; }).RlewBytes(), true},
      {"three planes", fixture([](auto& l) { l.planeCount = 3; }).RlewBytes(), true},
      {"four planes", fixture([](auto& l) { l.planeCount = 4; }).PlainBytes(), false},
      {"a viewport",
       fixture([](auto& l) { l.portX = 7, l.portY = 8, l.portW = 20, l.portH = 10; }).RlewBytes(), true},
      {"bytes in the header after its words", WithStored([](TVorticonMap& m) {
         m.Unused = {0xDA, 0xFF, 0xBA, 0xBA, 0xFF, 0x9F, 0, 1, 2, 3, 4, 5, 6, 7, 8, 0x40};
       }),
       true},
      {"bytes after the planes",
       WithStored(
           [](TVorticonMap& m) {
             // The same field is used in the RLEW case below. Here the plain form is asked for, so
             // the bytes simply follow the last plane in the file.
             m.Stored.Trailing = {1, 2, 3};
           },
           LevelFileForm::Plain),
       false},
      {"bytes after the planes inside the RLEW count", WithStored([](TVorticonMap& m) {
         // No form is given, so these bytes are encoded along with the planes and count towards
         // the decoded size.
         m.Stored.Trailing = {4, 5};
       }),
       true},
      {"bytes after the RLEW data", WithStored([](TVorticonMap& m) {
         // The first two bytes look like the RLEW flag word, so a reader that ran on past the
         // decoded size would take them for a run instead of keeping them as they are.
         m.Stored.AfterEncoded = {0xFE, 0xFE, 9};
       }),
       true},
      {"an RLEW count promising more than there is",
       WithStored([](TVorticonMap& m) { m.Stored.DecodedSize = 400; }), true},
  };
  const TLayerEncoding encodings[] = {TLayerEncoding::Csv, TLayerEncoding::Base64, TLayerEncoding::Base64Zlib,
                                      TLayerEncoding::Base64Gzip};
  size_t n = 0;
  for (const Case& c : cases) {
    // The encodings take turns: the first case uses CSV, the second Base64, the fifth CSV again.
    // With 16 cases each encoding gets four. A case added in the middle shifts the encoding of all
    // that follow it.
    const std::string map = Exported(c.file, c.compressed, encodings[n++ % std::size(encodings)]);
    EXPECT_EQ(Imported(map), c.file) << c.name;
  }
}

// A level the reader could read only in part comes back whole, with the cells it read.
TEST_F(TiledImport, AShortLevelComesBackWithTheSameCells) {
  const Bytes plain = Fixture().PlainBytes();
  TVorticonMap promisingLess = Fixture().Map();
  promisingLess.Stored.DecodedSize = 32 + 40 + 10;
  // The byte comparison of the test above cannot be used here, because the level written back has
  // full planes and so differs from the short file. Only the cells are compared.
  const std::pair<const char*, std::pair<Bytes, bool>> cases[] = {
      {"plain, cut inside plane 1", {Bytes(plain.begin(), plain.end() - 30), false}},
      {"plain, cut inside plane 0", {Bytes(plain.begin(), plain.begin() + 50), false}},
      {"RLEW whose count ends inside plane 1", {testing::LevelFileBytes(promisingLess), true}},
  };
  for (const auto& [name, file] : cases) {
    MapPtr original = Read(file.first, file.second);
    ASSERT_NE(original, nullptr) << name;
    const Bytes back = Imported(Exported(file.first, file.second));
    // Read with the same flag as the original, so the level must also come back in the form it
    // had, plain or RLEW.
    MapPtr read = Read(back, file.second);
    ASSERT_NE(read, nullptr) << name;
    EXPECT_EQ(Cells(*read), Cells(*original)) << name;
  }
}

// 6 x 4 cells: tile 1 everywhere, the two sprites, a value without one and a large value.
TVorticonMap EditedLevel() {
  // A cell (x, y) is at index y * 6 + x, so the low sprite stands at (1, 1), the wide one at (4,
  // 2), value 2 at (0, 0) and value 300 at (2, 3). The refusal messages tested further down name
  // these cells, so a change here changes them too.
  TVorticonMap level = NewVorticonMap(6, 4, 2);
  std::fill_n(level.Planes[0].begin(), 24, 1);
  level.Planes[1][1 * 6 + 1] = TTiledGame::LOW_SPRITE;
  level.Planes[1][2 * 6 + 4] = TTiledGame::WIDE_SPRITE;
  level.Planes[1][0] = 2;
  level.Planes[1][3 * 6 + 2] = 300;
  return level;
}

TEST_F(TiledImport, EditsComeBackInTheLevel) {
  const std::string path = Exported(EditedLevel());
  uint32_t values = 0, sprites = 0;
  Edit(path, [&](TTiledMap& map) {
    values = map.tilesets[1].firstGid;
    sprites = map.tilesets[2].firstGid;
    // A layer stores tile numbers counted through all tilesets. The game's tiles start at 1, so
    // tile 9 is stored as 10, and 0 is an empty cell, which the import turns into tile 0.
    std::vector<uint32_t>& tiles = map.layers[0].gids;
    tiles[0] = 1 + 9;  // tile 9 placed
    tiles[1] = 0;      // a tile removed
    std::vector<uint32_t>& info = map.layers[1].gids;
    info[0] = values + 5;            // a value changed
    info[3 * 6 + 2] = 0;             // one removed
    // 300 does not fit the 256 plain values, so the export gave it an extra tile, number 256,
    // whose value property holds the 300. Painting that tile elsewhere must give 300 there, not
    // 256.
    info[3 * 6 + 0] = values + 256;  // the level's larger value painted elsewhere
    std::vector<TTiledObject>& objects = map.layers[2].objects;
    ASSERT_EQ(objects.size(), 2u);
    // A copy, so the moves below and the growth of the list do not affect it. It keeps the picture
    // and size of the low sprite, which is drawn 8 pixels below the top of its cell; y = 8 is
    // therefore row 0.
    TTiledObject added = objects[0];
    added.id = 9;
    added.x = 2 * 16, added.y = 0 + 8;  // another low sprite at (2, 0)
    // x becomes 55, and 55 / 16 = 3.44 rounds to column 3.
    objects[0].x = 3 * 16 + 7;          // the low sprite moved to (3, 1), not quite on its cell
    // The wide sprite is drawn 4 pixels left of its cell, so x goes from 60 to 69. Taking the
    // offset out first gives 73 / 16 = 4.56, which rounds to column 5; without that step 69 / 16 =
    // 4.31 would give 4.
    objects[1].x += 9;                  // the wide one more than half a cell to the right: (5, 2)
    objects[1].y -= 16;                 // and a cell up: (5, 1)
    objects.push_back(added);
    TTiledObject renumbered = added;  // a low sprite given a value of its own in Tiled
    renumbered.id = 10;
    // y = 56 less the offset of 8 is 48, row 3, so it stands at (2, 3). That cell is free only
    // because its 300 was removed above; a second value on a cell is refused.
    renumbered.y = 3 * 16 + 8;
    // The object's own value wins over that of its tile: 4660 is 0x1234, and the low sprite's
    // picture no longer matters.
    renumbered.properties = {{"value", "int", "4660"}};
    objects.push_back(renumbered);
  });
  TVorticonMap expected = EditedLevel();
  expected.Planes[0][0] = 9;
  expected.Planes[0][1] = 0;
  std::vector<uint16_t>& info = expected.Planes[1];
  info[0] = 5;
  info[3 * 6 + 2] = 0;
  info[3 * 6 + 0] = 300;
  // Nothing is left behind where a sprite stood before its move, as the cell is filled from where
  // the object is now.
  info[1 * 6 + 1] = 0;
  info[1 * 6 + 3] = TTiledGame::LOW_SPRITE;
  info[2 * 6 + 4] = 0;
  info[1 * 6 + 5] = TTiledGame::WIDE_SPRITE;
  info[0 * 6 + 2] = TTiledGame::LOW_SPRITE;
  info[3 * 6 + 2] = 0x1234;
  EXPECT_EQ(Imported(path), testing::LevelFileBytes(expected));

  Edit(path, [](TTiledMap& map) { map.layers[2].objects.clear(); });  // every object deleted
  // Only the four cells that objects filled become 0. The values painted in the Info layer, 5 and
  // 300, stay.
  info[1 * 6 + 3] = info[1 * 6 + 5] = info[0 * 6 + 2] = info[3 * 6 + 2] = 0;
  EXPECT_EQ(Imported(path), testing::LevelFileBytes(expected));
}

// Tiled stands tile objects on their position unless the tileset says otherwise.
TEST_F(TiledImport, AnObjectStandsWhereItsTilesetAlignsIt) {
  const std::string path = Exported(EditedLevel());
  const Bytes unchanged = Imported(path);
  // With no alignment set, an object's position is its bottom left corner. Moving each object down
  // by its height therefore leaves it drawn where it was, and the level must not change.
  EditTileset("SPRITES.CK1-sprites.tsx", [](TTiledTileset& tileset) { tileset.objectAlignment = ""; });
  Edit(path, [](TTiledMap& map) {
    for (TTiledObject& object : map.layers[2].objects) object.y += object.height;
  });
  EXPECT_EQ(Imported(path), unchanged);
  EditTileset("SPRITES.CK1-sprites.tsx", [](TTiledTileset& tileset) { tileset.objectAlignment = "center"; });
  // Starts from the bottom left positions saved by the edit before, so half the width to the right
  // and half the height up is the centre of the same picture.
  Edit(path, [](TTiledMap& map) {
    for (TTiledObject& object : map.layers[2].objects) {
      object.x += object.width / 2;
      object.y -= object.height / 2;
    }
  });
  EXPECT_EQ(Imported(path), unchanged);
}

// The Rover game's tiles are 32 pixels square; its sprites stand on cells of that size.
TEST_F(TiledImport, AMapOfLargeTilesIsReadWithItsCells) {
  const std::string path = Exported(EditedLevel());
  const Bytes unchanged = Imported(path);
  Edit(path, [](TTiledMap& map) {
    map.tileWidth = map.tileHeight = 32;
    for (TTiledObject& object : map.layers[2].objects) {
      const bool wide = object.width == 24;
      const double xOffset = wide ? -4 : 0, yOffset = wide ? 0 : 8;
      // Only the cell part of the position doubles; the drawing offset stays in pixels. The low
      // sprite at (1, 1) goes from y = 24 to 2 * (24 - 8) + 8 = 40, and (40 - 8) / 32 is row 1
      // again.
      object.x = 2 * (object.x - xOffset) + xOffset;
      object.y = 2 * (object.y - yOffset) + yOffset;
    }
  });
  EXPECT_EQ(Imported(path), unchanged);
}

TEST_F(TiledImport, AResizedMapGivesALevelOfItsSize) {
  const std::string path = Exported(EditedLevel());
  Edit(path, [](TTiledMap& map) {
    map.width = 7;
    for (int layer = 0; layer < 2; ++layer) {
      std::vector<uint32_t>& gids = map.layers[layer].gids;
      // Adds one cell to the end of each row of six. It goes from the last row up, since an
      // insertion moves everything behind it: the places 24, 18, 12 and 6 are right only in that
      // order. The new column holds tile 8 and no info value.
      for (int y = 3; y >= 0; --y) gids.insert(gids.begin() + (y + 1) * 6, layer == 0 ? 1 + 8 : 0);
    }
  });
  const TVorticonMap level = ImportTiledLevel(path);
  EXPECT_EQ(level.Width, 7);
  EXPECT_EQ(level.Height, 4);
  EXPECT_EQ(level.PlaneSize, 64) << "56 bytes of cells, rounded to 16 as the game does";
  // Index 6 is the new last cell of row 0 and index 7 the first of row 1, which shows that the
  // rows are seven wide.
  EXPECT_EQ(level.Planes[0][6], 8);
  EXPECT_EQ(level.Planes[0][7], 1);
  EXPECT_EQ(level.Planes[1][1 * 7 + 1], TTiledGame::LOW_SPRITE);
  EXPECT_EQ(level.Planes[1][2 * 7 + 4], TTiledGame::WIDE_SPRITE);
}

TEST_F(TiledImport, ReadsTiledsJsonMapsWithTilesetsInsideAndInTheirOwnFiles) {
  // The only tile has id 1 although the count is 1: ids in a tileset of single images need not
  // start at 0, so the import has to look tiles up by id. Object tile 268 less the first number
  // 267 is this id.
  WriteText(dir.File("SPRITES-sprites.tsj"), R"({ "name":"SPRITES-sprites", "objectalignment":"topleft",
    "tilecount":1, "type":"tileset",
    "tiles":[ { "id":1, "image":"s.png", "imagewidth":16, "imageheight":24,
                "properties":[ {"name":"value", "type":"int", "value":1}, {"name":"yoff", "type":"int", "value":8} ] } ] })");
  const std::string tiles =
      R"({ "type":"tilelayer", "name":"Tiles", "width":3, "height":3, "data":[1, 2, 3, 4, 5, 6, 7, 8, 10] })";
  const std::string info =
      R"({ "type":"tilelayer", "name":"Info", "width":3, "height":3, "data":[0, 0, 0, 0, 0, 0, 0, 0, 18] })";
  // The object is drawn at (16, 24) both times. In the grouped map its x is 0 and the group's
  // offset of 16 makes up for it. Less the 8 pixels of yoff it stands at (1, 1), which is index 4
  // of the 3 x 3 cells.
  const auto sprites = [](int moved) {
    return R"({ "type":"objectgroup", "name":"Sprites", "objects":[ { "id":1, "gid":268, "x":)" +
           std::to_string(16 - moved) + R"(, "y":24, "width":16, "height":24 } ] })";
  };
  const std::pair<const char*, std::string> layerings[] = {
      {"at the top level", tiles + ", " + info + ", " + sprites(0)},
      {"in groups", R"({ "type":"group", "name":"Cells", "layers":[ )" + tiles + ", " + info +
                        R"( ] }, { "type":"group", "name":"Things", "offsetx":16, "layers":[ )" +
                        sprites(16) + " ] }"},
  };
  for (const auto& [layering, layers] : layerings) {
    SCOPED_TRACE(layering);
    WriteText(
        dir.File("LEVEL01.tmj"), R"({ "height":3, "width":3, "infinite":false, "orientation":"orthogonal",
      "tilewidth":16, "tileheight":16, "type":"map",
      "properties":[ {"name":"compression", "type":"string", "value":"none"} ],
      "tilesets":[ { "firstgid":1, "name":"CK1-tiles", "tilecount":10, "tilewidth":16, "tileheight":16,
                     "image":"t.png", "imagewidth":16, "imageheight":160, "columns":1 },
                   { "firstgid":11, "name":"LEVEL01-values", "tilecount":256, "tilewidth":16, "tileheight":16,
                     "image":"v.png", "imagewidth":256, "imageheight":256, "columns":16 },
                   { "firstgid":267, "source":"SPRITES-sprites.tsj" } ],
      "layers":[ )" + layers + " ] }");
    const TVorticonMap level = ImportTiledLevel(dir.File("LEVEL01.tmj"));
    EXPECT_EQ(level.Stored.Form, LevelFileForm::Plain);
    EXPECT_EQ(level.PlaneSize, 32) << "the plane size of a new level, as the map has none";
    // Nine cells are compared out of the 16 words of a 32-byte plane; the rest is padding. Tile
    // number 10 in the last cell is tile 9, and 18 in the Info layer is 18 - 11 = value 7.
    EXPECT_EQ(std::vector<uint16_t>(level.Planes[0].begin(), level.Planes[0].begin() + 9),
              (std::vector<uint16_t>{0, 1, 2, 3, 4, 5, 6, 7, 9}));
    EXPECT_EQ(std::vector<uint16_t>(level.Planes[1].begin(), level.Planes[1].begin() + 9),
              (std::vector<uint16_t>{0, 0, 0, 0, 1, 0, 0, 0, 7}));
  }
}

// The top-level layer of the name moved into a group of its own at the end, drawn with the offset
// and the horizontal parallax factor given.
void InGroup(TTiledMap& map, const std::string& name, double offsetX, double offsetY, double parallaxX) {
  auto layer = std::find_if(map.layers.begin(), map.layers.end(),
                            [&](const TTiledLayer& l) { return l.name == name; });
  // Ends only this function when the name is not at the top level; the caller carries on with the
  // map unchanged.
  ASSERT_NE(layer, map.layers.end()) << name;
  TTiledLayer group;
  group.kind = TTiledLayerKind::Group;
  group.id = 20;
  group.name = "Group";
  group.offsetX = offsetX, group.offsetY = offsetY, group.parallaxX = parallaxX;
  group.layers.push_back(*layer);
  // The layer is copied into the group before this, as erasing it makes the iterator invalid.
  // Layers behind it move down by one and the group goes last, so callers that use indexes have to
  // count again after each call.
  map.layers.erase(layer);
  map.layers.push_back(std::move(group));
}

// Layers saved in groups, as a person may arrange them in Tiled, are found in them; an object layer's
// offset, its own and its groups', moves its objects as Tiled draws them.
TEST_F(TiledImport, FindsItsLayersInGroups) {
  const std::string path = Exported(EditedLevel());
  const Bytes unchanged = Imported(path);
  Edit(path, [](TTiledMap& map) {
    InGroup(map, "Tiles", 0, 0, 1);
    InGroup(map, "Group", 0, 0, 1);  // a group in a group
    // After the two calls above the top level is Info, Sprites, Group, so index 1 is the object
    // layer. The shift of (-16, +24) is undone by the layer's own offset of -16 down and the
    // group's (16, -8), which add up to (16, -24).
    for (TTiledObject& object : map.layers[1].objects) object.x -= 16, object.y += 24;
    map.layers[1].offsetY = -16;
    InGroup(map, "Sprites", 16, -8, 1);
    // Index 1 is now the outer group around Tiles, since Sprites has moved to the end. Its name
    // plays no part in finding the layer inside.
    map.layers[1].name = "Things";
  });
  const TTiledMap edited = ReadTmxMap(ReadText(path), {});
  ASSERT_EQ(edited.layers.size(), 3u);
  ASSERT_EQ(edited.layers[1].layers.size(), 1u);
  EXPECT_EQ(edited.layers[1].layers[0].layers[0].name, "Tiles") << "two groups deep";
  EXPECT_EQ(Imported(path), unchanged);
}

// Changes a property the map already has. A name that is not there changes nothing, so the tests
// that use this rely on the export writing plane_count and port_w.
void SetProperty(TTiledMap& map, const std::string& name, const std::string& value) {
  for (TTiledProperty& property : map.properties) {
    if (property.name == name) property.value = value;
  }
}

// Each error names the map file and says what is wrong where.
TEST_F(TiledImport, RefusesWhatALevelCannotHold) {
  struct Case {
    const char* name;
    std::function<void(TTiledMap&)> change;
    std::string says;
  };
  auto layer = [](TTiledMap& map, const char* name) -> TTiledLayer& {
    for (TTiledLayer& l : map.layers) {
      if (l.name == name) return l;
    }
    throw std::runtime_error(name);
  };
  // The layers are Tiles, Info and Sprites and the tilesets tiles, values and sprites, in that
  // order, which the indexes rely on. The texts may be fragments of the message. For the object
  // outside the map, x = -40 is -2.5 columns, and the half rounds up to -2.
  const Case cases[] = {
      {"isometric", [](TTiledMap& m) { m.orientation = "isometric"; },
       "the map is \"isometric\" with tiles of 16 x 16 pixels; a level's map is orthogonal with tiles of 16 "
       "x 16 (32 x 32 for the Rover game)"},
      {"small tiles", [](TTiledMap& m) { m.tileWidth = 8; }, "with tiles of 8 x 16 pixels"},
      {"tiles not square", [](TTiledMap& m) { m.tileHeight = 32; }, "with tiles of 16 x 32 pixels"},
      {"no Tiles", [&](TTiledMap& m) { layer(m, "Tiles").name = "Ground"; },
       "the map has no tile layer \"Tiles\""},
      {"no Info", [&](TTiledMap& m) { layer(m, "Info").name = "info"; },
       "the map has no tile layer \"Info\""},
      {"no Sprites", [&](TTiledMap& m) { m.layers.pop_back(); }, "the map has no object layer \"Sprites\""},
      {"two Tiles", [](TTiledMap& m) { m.layers.push_back(m.layers[0]); },
       "more than one layer named \"Tiles\""},
      {"Info as objects", [&](TTiledMap& m) { layer(m, "Info").kind = TTiledLayerKind::Objects; },
       "more than one layer named \"Info\", or it is not a tile layer"},
      {"a value in Tiles", [](TTiledMap& m) { m.layers[0].gids[7] = m.tilesets[1].firstGid + 1; },
       "cell (1, 1) of layer \"Tiles\" holds a tile of \"LEVEL01-values.tsx\", not of the game's tiles"},
      {"a flipped tile", [](TTiledMap& m) { m.layers[0].gids[2] |= 0x80000000u; },
       "cell (2, 0) of layer \"Tiles\" is flipped or turned, which a level cannot show"},
      {"a tile in Info", [](TTiledMap& m) { m.layers[1].gids[3] = 4; },
       "cell (3, 0) of layer \"Info\" holds a tile of \"CK1-tiles.tsx\", not of a values tileset"},
      {"a tile of no tileset", [](TTiledMap& m) { m.tilesets[0].firstGid = 2, m.layers[0].gids[0] = 1; },
       "cell (0, 0) of layer \"Tiles\" is tile 1, of no tileset of the map"},
      {"tilesets out of order", [](TTiledMap& m) { m.tilesets[1].firstGid = 1; },
       "tileset \"LEVEL01-values.tsx\" has first tile 1; the map's tilesets must start at 1 and go up"},
      {"an object outside the map", [](TTiledMap& m) { m.layers[2].objects[0].x = -40; },
       "object 1 of layer \"Sprites\" (value 1) stands for cell (-2, 1), outside the map"},
      {"an object on a number",
       [](TTiledMap& m) { m.layers[2].objects[0].x = 0, m.layers[2].objects[0].y = 8; },
       "object 1 of layer \"Sprites\" (value 1) stands for cell (0, 0), which already holds value 2 in layer "
       "\"Info\""},
      {"two objects on one cell",
       [](TTiledMap& m) {
         m.layers[2].objects.push_back(m.layers[2].objects[0]);
         // The new id shows which object is blamed: the later one in the list, while the first
         // keeps the cell.
         m.layers[2].objects.back().id = 7;
       },
       "object 7 of layer \"Sprites\" (value 1) stands for cell (1, 1), which already holds value 1 of "
       "object 1"},
      {"Tiles drawn off its cells", [&](TTiledMap& m) { layer(m, "Tiles").offsetX = 8; },
       "layer \"Tiles\" is drawn 8 x 0 pixels off its cells (by its offset or its groups'), which a level "
       "cannot show"},
      {"Info in a group drawn off its cells", [](TTiledMap& m) { InGroup(m, "Info", 0, 16.5, 1); },
       "layer \"Info\" is drawn 0 x 16.5 pixels off its cells"},
      {"Tiles in a group of another parallax", [](TTiledMap& m) { InGroup(m, "Tiles", 0, 0, 0.5); },
       "layer \"Tiles\" has a parallax factor of 0.5 x 1 (its own or its groups'), which moves it against "
       "the "
       "level as the view scrolls"},
      {"Sprites of another parallax", [&](TTiledMap& m) { layer(m, "Sprites").parallaxY = 2; },
       "layer \"Sprites\" has a parallax factor of 1 x 2"},
      {"a group named Info",
       [](TTiledMap& m) { InGroup(m, "Tiles", 0, 0, 1), m.layers.back().name = "Info"; },
       "more than one layer named \"Info\""},
      {"a turned object", [](TTiledMap& m) { m.layers[2].objects[1].rotation = 90; },
       "object 2 of layer \"Sprites\" is turned, which a level cannot show"},
      {"an object that is no tile", [](TTiledMap& m) { m.layers[2].objects[1].gid = 0; },
       "object 2 of layer \"Sprites\" is not a tile of a sprites tileset"},
      {"an object's own value beyond 16 bits",
       [](TTiledMap& m) {
         m.layers[2].objects[1].properties = {{"value", "int", "65536"}};
       },
       "object 2 of layer \"Sprites\" has value = \"65536\", not a whole number from 1 to 65535"},
      {"an object of the tiles", [](TTiledMap& m) { m.layers[2].objects[1].gid = 3; },
       "object 2 of layer \"Sprites\" is a tile of \"CK1-tiles.tsx\", not of a sprites tileset"},
      {"one plane with values", [](TTiledMap& m) { SetProperty(m, "plane_count", "1"); },
       "plane_count is 1, so the level has no info values, but cell (0, 0) holds value 2"},
      {"a map too small",
       [](TTiledMap& m) {
         m.width = m.height = 2;
         // The cell data is cut to the new size and the objects are removed, so the size of the
         // map is the only thing left to refuse.
         for (int l = 0; l < 2; ++l) m.layers[l].gids.resize(4);
         m.layers[2].objects.clear();
       },
       "the map is 2 x 2 tiles; a level has at least 3 x 3 cells"},
      {"a property out of range", [](TTiledMap& m) { SetProperty(m, "port_w", "70000"); },
       "the map property port_w is \"70000\", not a whole number from 0 to 65535"},
      {"a missing tileset file", [](TTiledMap& m) { m.tilesets[2].source = "elsewhere/gone-sprites.tsx"; },
       "the tileset \"elsewhere/gone-sprites.tsx\" cannot be read (no such file)"},
  };
  for (const Case& c : cases) {
    const std::string path = Exported(EditedLevel());
    Edit(path, c.change);
    const std::string error = ImportError(path);
    // rfind from position 0 finds the text only at the very start, so this checks the prefix, path
    // and colon. The marker for a successful import fails it too.
    EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << c.name << ": " << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
  }
}

TEST_F(TiledImport, RefusesTilesetsThatDoNotSayWhatTheirTilesStandFor) {
  const std::pair<const char*, std::function<void(TTiledMap&)>> setups[] = {
      {"the tiles tileset last",
       [](TTiledMap& m) {
         // The last tileset has no successor whose first number would end it, so a number beyond
         // its tiles still belongs to it. The info cells and objects are emptied because their
         // tilesets are gone and they would be refused for that instead.
         m.tilesets.resize(1);
         m.layers[1].gids.assign(24, 0);
         m.layers[2].objects.clear();
         m.layers[0].gids[5] = 1 + TTiledGame::TILE_COUNT;
       }},
      {"a large value without its property", [](TTiledMap&) {}},
      {"a value beyond 16 bits", [](TTiledMap&) {}},
  };
  const std::string says[] = {
      "cell (5, 0) of layer \"Tiles\" holds tile 10, beyond the 10 tiles of \"CK1-tiles.tsx\"",
      "cell (2, 3) of layer \"Info\" holds tile 256 of \"LEVEL01-values.tsx\", which has no value property",
      "tile 256 of \"LEVEL01-values.tsx\" has value = \"70000\", not a whole number from 0 to 65535",
  };
  for (size_t i = 0; i < std::size(setups); ++i) {
    const std::string path = Exported(EditedLevel());
    Edit(path, setups[i].second);
    if (i > 0) {
      // The first entry of the values tileset is tile 256, the one that stands for 300. The second
      // setup takes its value property away; the third gives it one too large for a word.
      EditTileset("LEVEL01-values.tsx", [&](TTiledTileset& tileset) {
        tileset.tiles[0].properties =
            i == 1 ? TTiledProperties{} : TTiledProperties{{"value", "int", "70000"}};
      });
    }
    EXPECT_NE(ImportError(path).find(says[i]), std::string::npos)
        << setups[i].first << ": " << ImportError(path);
  }
}

TEST_F(TiledImport, RefusesFilesThatAreNoMapsItCanRead) {
  const std::string laughs =
      "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\"><!ENTITY lol1 \"&lol;&lol;&lol;&lol;\">]>"
      "<map orientation=\"orthogonal\" width=\"3\" height=\"3\" tilewidth=\"16\" "
      "tileheight=\"16\">&lol1;</map>";
  // 10,000,000,000 cells with layer data that is cut short. The size is the error expected, so it
  // has to be checked before the data is decoded or room is made for the cells.
  const std::string huge =
      "<map orientation=\"orthogonal\" width=\"100000\" height=\"100000\" tilewidth=\"16\" tileheight=\"16\">"
      "<layer name=\"Tiles\"><data encoding=\"base64\" compression=\"zlib\">eJzt</data></layer></map>";
  // Each side is small enough, but 300 x 200 = 60000 cells are more than the 32767 whose two-byte
  // words fit a plane of 65535 bytes.
  const std::string wide =
      "{\"orientation\":\"orthogonal\", \"width\":300, \"height\":200, \"tilewidth\":16, \"tileheight\":16}";
  const std::string broken = ReadText(Exported(EditedLevel()));
  std::string notBase64 = broken;
  // 21 is the length of the text replaced. It is found first in the Tiles layer, whose CSV numbers
  // then stand after an exclamation mark as if they were Base64.
  notBase64.replace(notBase64.find("<data encoding=\"csv\">"), 21, "<data encoding=\"base64\">!");
  const std::pair<std::string, std::string> cases[] = {
      {laughs, "declares a DTD (<!DOCTYPE>), which is not read"},
      {huge,
       "the map is 100000 x 100000 tiles; a level holds at most 32767 cells (its planes are at most 65535 "
       "bytes)"},
      {wide, "the map is 300 x 200 tiles; a level holds at most 32767 cells"},
      {notBase64, "<layer name=\"Tiles\" id=\"1\">: the base64 layer data does not decode"},
      {"", "not well-formed XML"},
      {"{ \"width\": ", "not JSON"},
  };
  for (const auto& [text, says] : cases) {
    // JSON and XML are both saved under the same .tmx name, and the messages expected differ by
    // the text, so the format has to be told from the content and not from the name.
    WriteText(dir.File("hostile.tmx"), text);
    const std::string error = ImportError(dir.File("hostile.tmx"));
    EXPECT_EQ(error.rfind(dir.File("hostile.tmx") + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(says), std::string::npos) << says << "\n-> " << error;
  }
  EXPECT_EQ(ImportError(dir.File("none.tmx")), dir.File("none.tmx") + ": cannot be read (no such file)");
  // A directory exists under the name but is no file to read, and gets the same message as a path
  // with nothing there.
  fs::create_directory(dir.File("folder.tmx"));
  EXPECT_EQ(ImportError(dir.File("folder.tmx")), dir.File("folder.tmx") + ": cannot be read (no such file)");
  // A file larger than any map is not read at all (a sparse one: nothing is stored).
  WriteText(dir.File("large.tmx"), "<map/>");
  // One byte above the limit of 64 MiB. The text at the start would be a map element, so the size
  // has to be what stops the import.
  fs::resize_file(dir.File("large.tmx"), MAX_MAP_FILE_BYTES + 1);
  EXPECT_NE(ImportError(dir.File("large.tmx")).find("is 67108865 bytes, more than the 67108864 read"),
            std::string::npos);
}

TEST_F(TiledImport, WritesTheLevelAndKeepsTheFileItReplaces) {
  const Bytes file = Fixture().RlewBytes();
  const std::string map = Exported(file, true);
  const TVorticonMap level = ImportTiledLevel(map);
  WriteImportedLevel(level, map, dir.File("LEVEL01.CK1"));
  EXPECT_EQ(dir.Read("LEVEL01.CK1"), file);
  EXPECT_FALSE(fs::exists(dir.File("LEVEL01.CK1.bak"))) << "there was no file to keep";
  // The form given here overrides the one stored in the level for this write only; the level
  // itself stays RLEW, as the last write shows. The file replaced, the first one, goes to the .bak
  // name.
  WriteImportedLevel(level, map, dir.File("LEVEL01.CK1"), LevelFileForm::Plain);
  EXPECT_EQ(dir.Read("LEVEL01.CK1"), Fixture().PlainBytes()) << "as --compression none asks";
  EXPECT_EQ(dir.Read("LEVEL01.CK1.bak"), file);
  // A .bak file is there already, so the plain file replaced now is not kept: the backup always
  // holds what was there before the first replacement.
  WriteImportedLevel(level, map, dir.File("LEVEL01.CK1"));
  EXPECT_EQ(dir.Read("LEVEL01.CK1.bak"), file) << "the first file replaced stays";
  EXPECT_EQ(dir.Read("LEVEL01.CK1"), file);
}

}  // namespace
}  // namespace zentrova
