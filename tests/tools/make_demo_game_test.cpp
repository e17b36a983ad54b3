// make-demo-game, run as a user runs it, and the game it writes read back with the viewer's own
// readers: every tile and sprite as drawn, the tile attributes, the levels and their compression,
// the sprite section and the links.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "app/level_links.hpp"
#include "app/viewer_state.hpp"
#include "graphics/latch_archive.hpp"
#include "image/png.hpp"
#include "level/level_loading.hpp"
#include "level/links.hpp"
#include "support/log_capture.hpp"
#include "support/run_program.hpp"
#include "support/temp_dir.hpp"
#include "tools/demo_game.hpp"

namespace zentrova {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as stored, which both the "\r\n" searches in log.txt and the
// comparisons of whole files rely on. A file that can't be opened reads as an empty string.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// One run of the program for all tests; the folder does not exist beforehand.
class DemoGame : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    work = new testing::TempDir();
    // The space in the name checks that the path stays a single argument, and the slash at the end
    // lets the tests append file names directly.
    dir = work->Path() + "/demo game/";
    result =
        new testing::ProgramResult(testing::RunProgram(ZENTROVA_MAKE_DEMO_GAME_PATH, {dir}, work->Path()));
  }
  static void TearDownTestSuite() {
    delete result;
    delete work;
  }
  // A fatal failure in SetUp makes gtest skip the test body, so a failed run shows the program's
  // own error output instead of a string of missing files.
  void SetUp() override { ASSERT_EQ(result->status, 0) << result->err; }

  // Each call reads the game files anew, so no test sees a reader that another one has used.
  static TVorticonGraphicsReader Graphics() {
    TVorticonGraphicsReader reader;
    reader.ReadAll(dir, DEMO_EXTENSION);
    return reader;
  }
  static MapPtr Level(const std::string& name, bool compressed) {
    return ReadVorticonMap(dir + name, compressed);
  }

  // Static because gtest creates a new fixture object for each test, while the program is to run
  // only once. The tests therefore share one folder and have to leave it as they found it.
  static testing::TempDir* work;
  static std::string dir;
  static testing::ProgramResult* result;
  // Not static: each test captures just the messages logged in this process during its own run.
  // The command line viewer is a separate process, and its messages are read from log.txt.
  testing::LogCapture log;
};

testing::TempDir* DemoGame::work = nullptr;
std::string DemoGame::dir;
testing::ProgramResult* DemoGame::result = nullptr;

TEST_F(DemoGame, WritesTheGameFilesAndSaysWhere) {
  EXPECT_EQ(result->out, "Demo game written to " + dir + "\n");
  std::set<std::string> names;
  // Directory entries come in no fixed order, hence the set. Comparing whole sets also rejects any
  // extra file, such as a log.txt left by another test.
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"EGAHEAD.CK1", "EGALATCH.CK1", "EGASPRIT.CK1", "TILEINFO.CK1",
                                          "LEVEL01.CK1", "LEVEL02.CK1", "LEVEL03.CK1", "Zentrova.ini"}));
}

TEST_F(DemoGame, TheLatchReaderDecodesTheTilesAndSpritesAsDrawn) {
  // The expected pictures are drawn in this process, while the reader's come from the files the
  // separate program wrote.
  const TLatchArchiveSet drawn = DemoGraphics();
  TVorticonGraphicsReader reader = Graphics();
  EXPECT_NE(reader.Compression, 0) << "both data files are LZW-compressed";
  ASSERT_EQ(reader.NumTiles, DEMO_TILE_COUNT);
  EXPECT_GE(reader.NumTiles, 40);
  EXPECT_EQ(reader.GetTileBM()->fPixels, drawn.Tiles->fPixels);
  EXPECT_EQ(reader.GetFontBM()->fPixels, drawn.Font->fPixels);
  ASSERT_EQ(reader.NumPics, drawn.Pictures.size());
  EXPECT_EQ(reader.GetPicBM(0)->fPixels, drawn.Pictures[0].Image->fPixels);
  // Has to be fatal: the loop counts with the reader's number and indexes drawn.Sprites with it.
  ASSERT_EQ(reader.NumSprites, drawn.Sprites.size());
  for (uint16_t i = 0; i < reader.NumSprites; ++i) {
    SCOPED_TRACE(drawn.Sprites[i].Name);
    BitmapPtr sprite = reader.GetSpriteBM(i);
    EXPECT_EQ(reader.SpriteEntries[i].Name, drawn.Sprites[i].Name);
    EXPECT_EQ(sprite->fWidth, drawn.Sprites[i].Image->fWidth);
    EXPECT_EQ(sprite->fPixels, drawn.Sprites[i].Image->fPixels);
    // Transparent corners, opaque colours inside: the mask plane came through.
    EXPECT_EQ(sprite->fPixels.front(), 16);
    // Black (0) doesn't count as a colour here, so a sprite that is only black and transparent
    // fails.
    EXPECT_TRUE(std::any_of(sprite->fPixels.begin(), sprite->fPixels.end(),
                            [](uint8_t v) { return v > 0 && v < 16; }));
  }
  EXPECT_EQ(log.Text(), "") << "nothing to complain about";
}

TEST_F(DemoGame, TilesAreDrawnNotBlankAndAnimationFramesDiffer) {
  const BitmapPtr tiles = DemoGraphics().Tiles;
  // The tiles lie one below the other, 16 pixels wide, so a tile is 256 consecutive bytes: tile 3
  // is bytes 768 to 1023.
  auto tile = [&](int t) {
    return std::vector<uint8_t>(tiles->fPixels.begin() + t * 256, tiles->fPixels.begin() + (t + 1) * 256);
  };
  EXPECT_EQ(tile(TILE_SKY), std::vector<uint8_t>(256, 1)) << "the sky is plain blue";
  std::set<std::vector<uint8_t>> distinct;
  // Equal pixel vectors collapse into one set entry, so a repeated tile makes the set smaller than
  // the tile count.
  for (int t = 0; t < DEMO_TILE_COUNT; ++t) distinct.insert(tile(t));
  EXPECT_EQ(distinct.size(), static_cast<size_t>(DEMO_TILE_COUNT)) << "no two tiles alike";
  // The dusk gradient darkens upwards: fewer blue pixels in each higher band.
  int previous = 257;
  for (int t = TILE_DUSK_3; t >= TILE_DUSK_0; --t) {
    std::vector<uint8_t> pixels = tile(t);
    const int blue = static_cast<int>(std::count(pixels.begin(), pixels.end(), 1));
    EXPECT_LT(blue, previous);
    previous = blue;
  }
  // The first 16 bytes of a tile are its top row and the last 16 its bottom row.
  const std::vector<uint8_t> top = tile(TILE_DUSK_0), bottom = tile(TILE_DUSK_3);
  EXPECT_EQ(std::vector<uint8_t>(top.begin(), top.begin() + 16), std::vector<uint8_t>(16, 0))
      << "black at the top";
  EXPECT_EQ(std::vector<uint8_t>(bottom.end() - 16, bottom.end()), std::vector<uint8_t>(16, 1))
      << "sky at the end";
}

TEST_F(DemoGame, TileInfoHoldsOneRecordPerTileWithAnimationsAndEdges) {
  // Six tables with one 16-bit word per tile make 12 bytes a tile.
  EXPECT_EQ(fs::file_size(dir + "TILEINFO.CK1"), 12u * DEMO_TILE_COUNT) << "so the viewer reads every tile";
  auto read = TVorticonTileAttributes::ReadAttributes(dir + "TILEINFO.CK1", DEMO_TILE_COUNT);
  ASSERT_TRUE(read);
  const auto drawn = DemoTileAttributes();
  EXPECT_EQ(read->numframes, drawn->numframes);
  EXPECT_EQ(read->behavior, drawn->behavior);
  EXPECT_EQ(read->block_down, drawn->block_down);
  EXPECT_EQ(read->block_left, drawn->block_left);
  EXPECT_EQ(read->block_up, drawn->block_up);
  EXPECT_EQ(read->block_right, drawn->block_right);
  // Must come before the GetAnim calls, which return 0 for every tile while there are no frames.
  // It throws on a frame count it doesn't support, such as 3.
  ASSERT_NO_THROW(read->GenerateAnims());
  for (int frame = 0; frame < 4; ++frame) {
    const int counter = 2 * frame;  // four frames, two counter steps each
    EXPECT_EQ(read->GetAnim(TILE_WATER, counter), TILE_WATER + frame % 2);
    EXPECT_EQ(read->GetAnim(TILE_LAMP_2, counter), TILE_LAMP + (1 + frame) % 2);
    EXPECT_EQ(read->GetAnim(TILE_LAVA, counter), TILE_LAVA + frame);
    // A group is entered at the tile's own place: this one shows itself in frame 0, the group's
    // fourth tile in frame 1, then wraps to the first. The water pair has just two tiles, so its
    // frames repeat after two.
    EXPECT_EQ(read->GetAnim(TILE_BELT_3, counter), TILE_BELT + (2 + frame) % 4);
    EXPECT_EQ(read->GetAnim(TILE_BRICK, counter), TILE_BRICK);
  }
  EXPECT_EQ(read->GetBehavior(TILE_LAVA_3), BEHAVIOR_DEADLY);
  EXPECT_EQ(read->GetBehavior(TILE_DOOR_BOTTOM), BEHAVIOR_EXIT);
  // Platforms carry from above only; bricks block every way; the sky nowhere.
  EXPECT_EQ(read->BlocksDown(TILE_PLATFORM), 1);
  // The words are unsigned and added as int, so nothing can cancel out: a sum of 0 means that all
  // three are 0.
  EXPECT_EQ(
      read->BlocksLeft(TILE_PLATFORM) + read->BlocksUp(TILE_PLATFORM) + read->BlocksRight(TILE_PLATFORM), 0);
  EXPECT_EQ(read->BlocksDown(TILE_BRICK) + read->BlocksLeft(TILE_BRICK) + read->BlocksUp(TILE_BRICK) +
                read->BlocksRight(TILE_BRICK),
            4);
  EXPECT_EQ(read->BlocksDown(TILE_SKY) + read->BlocksUp(TILE_SKY), 0);
}

TEST_F(DemoGame, LevelsAreDetectedAsWrittenAndReadBackCellForCell) {
  const std::vector<TDemoLevel> levels = DemoLevels();
  ASSERT_EQ(levels.size(), 3u);
  EXPECT_TRUE(levels[0].Compressed && levels[0].FileName == "LEVEL01.CK1");
  EXPECT_TRUE(!levels[1].Compressed && levels[1].FileName == "LEVEL02.CK1");
  for (const TDemoLevel& level : levels) {
    SCOPED_TRACE(level.FileName);
    StreamPtr file = OpenStream(dir + level.FileName);
    EXPECT_EQ(DetectLevelCompression(file),
              level.Compressed ? LevelCompression::Rlew : LevelCompression::Plain);
    file->Close();
    // The reader is told the compression from the demo's own list, not from the detection above,
    // so a wrong guess there can't hide or cause a difference in the cells.
    MapPtr map = Level(level.FileName, level.Compressed);
    ASSERT_TRUE(map);
    EXPECT_EQ(map->Width, level.Map.Width);
    EXPECT_EQ(map->Height, level.Map.Height);
    EXPECT_GE(map->Width, 40);
    EXPECT_GE(map->Height, 20);
    EXPECT_EQ(map->Planes, level.Map.Planes);
    for (uint16_t tile : map->Planes[0]) EXPECT_LT(tile, DEMO_TILE_COUNT);
    const auto& info = map->Planes[1];
    EXPECT_TRUE(std::any_of(info.begin(), info.end(), [](uint16_t v) { return v == OBJECT_HERO; }));
  }
}

TEST_F(DemoGame, SpriteSectionMapsEveryObjectToASpriteAndLevelOneLinks) {
  TViewerState state;
  state.Config.LoadIniFile(dir + "Zentrova.ini", true);
  const std::string section = "SPRITES.CK1";
  // The fallback of -1 can't pass for a real setting, so a missing key fails here and in the
  // sprite loop below.
  EXPECT_EQ(state.Config.GetInt(section, "max_object", -1), DEMO_MAX_OBJECT);
  const int numSprites = Graphics().NumSprites;
  for (int v = 1; v <= DEMO_MAX_OBJECT; ++v) {
    const int sprite = state.Config.GetInt(section, "object" + std::to_string(v) + ".sprite", -1);
    EXPECT_TRUE(sprite >= 0 && sprite < numSprites) << "info value " << v;
  }
  EXPECT_EQ(state.Config.GetInt(section, "object1.yoff", 0), -8) << "the hero stands on the cell below";

  state.LinkType = state.Config.GetInt(section, "linktype", 0);
  ASSERT_EQ(state.LinkType, 2);
  // BuildLinkList gets nothing but the state, so the link type, the highest object value, the map
  // and the level number are filled in before the call.
  state.MaxSpriteValue = DEMO_MAX_OBJECT;
  state.CurrentMap = Level("LEVEL01.CK1", true);
  state.LevelNumber = 1;
  BuildLinkList(state);
  ASSERT_TRUE(state.LinkList);
  struct Link {
    int x1, y1, x2, y2;
  };
  // The order follows y1 (13, 15, 16), not x1 (24, 34, 4).
  const Link expected[] = {{24, 13, 13, 18}, {34, 15, 38, 15}, {4, 16, 31, 10}};  // in row order
  const std::vector<TLinkEntry> links(state.LinkList->begin(), state.LinkList->end());
  // Fatal, because the loop indexes links by the length of expected.
  ASSERT_EQ(links.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const TLinkEntry& link = links[i];
    EXPECT_EQ(link.x1, expected[i].x1);
    EXPECT_EQ(link.y1, expected[i].y1);
    EXPECT_EQ(link.x2, expected[i].x2);
    EXPECT_EQ(link.y2, expected[i].y2);
  }
  // Apart from these links, every info value of every level is an object of the sprite section.
  for (const TDemoLevel& level : DemoLevels()) {
    const auto& info = level.Map.Planes[1];
    // Empty cells hold 0 and objects run up to DEMO_MAX_OBJECT, so only link values are counted:
    // three in the first level, one for each link expected above, and none in the others.
    const auto others =
        std::count_if(info.begin(), info.end(), [](uint16_t v) { return v > DEMO_MAX_OBJECT; });
    EXPECT_EQ(others, level.FileName == "LEVEL01.CK1" ? 3 : 0) << level.FileName;
  }
}

TEST_F(DemoGame, GraphicsExportWritesLoadablePictures) {
  testing::TempDir out;
  Graphics().ExportAll(out.Path());
  for (const char* name : {"FONT.PNG", "TILES.PNG", "PIC0000_BANNER.PNG", "SPR0000_HERO.PNG",
                           "SPR0002_BIRD.PNG", "SPR0005_SPIKEBALL.PNG"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(LoadPNG(out.File(name)));
  }
  // The pixels match only while the picture keeps its tiles one below the other, as in memory. In
  // a grid, each pixel row would run across several tiles and the same pixels would come in
  // another order.
  BitmapPtr tiles = LoadPNG(out.File("TILES.PNG"));
  ASSERT_TRUE(tiles);
  EXPECT_EQ(tiles->fPixels, DemoGraphics().Tiles->fPixels) << DEMO_TILE_COUNT << " tiles stay one column";
}

#ifdef ZENTROVA_CLI_PATH
TEST_F(DemoGame, TheCommandLineViewerLoadsItWithoutComplaint) {
  struct Case {
    const char* level;
    const char* verdict;
  };
  for (const Case& c : {Case{"LEVEL01.CK1", "RLEW compressed."}, Case{"LEVEL02.CK1", "uncompressed."}}) {
    SCOPED_TRACE(c.level);
    // The viewer runs in the game folder and logs there. Removing the old log first means that a
    // line found below was written by this run.
    fs::remove(dir + "log.txt");
    testing::ProgramResult info = testing::RunProgram(ZENTROVA_CLI_PATH, {"info", dir + c.level}, dir);
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_NE(info.out.find("Map Size:\t40 x 20"), std::string::npos) << info.out;
    const std::string line =
        std::string("Attempting to detect compression type of \"") + c.level + "\" ... " + c.verdict;
    EXPECT_NE(ReadText(dir + "log.txt").find(line), std::string::npos) << ReadText(dir + "log.txt");
  }
#ifdef ZENTROVA_HAVE_HEADLESS
  // A rendered frame takes the viewer's whole loading road: every tile, the attributes, each sprite.
  testing::TempDir out;
  fs::remove(dir + "log.txt");
  testing::ProgramResult render =
      testing::RunProgram(ZENTROVA_CLI_PATH, {"render", dir + "LEVEL01.CK1", out.File("frame.png")}, dir);
  ASSERT_EQ(render.status, 0) << render.err;
  EXPECT_TRUE(fs::exists(out.File("frame.png")));
  const std::string logText = ReadText(dir + "log.txt");
  std::vector<std::string> expected = {
      "Tile graphics loaded. " + std::to_string(DEMO_TILE_COUNT) + " tiles total",
      "Trying to load tile attributes ... OK"};
  for (int v = 1; v <= DEMO_MAX_OBJECT; ++v) {
    // Objects count from 1 and sprites from 0, so info value 1 uses sprite 0.
    expected.push_back("Info value " + std::to_string(v) + " uses sprite number " + std::to_string(v - 1));
  }
  // The line end is part of the search, so "sprite number 1" isn't satisfied by a line ending in
  // "sprite number 10".
  for (const std::string& want : expected) EXPECT_NE(logText.find(want + "\r\n"), std::string::npos) << want;
  EXPECT_EQ(logText.find("ERROR:"), std::string::npos) << logText;
  EXPECT_EQ(logText.find("WARNING:"), std::string::npos) << logText;
#endif
  // Leaves the shared folder with the game files alone, as the test that lists its content
  // expects, whatever order the tests run in.
  fs::remove(dir + "log.txt");
}

// Exporting and importing without an edit in between has to give back the same bytes, compression
// included. The relative names "exported" and "game" lie in this test's own folder, so the shared
// demo files are not overwritten.
TEST_F(DemoGame, ItsExportedGraphicsImportBackAsItsOwnFiles) {
  testing::TempDir out;
  ASSERT_EQ(testing::RunProgram(ZENTROVA_CLI_PATH,
                                {"export-graphics", dir + "LEVEL01.CK1", "--out", "exported"}, out.Path())
                .status,
            0);
  testing::ProgramResult imported = testing::RunProgram(
      ZENTROVA_CLI_PATH, {"import-graphics", dir + "LEVEL01.CK1", "--from", "exported", "--out", "game"},
      out.Path());
  ASSERT_EQ(imported.status, 0) << imported.err;
  // No picture was changed, so none counts as replaced, yet the three graphics files are still
  // written.
  EXPECT_EQ(imported.out, "0 images replaced, 3 files written to game\n");
  for (const char* name : {"EGAHEAD", "EGALATCH", "EGASPRIT"}) {
    const std::string file = name + std::string(DEMO_EXTENSION);
    EXPECT_EQ(ReadText(out.File("game/" + file)), ReadText(dir + file)) << file;
  }
}
#endif

// Wrong usage exits with 2 and explains itself on the error output, a folder that can't be created
// exits with 1, and a request for help is a success that prints to standard output. rfind with
// position 0 tests whether the text starts with the given words.
TEST(MakeDemoGame, WrongUsageAndUnwritableFolders) {
  testing::TempDir work;
  testing::ProgramResult none = testing::RunProgram(ZENTROVA_MAKE_DEMO_GAME_PATH, {}, work.Path());
  EXPECT_EQ(none.status, 2);
  EXPECT_EQ(none.err.rfind("usage: make-demo-game FOLDER", 0), 0u) << none.err;
  testing::ProgramResult two = testing::RunProgram(ZENTROVA_MAKE_DEMO_GAME_PATH, {"a", "b"}, work.Path());
  EXPECT_EQ(two.status, 2);
  testing::ProgramResult help = testing::RunProgram(ZENTROVA_MAKE_DEMO_GAME_PATH, {"--help"}, work.Path());
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: make-demo-game FOLDER", 0), 0u);

  // A plain file stands where the parent folder would have to be, so creating file/demo fails
  // whatever rights the user running the tests has.
  work.Write("file", std::string("not a folder"));
  testing::ProgramResult blocked =
      testing::RunProgram(ZENTROVA_MAKE_DEMO_GAME_PATH, {"file/demo"}, work.Path());
  EXPECT_EQ(blocked.status, 1);
  EXPECT_EQ(blocked.err.rfind("make-demo-game: Couldn't create file/demo", 0), 0u) << blocked.err;
}

}  // namespace
}  // namespace zentrova
