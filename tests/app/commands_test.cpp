// The viewer's commands, started by their keys in the real view loop on the offscreen back end, with
// scripted dialogs.
#include "app/commands.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "app/game_graphics.hpp"
#include "app/level_road.hpp"
#include "base/file_system.hpp"
#include "base/log.hpp"
#include "graphics/latch_archive.hpp"
#include "image/png.hpp"
#include "level/level_loading.hpp"
#include "support/headless_view.hpp"
#include "support/image_fixtures.hpp"
#include "support/level_builder.hpp"
#include "support/log_capture.hpp"
#include "support/png_check.hpp"
#include "support/rle_encoder.hpp"
#include "support/temp_dir.hpp"

namespace zentrova {
namespace {

namespace fs = std::filesystem;

constexpr int32_t TILE = 16;
constexpr uint32_t CLEAR = 0x800080;
constexpr uint32_t WHITE = 0xFFFFFF;

// Entry i has a red component of its own, so every index is told apart in a frame.
ColorTable DistinctPalette() {
  auto table = std::make_shared<std::vector<uint32_t>>();
  // Red rises with the index while green falls, and alpha and blue stay fixed: entry 200 is
  // 0xFFC83740. A wrong index therefore shows up as a wrong colour.
  for (uint32_t i = 0; i < 256; ++i) table->push_back(0xFF000000u | (i << 16) | ((255 - i) << 8) | 0x40);
  return table;
}

// n tiles in one column, tile t filled with index t % 256.
BitmapPtr Tileset(int32_t n) {
  BitmapPtr bitmap = CreateBitmap(TILE, TILE * n, DistinctPalette(), 0);
  for (int32_t t = 0; t < n; ++t) {
    // The bitmap is exactly one tile wide, so a tile's 256 pixels are contiguous and tile 3 starts
    // at byte 768. Indices wrap at 256, which makes tile 256 look like tile 0.
    std::fill_n(bitmap->fPixels.begin() + t * TILE * TILE, TILE * TILE, static_cast<uint8_t>(t % 256));
  }
  return bitmap;
}

// Index of the pixel at (x, y) of a written PNG.
uint8_t PixelAt(const BitmapPtr& bitmap, int32_t x, int32_t y) {
  // There is no bounds check: x must stay below fWidth and y below the height, or the read leaves
  // the pixel array.
  return bitmap->fPixels[y * bitmap->fWidth + x];
}

// Six tables of one word per tile: frames, behaviour, down, left, up, right.
std::vector<uint8_t> TileInfo(const std::vector<std::vector<uint16_t>>& tables) {
  std::vector<uint16_t> words;
  // The tables are joined as they come, without checking that they are equally long. Two tiles
  // give 6 x 2 words, or 24 bytes.
  for (const auto& table : tables) words.insert(words.end(), table.begin(), table.end());
  return testing::WordsToBytes(words);
}

bool FolderIsWritable(const std::string& path) {
  // For root this reports true whatever the mode bits say, which is why tests that lock a folder
  // ask it after their chmod.
  return access(path.c_str(), W_OK) == 0;
}

// The system's words for why no file can be created in folder ("Permission denied").
std::string CreationRefusal(const std::string& folder) {
  // O_EXCL makes the call fail rather than open a probe that already exists, so the unlink below
  // removes just what was created here. An empty result means the folder did accept a file.
  const int fd = open((folder + "/probe").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd >= 0) {
    close(fd);
    unlink((folder + "/probe").c_str());
    return "";
  }
  return std::strerror(errno);
}

// Common ground for the command tests: a game folder, an output folder, four tiles and a 4 x 3
// level on display. A test queues its dialog answers first, then sends keys through the real loop,
// and afterwards reads the dialog records, the log, the state and the folders.
class Commands : public ::testing::Test {
 protected:
  void SetUp() override {
    state.GameDir = game.Path() + "/";
    state.GameExt = ".CK1";
    state.LevelNumber = 1;
    InstallTiles(state, Tileset(4));
    // Column x shows tile x, since x runs from 0 to 3.
    view.Show(testing::MakeLevel(4, 3, [](int32_t x, int32_t) { return static_cast<uint16_t>(x % 4); }));
    // One pass without keys, so that a test's own keys arrive at a loop that has already run.
    view.Pass();
  }
  // Every picture a test wrote.
  void TearDown() override {
    // TearDown runs while both folder members are still alive. Derived fixtures inherit the check,
    // so a malformed PNG fails a test even when its own body never opened the picture.
    for (const testing::TempDir* folder : {&game, &out})
      EXPECT_EQ(testing::InvalidPngFiles(folder->Path()), std::vector<std::string>{});
  }

  // Taps the keys together in one pass, with Control held through it when asked.
  void Keys(std::initializer_list<int> keys, bool control = false) {
    // Control is pressed before the taps and let go after the loop's pass, so the command sees
    // both together and the next call starts without it.
    if (control) view.input.Press(vk::LCONTROL);
    for (int key : keys) view.input.Tap(key);
    // Closing the input pass after the last tap puts the keys into the same pass, which is what
    // the tests of key priority and of discarded keys depend on.
    view.input.EndPass();
    view.loop->Pass();
    if (control) view.input.Release(vk::LCONTROL);
  }

  size_t Messages() const {
    // Adds 1 for each notice. Requesters and border questions are in the same records but are not
    // counted, so a test can tell a silent cancel from a reported result.
    size_t n = 0;
    for (const TDialogRecord& record : view.dialogs.Records()) n += record.kind == DialogKind::Message;
    return n;
  }

  // Needs at least one record, because back() on an empty list is undefined. Tests for which a
  // missing dialog is a likely failure assert the count first.
  const TDialogRecord& LastRecord() const { return view.dialogs.Records().back(); }

  testing::LogCapture log;
  testing::TempDir game;
  testing::TempDir out;
  testing::HeadlessView view;
  // A shorthand for the view's own state, not a copy. It must stay declared after view, since
  // members are initialised in declaration order.
  TViewerState& state = view.state;
};

// No path is queued, so each requester comes back cancelled. The table pins what the requester
// looked like, and the checks after the loop pin that tiles, attributes and the game folder are as
// before.
TEST_F(Commands, EveryRequesterCancelledChangesNothingAndSwallowsTheKeysOfItsPass) {
  // F4 opens its requester only when a reader is set, so the export case needs one even though
  // nothing gets exported.
  state.GameReader = std::make_shared<TSlordaxGraphicsReader>();
  state.TileAttributes = std::make_shared<TVorticonTileAttributes>();
  // Kept as shared pointers: the comparison at the end is for the same object, so reloading equal
  // tiles would also fail.
  const BitmapPtr tiles = state.TileBitmap;
  const auto attributes = state.TileAttributes;
  struct Case {
    const char* name;
    int key;
    bool control;
    DialogKind kind;
    std::string title, filter;
    bool save;
    std::string initialPath;
  };
  const std::string dir = game.Path() + "/";
  const Case cases[] = {
      {"save tileset", 'T', true, DialogKind::File, "Save Tileset Bitmap as ...", "PNG Images:png", true,
       dir + "Tileset.png"},
      {"load tileset", 'T', false, DialogKind::File, "Open Tileset File...", "Pictures:png,bmp;All files:*",
       false, dir},
      {"load tile attributes", 'I', false, DialogKind::File, "Open TileInfo File...",
       "Game files:ck1;All files:*", false, dir},
      {"export graphics", vk::F4, false, DialogKind::Folder, "Where do you want to export the images?", "",
       false, dir},
      // The level pictures go where the user says; cancelled, no border question follows.
      {"export level", vk::F2, false, DialogKind::Folder, "Where do you want to save the level pictures?", "",
       false, dir},
      {"export all levels", vk::F3, true, DialogKind::Folder, "Where do you want to save the level pictures?",
       "", false, dir},
  };
  for (const Case& c : cases) {
    // Counted afresh for each case, so that "before + 1" means exactly one dialog for this key,
    // with no notice after the cancel.
    size_t before = view.dialogs.Records().size();
    // F9 comes later in the same pass: the dialog's key flush must swallow it.
    Keys({c.key, vk::F9}, c.control);
    ASSERT_EQ(view.dialogs.Records().size(), before + 1) << c.name;
    const TDialogRecord& record = LastRecord();
    EXPECT_EQ(record.kind, c.kind) << c.name;
    EXPECT_EQ(record.text, c.title) << c.name;
    EXPECT_EQ(record.filter, c.filter) << c.name;
    EXPECT_EQ(record.save, c.save) << c.name;
    EXPECT_EQ(record.initialPath, c.initialPath) << c.name;
    EXPECT_FALSE(view.loop->Overlay()) << c.name << ": the keys of its pass are discarded";
  }
  EXPECT_EQ(Messages(), 0u);
  EXPECT_EQ(state.TileBitmap, tiles);
  EXPECT_EQ(state.TileCount, 4);
  EXPECT_EQ(state.TileAttributes, attributes);
  // The save requester proposed a path in this folder, so an empty folder shows that the proposal
  // alone writes nothing.
  EXPECT_TRUE(fs::is_empty(game.Path()));
  // The control for the loop above: F9 by itself does switch the overlay on, so its absence there
  // came from the discarded keys and not from a dead key.
  Keys({vk::F9});
  EXPECT_TRUE(view.loop->Overlay());
}

// Each count is saved through the command and read back from disk, so layout, palette, notice and
// log line are checked on what the user gets. 624 is 48 x 13, hence 768 pixels high.
TEST_F(Commands, SaveTilesetWritesThirteenTilesToARowWhenTheCountAllowsIt) {
  struct Case {
    int32_t tiles, width, height;
  };
  // 611 = 47 x 13 (the shareware game); 610 is no multiple of 13 and stays one column.
  for (Case c : {Case{624, 208, 768}, Case{611, 208, 752}, Case{610, 16, 9760}}) {
    InstallTiles(state, Tileset(c.tiles));
    std::string path = out.File("tiles" + std::to_string(c.tiles) + ".png");
    view.dialogs.QueuePath(path);
    Keys({'T'}, true);
    BitmapPtr saved = LoadPNG(path);
    ASSERT_NE(saved, nullptr) << c.tiles;
    EXPECT_EQ(saved->fWidth, c.width) << c.tiles;
    EXPECT_EQ(saved->fHeight, c.height) << c.tiles;
    // The palette has to travel with the picture; pixel indices alone would match even with wrong
    // colours.
    EXPECT_EQ(saved->ColorOf(200), (*state.TileBitmap->fColorTable)[200]);
    // Tile t in reading order of the picture.
    for (int32_t t : {1, 13, 200}) {
      // 13 for the laid-out pictures and 1 for the column. With 13, tile 200 is column 5 of row
      // 15, so the pixel read is (85, 247); in the single column it is (5, 3207).
      int32_t perRow = c.width / TILE;
      EXPECT_EQ(PixelAt(saved, t % perRow * TILE + 5, t / perRow * TILE + 7), t) << c.tiles << " tile " << t;
    }
    // The rearranged picture must be a copy. If the tiles in use were rearranged too, the view and
    // the next case would look for tiles in the wrong place.
    EXPECT_EQ(state.TileBitmap->fWidth, TILE) << "the tiles in use keep their column";
    EXPECT_EQ(state.TileBitmap->fHeight, TILE * c.tiles);
    // What was done is told and logged.
    EXPECT_EQ(LastRecord().kind, DialogKind::Message);
    EXPECT_EQ(LastRecord().text, std::to_string(c.tiles) + " tiles saved to " + path);
    EXPECT_FALSE(LastRecord().error);
    EXPECT_TRUE(log.Contains("Tileset saved to " + path + " (" + std::to_string(c.tiles) + " tiles)"));
  }
  EXPECT_EQ(Messages(), 3u);
}

TEST_F(Commands, SaveTilesetAddsThePngExtensionAndRequestersOpenWhereTheLastOneWasAnswered) {
  // A name without an extension, to see ".png" added; the upper-case one further down must not
  // become "kept.PNG.png".
  view.dialogs.QueuePath(out.File("my tiles"));
  Keys({'T'}, true);
  EXPECT_TRUE(fs::exists(out.File("my tiles.png")));
  EXPECT_FALSE(fs::exists(out.File("my tiles")));
  view.dialogs.QueuePath(out.File("kept.PNG"));
  Keys({'T'}, true);
  EXPECT_TRUE(fs::exists(out.File("kept.PNG"))) << "a name that has the extension keeps it";

  // Every requester of the run now opens in that folder, the tileset one with its default name.
  state.GameReader = std::make_shared<TSlordaxGraphicsReader>();
  struct Case {
    int key;
    bool control;
    std::string initialPath;
  };
  for (const Case& c : {Case{'T', true, out.File("Tileset.png")}, Case{'T', false, out.Path()},
                        Case{'I', false, out.Path()}, Case{vk::F4, false, out.Path()}}) {
    // Nothing is queued here, so these requesters are cancelled. A cancel must not move the
    // remembered folder, or the later cases would open somewhere else.
    Keys({c.key}, c.control);
    EXPECT_EQ(LastRecord().initialPath, c.initialPath) << c.key;
  }
  // A second folder, distinct from both the game's and the first answer, so that the last check
  // can tell which answer was remembered. The reader has nothing to export, yet the folder chosen
  // for F4 still counts.
  testing::TempDir chosen;
  view.dialogs.QueuePath(chosen.Path());
  Keys({vk::F4});
  Keys({'I'});
  EXPECT_EQ(LastRecord().initialPath, chosen.Path()) << "the folder chosen for the export";
}

TEST_F(Commands, SaveTilesetNamesAFileThatCannotBeWrittenWithTheReasonAndWritesNothingWithoutTiles) {
  // The parent folder does not exist, so the system refuses the file with "No such file or
  // directory", and that reason must reach both the notice and the log.
  std::string path = out.File("missing/tiles.png");
  view.dialogs.QueuePath(path);
  Keys({'T'}, true);
  ASSERT_EQ(Messages(), 1u);
  EXPECT_EQ(LastRecord().text, "Couldn't write " + path + ": No such file or directory");
  EXPECT_TRUE(LastRecord().error);
  EXPECT_TRUE(log.Contains("ERROR: Couldn't write " + path + ": No such file or directory"));

  // Without tiles (none loaded, or a game without its graphics files) no requester is shown.
  for (BitmapPtr none : {BitmapPtr(), CreateBitmap(TILE, 0, nullptr, 0)}) {
    // Two ways of having no tiles: no bitmap at all, and a bitmap of height 0. A test for null
    // alone would let the second one through to the requester.
    state.TileBitmap = none;
    size_t before = view.dialogs.Records().size();
    // Queued on purpose: if a requester did open, it would be answered and the file would appear,
    // failing the next check.
    view.dialogs.QueuePath(out.File("tiles.png"));
    Keys({'T'}, true);
    EXPECT_FALSE(fs::exists(out.File("tiles.png")));
    ASSERT_EQ(view.dialogs.Records().size(), before + 1);
    EXPECT_EQ(LastRecord().kind, DialogKind::Message);
    EXPECT_EQ(LastRecord().text, "There are no tiles to save.");
    EXPECT_FALSE(LastRecord().error);
  }
}

// Checks the cut from rows of tiles into one column: tile 21 sits in the second row, second place,
// and has to end up at y = 21 x 16.
TEST_F(Commands, LoadTilesetTakesTheWholeTilesOfAPictureRowByRow) {
  // 320 x 200: 20 x 12 tiles, tile r * 20 + c filled with its own number; the 8 rows below the last
  // whole row of tiles hold index 250, which no tile may show.
  BitmapPtr picture = CreateBitmap(320, 200, DistinctPalette(), 250);
  // Stops at row 192, which is 12 x 16. The remaining 8 rows keep index 250, a value above the
  // highest tile number 239, so a tile cut from them would be noticed.
  for (int32_t y = 0; y < 192; ++y) {
    for (int32_t x = 0; x < 320; ++x)
      picture->fPixels[y * 320 + x] = static_cast<uint8_t>(y / TILE * 20 + x / TILE);
  }
  ASSERT_TRUE(SavePNG(picture, game.File("TILES.PNG"), false));
  // Attributes are set beforehand to show that loading a picture replaces the tiles and leaves the
  // attributes object alone.
  state.TileAttributes = std::make_shared<TVorticonTileAttributes>();
  const auto attributes = state.TileAttributes;
  view.dialogs.QueuePath(game.File("TILES.PNG"));
  Keys({'T'});
  ASSERT_EQ(Messages(), 1u);
  EXPECT_EQ(LastRecord().text, "240 tiles loaded from " + game.File("TILES.PNG"));
  EXPECT_FALSE(LastRecord().error);
  EXPECT_TRUE(log.Contains("Tileset loaded from " + game.File("TILES.PNG") + " (240 tiles)"));
  EXPECT_EQ(state.TileCount, 240);
  EXPECT_EQ(state.TileAttributes, attributes);
  // One column of whole tiles, so the exports find each tile where the view finds it.
  ASSERT_EQ(state.TileBitmap->fWidth, TILE);
  ASSERT_EQ(state.TileBitmap->fHeight, 240 * TILE);
  // The first tile, the end of the first row, a tile inside the second row and the very last one:
  // a wrong row length or a swapped row and column breaks at least one of them.
  for (int32_t t : {0, 19, 21, 239}) EXPECT_EQ(PixelAt(state.TileBitmap, 3, t * TILE + 9), t) << t;

  // Tile numbers the old four-tile set did not have, so the frame can be right only if the view
  // draws from the new tiles.
  view.Show(testing::MakeLevel(3, 1, [](int32_t x, int32_t) {
    return uint16_t(x == 0 ? 21 : x == 1 ? 239 : 20);
  }));
  view.Pass();
  PixmapPtr frame = view.Frame();
  // Drops the alpha byte, since the frame colours are compared as plain RGB.
  auto colour = [](uint32_t index) { return (*DistinctPalette())[index] & 0xFFFFFF; };
  EXPECT_EQ(testing::Rgb(frame, 5, 5), colour(21));
  // The last pixel of the second cell; the next check takes the first pixel of the third. Together
  // they catch a picture that is off by one pixel.
  EXPECT_EQ(testing::Rgb(frame, 16 + 15, 15), colour(239));
  EXPECT_EQ(testing::Rgb(frame, 32, 0), colour(20));
}

TEST_F(Commands, LoadTilesetReportsPicturesItCannotUseAndKeepsTheTiles) {
  game.Write("NOTES.TXT", std::string("not a picture at all"));
  // SMALL is too small both ways, while FLAT is wide enough for 20 tiles and just one row short of
  // a tile's height, so both dimensions have to be tested by the loader.
  ASSERT_TRUE(SavePNG(CreateBitmap(8, 8, DistinctPalette(), 1), game.File("SMALL.PNG"), false));
  ASSERT_TRUE(SavePNG(CreateBitmap(320, 15, DistinctPalette(), 1), game.File("FLAT.PNG"), false));
  struct Case {
    const char* file;
    std::string message, logged;
  };
  const std::string unreadable = "Coulnd't load a Tileset image from that file!";
  const std::string tooSmall = "Couldn't load a Tileset from that image.";
  // The bitmap and TileImage are both remembered, because a failed load that replaced just one of
  // them would leave the state inconsistent.
  const BitmapPtr tiles = state.TileBitmap;
  const ImagePtr image = state.TileImage;
  for (Case c :
       {Case{"NOTES.TXT", unreadable, "neither a picture nor a tileset file"},
        Case{"MISSING.PNG", unreadable, "no such file"}, Case{"SMALL.PNG", tooSmall, "smaller than one tile"},
        Case{"FLAT.PNG", tooSmall, "smaller than one tile"}}) {
    // The notices pile up over the cases, so each case compares with the count just before it.
    size_t before = Messages();
    view.dialogs.QueuePath(game.File(c.file));
    Keys({'T'});
    ASSERT_EQ(Messages(), before + 1) << c.file;
    EXPECT_EQ(LastRecord().text, c.message) << c.file;
    EXPECT_TRUE(LastRecord().error) << c.file;
    // The log is more exact than the notice: a file of the wrong kind and a missing file share one
    // message, but are logged with different reasons.
    EXPECT_TRUE(log.Contains("ERROR: Couldn't load a tileset from " + game.File(c.file) + ": " + c.logged))
        << log.Text();
    EXPECT_EQ(state.TileBitmap, tiles) << c.file;
    EXPECT_EQ(state.TileImage, image) << c.file;
    EXPECT_EQ(state.TileCount, 4) << c.file;
  }
}

// The tile count comes from the file size at 12 bytes a tile: 24 bytes are 2 tiles, 48 are 4, 29
// are still 2, and 5 are none.
TEST_F(Commands, LoadTileAttributesSizesTheTablesByTheFile) {
  // Two tiles: tile 0 still, tile 1 still; behaviours 5 and -1; each edge table sets one of them.
  game.Write("TWO.TIL", TileInfo({{1, 1}, {5, 0xFFFF}, {1, 0}, {0, 2}, {3, 0}, {0, 4}}));
  // Four tiles, as many as the view has: two groups of two animation frames.
  game.Write("FOUR.TIL",
             TileInfo({{2, 2, 2, 2}, {0, 0, 0, 7}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}));
  std::vector<uint8_t> odd = TileInfo({{1, 1}, {5, 0xFFFF}, {1, 0}, {0, 2}, {3, 0}, {0, 4}});
  odd.insert(odd.end(), {9, 9, 9, 9, 9});  // five bytes beyond two tiles' tables are not a third tile
  game.Write("ODD.TIL", odd);
  // Less than one tile's worth of data. It must load as an empty set, not fail as a short read.
  game.Write("SHORT.TIL", std::vector<uint8_t>{1, 0, 5, 0, 1});

  view.dialogs.QueuePath(game.File("TWO.TIL"));
  // A click and some wheel movement are left pending before the command, to be found gone after
  // its dialogs.
  view.input.Click(1);
  view.input.Wheel(3);
  Keys({'I'});
  ASSERT_NE(state.TileAttributes, nullptr);
  EXPECT_EQ(LastRecord().text, "Tile attributes of 2 tiles loaded from " + game.File("TWO.TIL"));
  EXPECT_FALSE(LastRecord().error);
  EXPECT_TRUE(log.Contains("Tile attributes loaded from " + game.File("TWO.TIL") + " (2 tiles)"));
  EXPECT_EQ(state.TileAttributes->numtiles, 2);
  EXPECT_EQ(state.TileAttributes->GetBehavior(0), 5);
  // The word 0xFFFF read as signed; without the sign it would be 65535.
  EXPECT_EQ(state.TileAttributes->GetBehavior(1), -1);
  EXPECT_EQ(state.TileAttributes->BlocksDown(0), 1);
  EXPECT_EQ(state.TileAttributes->BlocksLeft(1), 2);
  EXPECT_EQ(state.TileAttributes->BlocksUp(0), 3);
  EXPECT_EQ(state.TileAttributes->BlocksRight(1), 4);
  // The view has four tiles but the file only two. Tile 3 lies beyond the tables, and such a
  // lookup must answer 0 rather than read past them.
  EXPECT_EQ(state.TileAttributes->GetBehavior(3), 0) << "beyond the file's tiles";
  // Tile 1 has a single frame, so it shows itself at any counter value.
  EXPECT_EQ(state.TileAttributes->GetAnim(1, 4), 1);
  EXPECT_FALSE(view.input.MouseHit(1)) << "pending clicks are discarded";
  EXPECT_EQ(view.input.MouseWheel(), 0) << "and so is wheel movement";

  view.dialogs.QueuePath(game.File("FOUR.TIL"));
  Keys({'I'});
  EXPECT_EQ(state.TileAttributes->numtiles, 4);
  EXPECT_EQ(state.TileAttributes->GetBehavior(3), 7);
  // Counter 2 is frame 1 of four. In that frame the pair 0, 1 is swapped, so tile 0 shows 1;
  // likewise tile 3, the second of the pair 2, 3, shows 2.
  EXPECT_EQ(state.TileAttributes->GetAnim(0, 2), 1) << "animations are generated";
  EXPECT_EQ(state.TileAttributes->GetAnim(3, 2), 2);

  view.dialogs.QueuePath(game.File("ODD.TIL"));
  Keys({'I'});
  // Down from 4 to 2 again: the new file replaces the previous attributes instead of being merged
  // into them.
  EXPECT_EQ(state.TileAttributes->numtiles, 2);
  EXPECT_EQ(state.TileAttributes->GetBehavior(0), 5);

  view.dialogs.QueuePath(game.File("SHORT.TIL"));
  Keys({'I'});
  ASSERT_NE(state.TileAttributes, nullptr);
  EXPECT_EQ(state.TileAttributes->numtiles, 0);
  // With no tiles in the tables every query gives 0, the animation included, so even tile 3 is
  // answered with tile 0.
  for (int32_t t : {0, 1, 3}) {
    EXPECT_EQ(state.TileAttributes->GetBehavior(t), 0);
    EXPECT_EQ(state.TileAttributes->BlocksDown(t), 0);
    EXPECT_EQ(state.TileAttributes->GetAnim(t, 2), 0);
  }
  EXPECT_EQ(LastRecord().text, "Tile attributes of 0 tiles loaded from " + game.File("SHORT.TIL"));
  EXPECT_EQ(Messages(), 4u) << "one notice a file";
}

TEST_F(Commands, LoadTileAttributesKeepsTheOldOnesForFilesItCannotUseAndSaysWhy) {
  // Three animation frames for tile 0: only 1, 2 and 4 exist.
  game.Write("THREE.TIL", TileInfo({{3, 1}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}));
  // A name that exists but is a folder must get its own reason, apart from a missing file.
  fs::create_directory(game.File("FOLDER.TIL"));
  game.Write("LOCKED.TIL", TileInfo({{1}, {0}, {0}, {0}, {0}, {0}}));
  chmod(game.File("LOCKED.TIL").c_str(), 0);
  const bool lockable = access(game.File("LOCKED.TIL").c_str(), R_OK) != 0;  // root reads it anyway
  // An object is in place beforehand so that "kept" can be checked by identity, not merely as
  // "still null".
  state.TileAttributes = std::make_shared<TVorticonTileAttributes>();
  const auto attributes = state.TileAttributes;
  struct Case {
    const char* name;
    std::string reason;
  };
  // THREE.TIL is long enough to be read in full and fails only when the frames are generated. The
  // new attributes may therefore not be installed before that step has succeeded. The exception's
  // text is passed on word for word.
  std::vector<Case> cases = {
      {"THREE.TIL", "unsupported number of tile animation frames for tile number 0: 3"},
      {"MISSING.TIL", "no such file"},
      {"FOLDER.TIL", "a folder, not a file"}};
  // Added only where the chmod really bars this user; for root the file would load and the case
  // would fail.
  if (lockable) cases.push_back({"LOCKED.TIL", "Permission denied"});
  for (const Case& c : cases) {
    size_t before = Messages();
    view.dialogs.QueuePath(game.File(c.name));
    Keys({'I'});
    ASSERT_EQ(Messages(), before + 1) << c.name;
    EXPECT_EQ(LastRecord().text, "Couldn't load tile info, sorry.\n\n" + game.File(c.name) + ": " + c.reason);
    EXPECT_TRUE(LastRecord().error) << c.name;
    EXPECT_TRUE(log.Contains("ERROR: Couldn't load tile info from " + game.File(c.name) + ": " + c.reason))
        << log.Text();
    EXPECT_EQ(state.TileAttributes, attributes) << c.name;
  }
  chmod(game.File("LOCKED.TIL").c_str(), 0644);
}

// The expected text fixes the sums as well: a plane takes 4 x 3 x 2 = 24 bytes, and the viewport
// of 40 x 25 units is 320 x 200 pixels at 8 pixels a unit.
TEST_F(Commands, LevelInformationDescribesTheLevelOnDisplay) {
  MapPtr map = testing::MakeLevel(4, 3, [](int32_t, int32_t) { return uint16_t{0}; });
  map->PortX = 3;
  map->PortY = 4;
  map->PortW = 40;
  map->PortH = 25;
  view.Show(map);
  // With the number at -1 the name shown comes from LevelFile, cut to its last part.
  state.LevelNumber = -1;
  state.LevelFile = game.File("MYLEVEL.CK1");
  Keys({vk::F1, vk::F9});
  ASSERT_EQ(Messages(), 1u);
  EXPECT_EQ(LastRecord().text,
            "Level -1:\tMYLEVEL.CK1\n\nMap Size:\t4 x 3\nPlane Size:\t24 x 2\n\n--- TED variables ---\n"
            "View Origin:\t3, 4\nViewport Size:\t40 x 25 (320 x 200 pixels)\n\nGame dir:\t" +
                game.Path() + "\nLog file:\t" + AbsolutePath(ProcessLog().Path()));
  EXPECT_EQ(AbsolutePath(ProcessLog().Path())[0], '/') << "where the log is, from the root";
  EXPECT_FALSE(LastRecord().error);
  EXPECT_FALSE(view.loop->Overlay()) << "the keys of its pass are discarded";

  // LevelFile is still set, yet a numbered level gets its name from the number, padded to two
  // digits, and the game extension.
  state.LevelNumber = 7;
  Keys({vk::F1});
  // rfind with position 0 matches only at the start, so this is a prefix test that ignores the
  // rest of the text.
  EXPECT_EQ(LastRecord().text.rfind("Level 7:\tLEVEL07.CK1\n\nMap Size:\t4 x 3\n", 0), 0u)
      << LastRecord().text;
}

// Builds on Commands with level files that are really on disk, because the exports load levels by
// file name. Its helpers write such files and compare what an export left in a folder.
class LevelExport : public Commands {
 protected:
  void SetUp() override {
    // The base set-up goes first: it installs its own tiles and shows the level, and the solid
    // tiles have to replace those.
    Commands::SetUp();
    // Solid tiles on screen, so a frame tells the view from the notice.
    view.UseSolidTiles({0x0000AA, 0x00AA00, 0xAA0000, 0xAAAAAA});
  }

  // Writes level files: every cell of plane 0 holds tile 1, plane 1 holds info value 0x12 in its
  // first cell only.
  void WriteLevel(const std::string& name, uint16_t width, uint16_t height) {
    testing::TLevelFixture level;
    level.width = width;
    level.height = height;
    // Plane 0 is uniform, so an exported picture has the same colour in every cell: tile 1, which
    // the solid tiles paint 0x00AA00. The single info value gives plane 1 something other than
    // zeros.
    level.value = [](int plane, int index) {
      return static_cast<uint16_t>(plane == 0 ? 1 : index == 0 ? 0x12 : 0);
    };
    game.Write(name, level.PlainBytes());
  }

  std::pair<int64_t, int64_t> PngSize(const std::string& path) { return testing::PngFileSize(path); }
  static std::pair<int64_t, int64_t> Size(int64_t width, int64_t height) { return {width, height}; }

  // The expectations below are written in name order and compared with this list as a whole, so an
  // extra file fails a test as surely as a missing one.
  std::vector<std::string> Files(const std::string& folder) { return ListDirectory(folder); }
};

// Follows one level through both export keys: the order of the dialogs, the files, their sizes,
// the zoom, and the notice left on screen.
TEST_F(LevelExport, F2WritesOnePicturePerPlaneAndF3OneCombinedPictureIntoTheChosenFolder) {
  WriteLevel("LEVEL01.CK1", 6, 5);
  // An empty name means the level of the current number, here 1 from the base set-up, so
  // LEVEL01.CK1 is read from the game folder.
  ASSERT_EQ(LoadLevel(state, ""), 0);
  testing::TempDir elsewhere;
  testing::ScopedWorkingDirectory cd(elsewhere.Path());  // nothing goes to the working directory
  view.Press(vk::F6);                                    // zoom 2, which the notice must give back
  // The folder answer and the border answer are queued together, since the command asks for both
  // within the single pass below.
  view.dialogs.QueuePath(out.Path());
  view.dialogs.QueueAnswer(Answer::No);
  Keys({vk::F2});
  ASSERT_EQ(view.dialogs.Records().size(), 3u);
  EXPECT_EQ(view.dialogs.Records()[0].kind, DialogKind::Folder);
  EXPECT_EQ(view.dialogs.Records()[0].initialPath, state.GameDir) << "starting in the game's folder";
  EXPECT_EQ(view.dialogs.Records()[1].kind, DialogKind::YesNoCancel);
  EXPECT_EQ(view.dialogs.Records()[1].text, "Do you wish to remove the borders in the exported images?");
  EXPECT_FALSE(view.dialogs.Records()[1].error);
  // The completion notice names the folder and the number of files.
  EXPECT_EQ(LastRecord().kind, DialogKind::Message);
  EXPECT_EQ(LastRecord().text, "2 files written to " + out.Path());
  EXPECT_FALSE(LastRecord().error);
  EXPECT_TRUE(fs::is_empty(elsewhere.Path()));
  EXPECT_EQ(Files(out.Path()),
            (std::vector<std::string>{"LEVEL01.CK1 Plane 0.png", "LEVEL01.CK1 Plane 1.png"}));
  // 6 x 5 cells of 16 pixels, borders kept.
  EXPECT_EQ(PngSize(out.File("LEVEL01.CK1 Plane 0.png")), Size(96, 80));
  EXPECT_EQ(state.ZoomFactor, 2.0);

  // The notice is the last frame shown: white text at the top on the cleared window, no tiles.
  PixmapPtr frame = view.Frame();
  bool text = false;
  // Looks for any white pixel in the top strip instead of fixed places, so the check does not
  // depend on where the glyphs fall.
  for (int32_t x = 0; x < 200 && !text; ++x) {
    for (int32_t y = 0; y < 12 && !text; ++y) text = testing::Rgb(frame, x, y) == WHITE;
  }
  EXPECT_TRUE(text);
  EXPECT_EQ(testing::Rgb(frame, 40, 40), CLEAR);

  // Both pictures are removed so that the next listing shows what F3 alone wrote.
  fs::remove_all(out.Path() + "/LEVEL01.CK1 Plane 0.png");
  fs::remove_all(out.Path() + "/LEVEL01.CK1 Plane 1.png");
  view.dialogs.QueuePath(out.Path());
  view.dialogs.QueueAnswer(Answer::Yes);
  Keys({vk::F3, vk::F9});
  EXPECT_EQ(Files(out.Path()), std::vector<std::string>{"LEVEL01.CK1.png"});
  // Two cells go from each side, which leaves 2 x 1 cells of the 6 x 5 level: 32 x 16 pixels.
  EXPECT_EQ(PngSize(out.File("LEVEL01.CK1.png")), Size(96 - 64, 80 - 64)) << "32 pixels off every side";
  EXPECT_FALSE(view.loop->Overlay()) << "the keys of its pass are discarded";
  EXPECT_EQ(LastRecord().text, "1 files written to " + out.Path());

  // F2 wins over F3 in the same pass.
  fs::remove_all(out.Path() + "/LEVEL01.CK1.png");
  view.dialogs.QueuePath(out.Path());
  view.dialogs.QueueAnswer(Answer::No);
  // The keys are tapped in the opposite order on purpose: the winner is set by the command, not by
  // which key came first.
  Keys({vk::F3, vk::F2});
  EXPECT_EQ(Files(out.Path()),
            (std::vector<std::string>{"LEVEL01.CK1 Plane 0.png", "LEVEL01.CK1 Plane 1.png"}));
}

// The configuration enlarges the pictures of F2 and F3 and chooses what F3 draws; the keys still ask
// only for the folder and the borders.
TEST_F(LevelExport, TheConfigurationScalesThePicturesAndChoosesTheLayersOfF3) {
  WriteLevel("LEVEL01.CK1", 6, 5);
  ASSERT_EQ(LoadLevel(state, ""), 0);
  // At scale 2 the 96 x 80 picture becomes 192 x 160, and a cell is 32 pixels wide.
  state.Config.SetString("VIEWER", "export_scale", "2");
  state.Config.SetString("VIEWER", "export_layers", "tiles,grid");
  view.dialogs.QueuePath(out.Path());
  view.dialogs.QueueAnswer(Answer::No);
  Keys({vk::F3});
  EXPECT_EQ(view.dialogs.Records().size(), 3u) << "folder, borders, the notice at the end";
  // Drawing layers produces a colour PNG, so it is read as one; the pictures further down are read
  // as indexed PNGs. The readers return an empty text when the file is in order, otherwise what is
  // wrong with it.
  testing::TColourPicture drawn;
  ASSERT_EQ(testing::ReadColourPng(out.File("LEVEL01.CK1.png"), drawn), "");
  EXPECT_EQ(drawn.width, 192u);
  EXPECT_EQ(drawn.height, 160u);
  // The view's solid tile 1, and the grid on the cells' edges, each two pixels wide.
  EXPECT_EQ(drawn.argb[0] & 0xFFFFFFu, 0x808080u);
  // Pixel (1, 1) is still grid, which shows that the line was enlarged along with the picture.
  // (10, 10) lies inside the first cell, and (32, 10) is the left edge of the second.
  EXPECT_EQ(drawn.argb[size_t{1} * 192 + 1] & 0xFFFFFFu, 0x808080u);
  EXPECT_EQ(drawn.argb[size_t{10} * 192 + 10] & 0xFFFFFFu, 0x00AA00u);
  EXPECT_EQ(drawn.argb[size_t{10} * 192 + 32] & 0xFFFFFFu, 0x808080u);

  view.dialogs.QueuePath(out.Path());
  view.dialogs.QueueAnswer(Answer::No);
  Keys({vk::F2});
  testing::TCheckedPicture plane;
  ASSERT_EQ(testing::ReadIndexedPng(out.File("LEVEL01.CK1 Plane 0.png"), plane), "") << "F2 draws no layers";
  // The scale applies to the plane pictures too; just the choice of layers is left out for F2.
  EXPECT_EQ(plane.width, 192u);

  // Plain names, and a value that names no style.
  state.Config.SetString("VIEWER", "export_names", "plain");
  view.dialogs.QueuePath(out.Path());
  view.dialogs.QueueAnswer(Answer::No);
  Keys({vk::F2});
  // The plain style puts underscores where the classic names have spaces.
  EXPECT_TRUE(fs::exists(out.File("LEVEL01.CK1_Plane_0.png")));
  EXPECT_TRUE(fs::exists(out.File("LEVEL01.CK1_Plane_1.png")));
  state.Config.SetString("VIEWER", "export_names", "tidy");
  // The classic file from the earlier F2 is removed first, otherwise finding it below would prove
  // nothing about the unknown style.
  fs::remove(out.File("LEVEL01.CK1 Plane 0.png"));
  view.dialogs.QueuePath(out.Path());
  view.dialogs.QueueAnswer(Answer::No);
  Keys({vk::F2});
  EXPECT_TRUE(fs::exists(out.File("LEVEL01.CK1 Plane 0.png")));
  EXPECT_TRUE(
      log.Contains("WARNING: export_names = tidy is neither classic nor plain; the files keep their names"))
      << log.Text();
  state.Config.SetString("VIEWER", "export_names", "classic");

  // Values that cannot be used are logged and the pictures made as without them.
  for (const auto& [scale, layers, warning] :
       {std::tuple{"9", "", "WARNING: export_scale = 9 is not a whole number from 1 to 8"},
        std::tuple{"1", "tile,sprites", "WARNING: export_layers: no layer \"tile\""}}) {
    state.Config.SetString("VIEWER", "export_scale", scale);
    state.Config.SetString("VIEWER", "export_layers", layers);
    // Removed for each value, so the picture read below is one written under that value.
    fs::remove(out.File("LEVEL01.CK1.png"));
    view.dialogs.QueuePath(out.Path());
    view.dialogs.QueueAnswer(Answer::No);
    Keys({vk::F3});
    bool logged = false;
    // Only the start of the line is compared, since the warning may go on after the quoted part.
    for (const std::string& line : log.Lines()) logged = logged || line.rfind(warning, 0) == 0;
    EXPECT_TRUE(logged) << warning << "\n" << log.Text();
    testing::TCheckedPicture combined;
    // An indexed picture of plain size is the sign that the unusable value was ignored: no
    // enlargement for scale 9, no layers for the unknown name.
    EXPECT_EQ(testing::ReadIndexedPng(out.File("LEVEL01.CK1.png"), combined), "") << scale;
    EXPECT_EQ(combined.width, 96u) << scale;
  }
}

// An unnumbered start file is not part of the numbered run, so it must be missing from the output
// and yet be loaded again afterwards.
TEST_F(LevelExport, ControlF2AtAnUnnumberedLevelExportsEveryNumberedLevelThenShowsTheStartFileAgain) {
  WriteLevel("MYLEVEL.CK1", 6, 5);
  // Numbers 0 and 99 are the ends of the two-digit range, and the gaps between show that missing
  // levels are passed over. Their size of 4 x 3 differs from the start file's 6 x 5, so the map
  // shown at the end can be told apart.
  for (const char* name : {"LEVEL00.CK1", "LEVEL02.CK1", "LEVEL99.CK1"}) WriteLevel(name, 4, 3);
  state.LevelNumber = -1;
  state.LevelFile = game.File("MYLEVEL.CK1");
  ASSERT_EQ(LoadLevel(state, state.LevelFile), 0);
  view.dialogs.QueuePath(out.Path());
  view.dialogs.QueueAnswer(Answer::No);
  Keys({vk::F2}, true);
  std::vector<std::string> expected;
  for (const char* level : {"LEVEL00", "LEVEL02", "LEVEL99"}) {
    for (const char* plane : {" Plane 0.png", " Plane 1.png"})
      expected.push_back(std::string(level) + ".CK1" + plane);
  }
  EXPECT_EQ(Files(out.Path()), expected);
  // 4 x 3 cells of 16 pixels: the picture has the size of its own level, not that of the start
  // file.
  EXPECT_EQ(PngSize(out.File("LEVEL99.CK1 Plane 0.png")), Size(64, 48));
  EXPECT_EQ(state.LevelNumber, -1);
  ASSERT_NE(state.CurrentMap, nullptr);
  EXPECT_EQ(state.CurrentMap->Width, 6) << "the start file is shown again";
  EXPECT_EQ(state.CurrentMap->Height, 5);
  ASSERT_EQ(Messages(), 1u);
  EXPECT_EQ(LastRecord().text, "6 files written to " + out.Path());
}

// Escape on the border question, or closing its box, is no "No": the whole command is cancelled.
TEST_F(LevelExport, TheBorderQuestionCancelledWritesNothing) {
  WriteLevel("LEVEL01.CK1", 6, 5);
  ASSERT_EQ(LoadLevel(state, ""), 0);
  // The flag doubles as the Control key, so the same steps run for the shown level and for all
  // levels.
  for (bool allLevels : {false, true}) {
    size_t before = view.dialogs.Records().size();
    view.dialogs.QueuePath(out.Path());
    view.dialogs.QueueAnswer(Answer::Cancel);
    Keys({vk::F2, vk::F9}, allLevels);
    ASSERT_EQ(view.dialogs.Records().size(), before + 2) << "the folder, the question and nothing after it";
    EXPECT_EQ(LastRecord().kind, DialogKind::YesNoCancel);
    EXPECT_TRUE(fs::is_empty(out.Path())) << allLevels;
    EXPECT_FALSE(view.loop->Overlay()) << "the keys of its pass are discarded";
  }
  // After the Control round too, the number is still the one from before, so cancelling did not
  // leave another level selected.
  EXPECT_EQ(state.LevelNumber, 1);
}

TEST_F(LevelExport, AllLevelsCountTheirProgressAndStopAtTheFirstFileNotWritten) {
  for (const char* name : {"LEVEL03.CK1", "LEVEL04.CK1", "LEVEL40.CK1"}) WriteLevel(name, 4, 3);
  // The middle one of the three, so that both the start of the export at LEVEL03 and the return to
  // the shown level can be seen.
  state.LevelNumber = 4;
  std::vector<std::pair<int32_t, int32_t>> progress;
  auto count = [&progress](int32_t done, int32_t total) { progress.emplace_back(done, total); };
  // Called directly, without dialogs, to get at the result and the progress calls. Combined asks
  // for one picture a level; the flag after the options selects all levels.
  TExportResult result = ExportLevels(state, {.Pictures = {.Combined = true}}, true, out.Path(), count);
  EXPECT_TRUE(result.failed.empty());
  EXPECT_EQ(result.written,
            (std::vector<std::string>{out.File("LEVEL03.CK1.png"), out.File("LEVEL04.CK1.png"),
                                      out.File("LEVEL40.CK1.png")}));
  EXPECT_EQ(progress, (std::vector<std::pair<int32_t, int32_t>>{{1, 3}, {2, 3}, {3, 3}})) << "with the total";
  EXPECT_EQ(Files(out.Path()),
            (std::vector<std::string>{"LEVEL03.CK1.png", "LEVEL04.CK1.png", "LEVEL40.CK1.png"}));
  EXPECT_EQ(state.LevelNumber, 4);
  // With a total the noun follows the total, not the count; a total of 0 means unknown and leaves
  // out the "of" part.
  EXPECT_EQ(CountText(1, 19, "level"), "1 of 19 levels");
  EXPECT_EQ(CountText(1, 1, "level"), "1 of 1 level");
  EXPECT_EQ(CountText(120, 0, "file"), "120 files");

  std::string missing = out.File("missing");
  // False exports just the level on display, and a null progress function is accepted.
  result = ExportLevels(state, {}, false, missing, nullptr);
  // Plane 1 is named because it is written first, although a sorted listing puts plane 0 on top.
  // Only that first file is listed as failed.
  EXPECT_EQ(result.failed, (std::vector<std::string>{missing + "/LEVEL04.CK1 Plane 1.png"}));
  EXPECT_EQ(result.failure, "No such file or directory");
  EXPECT_TRUE(result.written.empty());

  // A level whose picture cannot be written ends the export of all levels; the shown one comes back.
  fs::remove(out.File("LEVEL04.CK1.png"));
  // A folder with the picture's name makes this one file impossible to write while its neighbours
  // stay possible, even for root.
  ASSERT_TRUE(CreateFolder(out.File("LEVEL04.CK1.png")));
  progress.clear();
  result = ExportLevels(state, {.Pictures = {.Combined = true}}, true, out.Path(), count);
  // LEVEL03's picture from the first run is still there and is written again: existing files do
  // not stop an export.
  EXPECT_EQ(result.written, std::vector<std::string>{out.File("LEVEL03.CK1.png")});
  EXPECT_EQ(result.failed, std::vector<std::string>{out.File("LEVEL04.CK1.png")});
  EXPECT_EQ(result.failure, "a folder has that name");
  // The progress call for the failing level still comes, as 2 of 3, so the count tells levels
  // tried and not files written.
  EXPECT_EQ(progress, (std::vector<std::pair<int32_t, int32_t>>{{1, 3}, {2, 3}})) << "LEVEL40 is not tried";
  EXPECT_EQ(state.LevelNumber, 4);
}

// A level read from a damaged file is told when it loads, and the export's summary says so again; the
// all-levels export, which loads every level, leaves it to its summary.
TEST_F(LevelExport, TheSummaryNamesALevelReadFromADamagedFile) {
  // A sound level beside the damaged one, so that the summary of all levels can be seen to name
  // just the damaged one.
  WriteLevel("LEVEL01.CK1", 4, 3);
  TVorticonMap damaged = testing::TLevelFixture().Map();  // 4 x 3, two planes
  // Its RLEW count falls 16 bytes short of the level: read, but incomplete.
  damaged.Stored.DecodedSize = TVorticonMapHeader::HEADERSIZE + damaged.PlaneCount * damaged.PlaneSize - 16;
  game.Write("LEVEL02.CK1", testing::LevelFileBytes(damaged, LevelFileForm::Rlew));
  // Number 2 makes the damaged level the one on display, so it is also the single level that the
  // first F3 exports.
  state.LevelNumber = 2;
  ASSERT_EQ(LoadLevel(state, ""), 0);
  // Loading gives its own notice, which is why the counts below start from 1.
  ASSERT_EQ(Messages(), 1u);
  EXPECT_EQ(LastRecord().text.rfind("LEVEL02.CK1 is damaged: 16 bytes of its planes are missing", 0), 0u)
      << LastRecord().text;
  const std::string incomplete = "\n\nIncomplete level: LEVEL02.CK1 (16 bytes missing)";
  view.dialogs.QueuePath(out.Path());
  view.dialogs.QueueAnswer(Answer::No);
  Keys({vk::F3});
  ASSERT_EQ(Messages(), 2u);
  // An incomplete level is still exported and counted as written; the remark is added to an
  // ordinary summary.
  EXPECT_EQ(LastRecord().text, "1 files written to " + out.Path() + incomplete);

  view.dialogs.QueuePath(out.Path());
  view.dialogs.QueueAnswer(Answer::No);
  Keys({vk::F3}, true);
  // Level 2 is loaded again during this run; a notice for each damaged level would make the count
  // 4.
  ASSERT_EQ(Messages(), 3u) << "the summary alone";
  EXPECT_EQ(LastRecord().text, "2 files written to " + out.Path() + incomplete);
  EXPECT_EQ(state.LevelNumber, 2);
}

// Two levels are there so that the export has something left to try after the first refusal.
TEST_F(LevelExport, AnExportIntoAFolderThatCannotBeWrittenNamesTheFirstFile) {
  WriteLevel("LEVEL01.CK1", 4, 3);
  WriteLevel("LEVEL02.CK1", 4, 3);
  ASSERT_EQ(LoadLevel(state, ""), 0);
  std::string locked = out.Path();
  // Readable and searchable but not writable, so a new file in it is refused while the folder can
  // still be opened.
  chmod(locked.c_str(), 0555);
  if (FolderIsWritable(locked)) {
    // Root writes into read-only folders; nobody can create files in a process folder of /proc.
    chmod(locked.c_str(), 0755);
    locked = "/proc/1";
    if (!std::filesystem::is_directory(locked)) GTEST_SKIP() << "no folder that this user cannot write";
  }
  view.dialogs.QueuePath(locked);
  view.dialogs.QueueAnswer(Answer::No);
  Keys({vk::F2}, true);
  chmod(out.Path().c_str(), 0755);
  // The system's reason, once: the export stops at the first file instead of naming every level's.
  ASSERT_EQ(Messages(), 1u);
  // Plane 1 of the lowest level is the first file of the run, and therefore the one named.
  const std::string first = locked + "/LEVEL01.CK1 Plane 1.png";
  const std::string reason = CreationRefusal(locked);
  EXPECT_EQ(LastRecord().text, "Couldn't write " + first + ": " + reason +
                                   "\n\nThe export stopped there: 0 files written to " + locked + ".");
  EXPECT_TRUE(LastRecord().error);
  const std::vector<std::string> lines = log.Lines();
  // Counts the error lines: one and no more, though four pictures were due from the two levels.
  EXPECT_EQ(
      std::count_if(lines.begin(), lines.end(),
                    [](const std::string& line) { return line.rfind("ERROR: Couldn't write ", 0) == 0; }),
      1)
      << log.Text();
  EXPECT_TRUE(log.Contains("ERROR: Couldn't write " + first + ": " + reason));
  EXPECT_EQ(state.LevelNumber, 1);
}

// A reader whose files were not there (a level copied away from its game) has nothing to write.
TEST_F(Commands, F4WithNothingToExportSaysSo) {
  state.GameReader = std::make_shared<TSlordaxGraphicsReader>();
  view.dialogs.QueuePath(out.Path());
  Keys({vk::F4});
  // The folder is asked for before it turns out that nothing can be exported, so there are two
  // records and not one.
  ASSERT_EQ(view.dialogs.Records().size(), 2u);
  EXPECT_EQ(LastRecord().kind, DialogKind::Message);
  EXPECT_EQ(LastRecord().text, "There are no graphics of this game to export.");
  EXPECT_TRUE(fs::is_empty(out.Path()));
}

TEST_F(Commands, F4WithoutAGraphicsReaderDoesNothing) {
  // States the condition the test rests on: the fixture sets no reader.
  ASSERT_EQ(state.GameReader, nullptr);
  Keys({vk::F4, vk::F9});
  EXPECT_TRUE(view.dialogs.Records().empty());
  EXPECT_TRUE(view.loop->Overlay()) << "no dialog, so no key flush either";
}

// Runs the viewer's own start-up on real game files instead of built ones, in a private working
// directory. Each test is skipped where those files are absent.
class CommandsOnTheGame : public ::testing::Test {
 protected:
  void SetUp() override {
    gameDir = testing::GameDataDir();
    // A skip in SetUp keeps the test body from running, so the rest may count on a started
    // session.
    if (gameDir.empty()) GTEST_SKIP() << "the shareware game files are not present";
    fs::copy_file(std::string(ZENTROVA_SOURCE_DIR) + "/Zentrova.ini", work.File("Zentrova.ini"));
    // The configuration is copied first and the directory changed before the session starts. Being
    // declared after work, cd is destroyed before it, so the old working directory is back by the
    // time the folder goes.
    cd = std::make_unique<testing::ScopedWorkingDirectory>(work.Path());
    ASSERT_TRUE(view.session.Start(gameDir + "/LEVEL01.CK1"));
    // Made after the start, so the loop is built on the state the session has set up.
    view.loop = std::make_unique<TViewLoop>(view.state);
  }

  std::string gameDir;
  testing::LogCapture log;
  testing::TempDir work;
  testing::TempDir out;
  std::unique_ptr<testing::ScopedWorkingDirectory> cd;
  testing::HeadlessView view;
};

TEST_F(CommandsOnTheGame, F4ExportsEveryGraphicIntoTheChosenFolder) {
  view.dialogs.QueuePath(out.Path());
  ASSERT_NE(view.state.GameReader, nullptr);
  view.Press(vk::F4);
  ASSERT_EQ(view.dialogs.Records().size(), 2u);
  EXPECT_EQ(view.dialogs.Records()[0].kind, DialogKind::Folder);
  size_t files = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(out.Path()))
    files += entry.is_regular_file();
  // 139 in all, the number the notice must give; a change in one kind of graphic has to be carried
  // into both.
  EXPECT_EQ(files, 2u + 18u + 119u) << "font, tiles, pictures and sprites";
  EXPECT_EQ(view.dialogs.Records()[1].kind, DialogKind::Message);
  EXPECT_EQ(view.dialogs.Records()[1].text, "139 files written to " + out.Path());
  EXPECT_FALSE(view.dialogs.Records()[1].error);
  BitmapPtr tiles = LoadPNG(out.File("TILES.PNG"));
  ASSERT_NE(tiles, nullptr);
  // 611 tiles at 13 to a row are 47 rows: 208 x 752 pixels.
  EXPECT_EQ(tiles->fWidth, 208);
  EXPECT_EQ(tiles->fHeight, 752);

  // Progress counts every file, and a folder that cannot hold files is named with the first of them.
  std::vector<int32_t> progress;
  // The same export once more without keys or dialogs, over the files already there, to watch the
  // progress calls: one for each file, ending at the total.
  EXPECT_TRUE(ExportGameGraphics(view.state, out.Path(), [&](int32_t done, int32_t) {
                progress.push_back(done);
              }).failed.empty());
  ASSERT_EQ(progress.size(), files);
  EXPECT_EQ(progress.back(), static_cast<int32_t>(files));
  std::string blocked = out.File("TILES.PNG");  // a file, so nothing can be written "inside" it
  view.dialogs.QueuePath(blocked);
  view.Press(vk::F4);
  // Two from the first F4 and two from this one; the direct call in between opened no dialog.
  ASSERT_EQ(view.dialogs.Records().size(), 4u);
  EXPECT_EQ(view.dialogs.Records()[3].kind, DialogKind::Message);
  EXPECT_EQ(view.dialogs.Records()[3].text,
            "Couldn't write " + blocked +
                "/FONT.PNG: Not a directory\n\nThe export stopped there: 0 files "
                "written to " +
                blocked + ".");
  EXPECT_TRUE(view.dialogs.Records()[3].error);
  EXPECT_TRUE(log.Contains("ERROR: Couldn't write " + blocked + "/FONT.PNG: Not a directory"));
  // TILES.PNG would be refused for the same reason, so its absence from the log shows that the
  // export ended and did not merely report once.
  EXPECT_FALSE(log.Contains("ERROR: Couldn't write " + blocked + "/TILES.PNG: Not a directory"))
      << "nothing is tried after the first file";

  // One reader's exports alone (as zentrova-cli export-archive writes them) stop there too.
  progress.clear();
  TExportResult result = ExportReaderFiles(*view.state.GameReader, blocked,
                                           [&](int32_t done, int32_t) { progress.push_back(done); });
  EXPECT_EQ(result.failed, std::vector<std::string>{blocked + "/FONT.PNG"});
  EXPECT_EQ(result.failure, "Not a directory");
  EXPECT_TRUE(result.written.empty());
  // Here a call is made only for a file that was written, so a failure on the first one leaves the
  // list empty.
  EXPECT_TRUE(progress.empty());
}

// The export's notice stays behind its final message box: the count under it is the final one, not
// the last one redrawn while files were still being written (at most ten redraws a second).
TEST_F(CommandsOnTheGame, F4LeavesTheFinalCountUnderItsNotice) {
  view.dialogs.QueuePath(out.Path());
  view.Press(vk::F4);
  ASSERT_EQ(view.dialogs.Records().back().text, "139 files written to " + out.Path());
  // Taken before anything else is drawn, because the ShowNotice calls below overwrite the window.
  PixmapPtr behindTheBox = view.Frame();
  const std::string notice = "Exporting graphics. This may take a few seconds...";
  // Draws the notice as it should look at the end, to have a reference picture that does not
  // depend on fonts or positions.
  ShowNotice(view.state, notice, "139 files written");
  PixmapPtr finalCount = view.Frame();
  ShowNotice(view.state, notice, "1 file written");
  PixmapPtr firstCount = view.Frame();
  // Guards the last check: if the count were not drawn at all, both references would be equal and
  // the comparison would pass for any count.
  ASSERT_NE(finalCount->Pixels(), firstCount->Pixels()) << "the two counts look different";
  EXPECT_EQ(behindTheBox->Pixels(), finalCount->Pixels());
}

}  // namespace
}  // namespace zentrova
