// zentrova-cli export-tiled and import-tiled run as a user runs them, from a folder that is not the
// repository, and what they write opened in Tiled's own programs: tmxrasterizer draws every shareware
// level as the level pictures show it, Tiled reads every map, and what Tiled saves comes back as the
// level it was, edits included.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>

#include "base/file_system.hpp"
#include "level/vorticon_map.hpp"
#include "streams/memory_stream.hpp"
#include "support/level_builder.hpp"
#include "support/png_check.hpp"
#include "support/run_program.hpp"
#include "support/temp_dir.hpp"
#include "tools/demo_game.hpp"

namespace zentrova {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

constexpr int32_t TILE = 16;

testing::ProgramResult Cli(const std::vector<std::string>& arguments, const std::string& workingDirectory) {
  return testing::RunProgram(ZENTROVA_CLI_PATH, arguments, workingDirectory);
}

Bytes FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The shareware game's levels.
std::vector<std::string> GameLevels(const std::string& game) {
  std::vector<std::string> levels;
  for (const std::string& name : ListDirectory(game)) {
    if (std::regex_match(name, std::regex("LEVEL\\d\\d\\.CK1"))) levels.push_back(name.substr(0, 7));
  }
  return levels;
}

// Cells whose squares differ between two pictures of the same size, and the number of pixels.
struct TDifference {
  std::set<std::pair<uint32_t, uint32_t>> cells;
  size_t pixels = 0;
};
TDifference Compare(const testing::TColourPicture& a, const testing::TColourPicture& b) {
  TDifference difference;
  for (uint32_t y = 0; y < a.height; ++y) {
    for (uint32_t x = 0; x < a.width; ++x) {
      const size_t i = size_t{y} * a.width + x;
      if ((a.argb[i] & 0xFFFFFF) != (b.argb[i] & 0xFFFFFF)) {
        ++difference.pixels;
        difference.cells.insert({x / TILE, y / TILE});
      }
    }
  }
  return difference;
}

testing::TColourPicture Picture(const std::string& path) {
  testing::TColourPicture picture;
  const std::string problem = testing::ReadColourPng(path, picture);
  EXPECT_EQ(problem, "") << path;
  return picture;
}

class TiledOnTheGame : public ::testing::Test {
 protected:
  void SetUp() override {
    game = testing::GameDataDir();
    if (game.empty()) GTEST_SKIP() << "the shareware game files are not present";
    // The sprites of the info plane come from the program's own configuration.
    fs::copy_file(std::string(ZENTROVA_SOURCE_DIR) + "/Zentrova.ini", work.File("Zentrova.ini"));
    // Tiled keeps its settings and caches in the user's folders: here, the test's own.
    ASSERT_EQ(mkdir(work.File("runtime").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(work.File("home").c_str(), 0700), 0);
    tiledEnvironment = {{"QT_QPA_PLATFORM", "offscreen"},
                        {"XDG_RUNTIME_DIR", work.File("runtime")},
                        {"HOME", work.File("home")},
                        {"XDG_CONFIG_HOME", work.File("home/config")},
                        {"XDG_DATA_HOME", work.File("home/data")},
                        {"XDG_CACHE_HOME", work.File("home/cache")}};
  }

  // Every level's map into maps/, as a user runs it in the working folder.
  void ExportAll(const std::vector<std::string>& more = {}) {
    std::vector<std::string> arguments = {"export-tiled", game + "/LEVEL01.CK1", "--all", "--out", "maps"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    const testing::ProgramResult result = Cli(arguments, work.Path());
    ASSERT_EQ(result.status, 0) << result.err;
  }

  testing::ProgramResult RunTiled(const std::string& program, const std::vector<std::string>& arguments) {
    return testing::RunProgram(program, arguments, work.Path(), tiledEnvironment);
  }

  std::string game;
  testing::TempDir work;
  testing::Environment tiledEnvironment;
};

// Tiled's programs come with the package tiled; the tests that run them skip without it.
constexpr const char* WITHOUT_TILED = " is not installed (package tiled)";

TEST_F(TiledOnTheGame, ExportTiledWritesEveryMapAndTheSharedTilesetsOnce) {
  const testing::ProgramResult result =
      Cli({"export-tiled", game + "/LEVEL01.CK1", "--all", "--out", "maps"}, work.Path());
  ASSERT_EQ(result.status, 0) << result.err;
  const std::vector<std::string> names = ListDirectory(work.File("maps"));
  EXPECT_EQ(result.out, std::to_string(names.size()) + " files written to maps\n");
  for (const std::string& level : GameLevels(game)) {
    for (const std::string& file : {level + ".tmx", level + "-values.tsx", level + "-values.png"}) {
      EXPECT_TRUE(fs::exists(work.File("maps/" + file))) << file;
    }
  }
  // The tiles once, a sprites tileset for each sprite section (the world map has its own) and a
  // picture for each sprite: 19 levels of 3 files, 4 tilesets and the 8 sprites the sections name.
  for (const char* shared : {"CK1-tiles.tsx", "CK1-tiles.png", "SPRITES.CK1-sprites.tsx",
                             "SPRITES.CK1.MAP-sprites.tsx", "CK1-sprite048.png", "CK1-sprite036.png"}) {
    EXPECT_TRUE(fs::exists(work.File(std::string("maps/") + shared))) << shared;
  }
  EXPECT_EQ(names.size(), 19u * 3 + 4 + 8);
  EXPECT_EQ(FileBytes(work.File("maps/CK1-tiles.png")),
            (Cli({"save-tileset", game + "/LEVEL01.CK1", "tiles.png"}, work.Path()),
             FileBytes(work.File("tiles.png"))))
      << "the pixels of save-tileset";
  EXPECT_EQ(testing::InvalidPngFiles(work.Path()), std::vector<std::string>{});
  EXPECT_TRUE(fs::exists(work.File("log.txt"))) << "the viewer's loading road, with its log";
}

// The level pictures of export-level and Tiled's renderer agree on every pixel of every level: the
// tiles alone, and the sprites over them. The one place where they could differ by design is a
// sprite pixel under the mask whose colour bits are set (indices 17 to 31): the picture merges its
// colour into the tile below as the game does, the view and Tiled draw it half transparent. The
// shareware sprites have none, so the count of such pixels and of differing pixels is 0.
class TiledRenderer : public TiledOnTheGame {
 protected:
  // Each level drawn by tmxrasterizer with the layers given equals export-level's picture of it.
  void ExpectEveryLevelDrawnAs(const std::string& rasterizer, const std::vector<std::string>& layers,
                               const std::vector<std::string>& exportOptions,
                               const std::string& pictureName) {
    ExportAll();
    std::vector<std::string> arguments = {"export-level", game + "/LEVEL01.CK1", "--all", "--out",
                                          "pictures"};
    arguments.insert(arguments.end(), exportOptions.begin(), exportOptions.end());
    ASSERT_EQ(Cli(arguments, work.Path()).status, 0);
    for (const std::string& level : GameLevels(game)) {
      std::vector<std::string> options = {"--no-smoothing"};
      for (const std::string& layer : layers) options.insert(options.end(), {"--show-layer", layer});
      options.insert(options.end(), {"maps/" + level + ".tmx", level + ".png"});
      const testing::ProgramResult result = RunTiled(rasterizer, options);
      ASSERT_EQ(result.status, 0) << level << ": " << result.err;
      const testing::TColourPicture tiled = Picture(work.File(level + ".png"));
      const testing::TColourPicture ours = Picture(work.File("pictures/" + level + ".CK1" + pictureName));
      ASSERT_EQ(std::make_pair(tiled.width, tiled.height), std::make_pair(ours.width, ours.height)) << level;
      EXPECT_EQ(Compare(tiled, ours).pixels, 0u) << level;
    }
  }
};

TEST_F(TiledRenderer, DrawsTheTilesOfEveryLevelAsItsPictureOfPlane0) {
  const std::string rasterizer = testing::FindProgram("tmxrasterizer");
  if (rasterizer.empty()) GTEST_SKIP() << "tmxrasterizer" << WITHOUT_TILED;
  ExpectEveryLevelDrawnAs(rasterizer, {"Tiles"}, {}, " Plane 0.png");
}

// The one place where the sprites over the tiles could differ from the combined picture by design is
// a sprite pixel under the mask whose colour bits are set (indices 17 to 31): the picture merges its
// colour into the tile below as the game does, the view and Tiled draw it half transparent. The
// shareware sprites have none, so both counts are 0.
TEST_F(TiledRenderer, DrawsTheSpritesOverTheTilesAsTheCombinedPicture) {
  const std::string rasterizer = testing::FindProgram("tmxrasterizer");
  if (rasterizer.empty()) GTEST_SKIP() << "tmxrasterizer" << WITHOUT_TILED;
  ExpectEveryLevelDrawnAs(rasterizer, {"Tiles", "Sprites"}, {"--combined"}, ".png");
  size_t mergedMaskPixels = 0;
  for (const std::string& name : ListDirectory(work.File("maps"))) {
    if (name.rfind("CK1-sprite", 0) != 0) continue;
    testing::TCheckedPicture sprite;
    ASSERT_EQ(testing::ReadIndexedPng(work.File("maps/" + name), sprite), "") << name;
    mergedMaskPixels += static_cast<size_t>(
        std::count_if(sprite.pixels.begin(), sprite.pixels.end(), [](uint8_t p) { return p > 16; }));
  }
  EXPECT_EQ(mergedMaskPixels, 0u);
}

// tiled --export-map reads every map without a word on its error output; what it saves, as JSON and
// as TMX, gives every shareware level back byte for byte.
TEST_F(TiledOnTheGame, WhatTiledSavesGivesEveryLevelBackByteForByte) {
  const std::string tiled = testing::FindProgram("tiled");
  if (tiled.empty()) GTEST_SKIP() << "tiled" << WITHOUT_TILED;
  ExportAll({"--encoding", "base64-zlib"});
  ASSERT_TRUE(CreateFolder(work.File("saved")));
  for (const std::string& level : GameLevels(game)) {
    for (const char* format : {"json", "tmx"}) {
      const std::string saved = "saved/" + level + "." + format;
      const testing::ProgramResult result =
          RunTiled(tiled, {"--export-map", format, "maps/" + level + ".tmx", saved});
      ASSERT_EQ(result.status, 0) << level << ": " << result.err;
      EXPECT_EQ(result.err, "") << level;
      const testing::ProgramResult imported =
          Cli({"import-tiled", saved, "--out", "back/" + level + ".CK1"}, work.Path());
      ASSERT_EQ(imported.status, 0) << saved << ": " << imported.err;
      EXPECT_EQ(imported.out, "1 files written to back\n");
      EXPECT_EQ(FileBytes(work.File("back/" + level + ".CK1")), FileBytes(game + "/" + level + ".CK1"))
          << saved;
      fs::remove(work.File("back/" + level + ".CK1.bak"));
    }
  }
  // Tiled kept the layer format it found, and the tilesets in their own files, named from where it saved.
  const nlohmann::json saved = nlohmann::json::parse(FileBytes(work.File("saved/LEVEL01.json")));
  EXPECT_EQ(saved["layers"][0]["compression"], "zlib");
  EXPECT_EQ(saved["tilesets"][0]["source"], "../maps/CK1-tiles.tsx");
}

// A few tiles changed, an object moved and a value changed in the JSON file Tiled saved come back in
// the level, which the viewer and export-level then show.
TEST_F(TiledOnTheGame, AnEditInTheFileTiledSavedComesBackInTheLevel) {
  const std::string tiled = testing::FindProgram("tiled");
  if (tiled.empty()) GTEST_SKIP() << "tiled" << WITHOUT_TILED;
  ExportAll();
  ASSERT_EQ(RunTiled(tiled, {"--export-map", "json", "maps/LEVEL02.tmx", "LEVEL02.json"}).status, 0);
  nlohmann::json map = nlohmann::json::parse(FileBytes(work.File("LEVEL02.json")));
  const int width = map["width"];
  nlohmann::json& tiles = map["layers"][0]["data"];
  nlohmann::json& info = map["layers"][1]["data"];
  nlohmann::json& object = map["layers"][2]["objects"][0];
  const std::pair<int, int> changedTiles[] = {{3, 3}, {4, 3}, {5, 10}};
  for (auto [x, y] : changedTiles) tiles[y * width + x] = 1 + 290;  // tile 290
  const int valuesGid = map["tilesets"][1]["firstgid"];
  const std::pair<int, int> changedValue = {6, 12};
  info[changedValue.second * width + changedValue.first] = valuesGid + 7;
  const int objectX = object["x"], objectY = object["y"];
  object["x"] = objectX + 2 * TILE;  // two cells to the right
  std::ofstream(work.File("LEVEL02.json")) << map.dump(1);

  // The game's folder, copied: the level goes back where the game reads it.
  ASSERT_TRUE(CreateFolder(work.File("edited")));
  for (const std::string& name : ListDirectory(game))
    fs::copy_file(game + "/" + name, work.File("edited/" + name));
  const testing::ProgramResult imported =
      Cli({"import-tiled", "LEVEL02.json", "--out", "edited/LEVEL02.CK1"}, work.Path());
  ASSERT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(FileBytes(work.File("edited/LEVEL02.CK1.bak")), FileBytes(game + "/LEVEL02.CK1"));

  MapPtr before = ReadVorticonMap(game + "/LEVEL02.CK1", true),
         after = ReadVorticonMap(work.File("edited/LEVEL02.CK1"), true);
  ASSERT_TRUE(before && after);
  std::set<std::pair<int, int>> tileCells, valueCells;
  for (int y = 0; y < before->Height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (before->Cell(0, x, y) != after->Cell(0, x, y)) tileCells.insert({x, y});
      if (before->Cell(1, x, y) != after->Cell(1, x, y)) valueCells.insert({x, y});
    }
  }
  EXPECT_EQ(tileCells, (std::set<std::pair<int, int>>(std::begin(changedTiles), std::end(changedTiles))));
  for (auto [x, y] : changedTiles) EXPECT_EQ(after->Cell(0, x, y), 290);
  EXPECT_EQ(after->Cell(1, changedValue.first, changedValue.second), 7);
  const int cellX = objectX / TILE, cellY = objectY / TILE;  // value 255, Keen, drawn 8 lower: cell above
  EXPECT_EQ(after->Cell(1, cellX + 2, cellY), before->Cell(1, cellX, cellY));
  EXPECT_EQ(after->Cell(1, cellX, cellY), 0);
  EXPECT_EQ(valueCells, (std::set<std::pair<int, int>>{changedValue, {cellX, cellY}, {cellX + 2, cellY}}));

  // export-level's picture of the tiles differs exactly in the changed cells; its picture of the
  // numbers and of the sprites there too.
  ASSERT_EQ(Cli({"export-level", game + "/LEVEL02.CK1", "--out", "before"}, work.Path()).status, 0);
  ASSERT_EQ(Cli({"export-level", "edited/LEVEL02.CK1", "--out", "after"}, work.Path()).status, 0);
  const TDifference tilesShown = Compare(Picture(work.File("before/LEVEL02.CK1 Plane 0.png")),
                                         Picture(work.File("after/LEVEL02.CK1 Plane 0.png")));
  std::set<std::pair<uint32_t, uint32_t>> expectedCells;
  for (auto [x, y] : changedTiles) expectedCells.insert({x, y});
  EXPECT_EQ(tilesShown.cells, expectedCells);
  EXPECT_TRUE(Compare(Picture(work.File("before/LEVEL02.CK1 Plane 1.png")),
                      Picture(work.File("after/LEVEL02.CK1 Plane 1.png")))
                  .cells.count({changedValue.first, changedValue.second}));
  EXPECT_GT(Compare(Picture(work.File("before/LEVEL02.CK1 Plane 2.png")),
                    Picture(work.File("after/LEVEL02.CK1 Plane 2.png")))
                .pixels,
            0u);

  // The viewer draws the new tile where the map put it.
  // Its edges and behaviours hidden, which the view draws over the tiles.
  ASSERT_EQ(
      Cli({"render", "edited/LEVEL02.CK1", "frame.png", "--size", "320x240", "--keys", "3,4"}, work.Path())
          .status,
      0);
  const testing::TColourPicture frame = Picture(work.File("frame.png")),
                                picture = Picture(work.File("after/LEVEL02.CK1 Plane 0.png"));
  const auto [x, y] = changedTiles[0];
  for (int py = 0; py < TILE; ++py) {
    for (int px = 0; px < TILE; ++px) {
      EXPECT_EQ(frame.argb[(y * TILE + py) * frame.width + x * TILE + px] & 0xFFFFFF,
                picture.argb[(y * TILE + py) * picture.width + x * TILE + px] & 0xFFFFFF);
    }
  }
}

TEST_F(TiledOnTheGame, ErrorsWriteNothing) {
  // A map that names more cells than a level holds: refused, no file, not even its folder.
  std::ofstream(work.File("huge.tmx"))
      << "<map orientation=\"orthogonal\" width=\"100000\" height=\"100000\" "
         "tilewidth=\"16\" tileheight=\"16\"/>";
  testing::ProgramResult result = Cli({"import-tiled", "huge.tmx", "--out", "out/LEVEL01.CK1"}, work.Path());
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(
      result.err,
      "huge.tmx: the map is 100000 x 100000 tiles; a level holds at most 32767 cells (its planes are at most "
      "65535 bytes)\n");
  EXPECT_FALSE(fs::exists(work.File("out")));

  // A level with a tile beyond the game's: no map of it, nothing written, no folder made.
  for (const std::string& name : ListDirectory(game)) fs::copy_file(game + "/" + name, work.File(name));
  testing::TLevelFixture level;
  level.value = [](int plane, int index) {
    return static_cast<uint16_t>(plane == 0 && index == 5 ? 700 : 0);
  };
  std::ofstream(work.File("LEVEL05.CK1"), std::ios::binary)
      .write(reinterpret_cast<const char*>(level.RlewBytes().data()),
             static_cast<std::streamsize>(level.RlewBytes().size()));
  result = Cli({"export-tiled", "LEVEL05.CK1", "--out", "maps"}, work.Path());
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "LEVEL05.CK1: cell (1, 1) holds tile 700, but the tileset has 611 tiles: no map of it can show "
            "that cell\n");
  EXPECT_FALSE(fs::exists(work.File("maps")));
  result = Cli({"export-tiled", "LEVEL01.CK1", "--all", "--out", "maps"}, work.Path());
  EXPECT_EQ(result.status, 1) << "one level that cannot be shown stops the whole export";
  EXPECT_FALSE(fs::exists(work.File("maps")));

  EXPECT_EQ(Cli({"export-tiled", "LEVEL01.CK1", "--out", "maps", "--encoding", "xml"}, work.Path()).status,
            2);
  EXPECT_EQ(Cli({"import-tiled", "huge.tmx", "--out", "x.CK1", "--compression", "lzw"}, work.Path()).status,
            2);
  EXPECT_EQ(Cli({"import-tiled", "huge.tmx"}, work.Path()).status, 2) << "--out is needed";
  EXPECT_EQ(Cli({"export-tiled", "LEVEL01.CK1"}, work.Path()).status, 2);
}

// The demo game's levels (two RLEW-compressed, one plain) come back byte for byte too.
TEST(TiledOnTheDemoGame, EveryLevelComesBackByteForByte) {
  testing::TempDir work;
  WriteDemoGame(work.File("game"));
  const testing::ProgramResult exported =
      Cli({"export-tiled", "LEVEL01.CK1", "--all", "--out", "../maps"}, work.File("game"));
  ASSERT_EQ(exported.status, 0) << exported.err;
  for (const char* level : {"LEVEL01", "LEVEL02", "LEVEL03"}) {
    const testing::ProgramResult imported = Cli({"import-tiled", std::string("maps/") + level + ".tmx",
                                                 "--out", std::string("back/") + level + ".CK1"},
                                                work.Path());
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(FileBytes(work.File(std::string("back/") + level + ".CK1")),
              FileBytes(work.File(std::string("game/") + level + ".CK1")))
        << level;
  }
}

}  // namespace
}  // namespace zentrova
