// zentrova-cli import-graphics, run as a user runs it on a copy of the shareware game: export,
// edit, import, and what the program then shows of the game.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <thread>

#include "base/file_system.hpp"
#include "graphics/palettes.hpp"
#include "image/bitmap.hpp"
#include "level/vorticon_map.hpp"
#include "support/image_fixtures.hpp"
#include "support/png_check.hpp"
#include "support/run_program.hpp"
#include "support/temp_dir.hpp"
#include "support/xwd.hpp"

namespace zentrova {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Runs the import end to end: a fixture copies the game, the configuration and a fresh export into
// a temporary folder, tests put edited PNGs beside them, and the program is started as a child
// process. Results are judged by exit status, messages and the bytes of the three archive files,
// held against the originals that SetUp read. Two tests follow a picture to where it is seen, one
// in the program's view and level export, the other in DOSBox, polling screenshots until the title
// appears. Checks by index rely on this order: 0 head, 1 latch, 2 sprites.
constexpr const char* ARCHIVE[] = {"EGAHEAD.CK1", "EGALATCH.CK1", "EGASPRIT.CK1"};

// Relative arguments such as "exported" or "out" are meant from workingDirectory, which is why the
// tests look for the results under the same folder through work.File.
testing::ProgramResult Cli(const std::vector<std::string>& arguments, const std::string& workingDirectory) {
  return testing::RunProgram(ZENTROVA_CLI_PATH, arguments, workingDirectory);
}

// A file that cannot be opened gives an empty vector and no error, so a lost archive shows up as a
// difference from its non-empty original.
Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Replaces a file that is there already; the folder must exist. The stream is a temporary, closed
// at the end of the statement, so the bytes are on disk before the next program run.
void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// An RGB PNG, as an editor saves a picture: every pixel its EGA colour.
Bytes RgbPng(const std::vector<uint8_t>& indices, uint32_t width, uint32_t height) {
  // The indices must lie within the palette, as they are used unchecked.
  const ColorTable ega = EGAPalette();
  std::vector<uint16_t> samples;
  for (uint8_t i : indices) {
    const uint32_t c = (*ega)[i];
    // The palette's top byte is dropped and the rest split into red, green and blue: 0xFFAA5500
    // gives 0xAA, 0x55, 0x00.
    samples.insert(samples.end(), {uint16_t(c >> 16 & 0xFF), uint16_t(c >> 8 & 0xFF), uint16_t(c & 0xFF)});
  }
  // Colour type 2 with 8 bits a sample is plain RGB in PNG, so the importer gets no indices and
  // has to find them again from the colours.
  return testing::SamplePng(samples, width, height, 2, 8);
}

// A copy of the game in the working folder, with the program's configuration, and its graphics
// exported.
class ImportOnTheGame : public ::testing::Test {
 protected:
  // A skip or a failed assertion in here keeps the test body from running, so the bodies can count
  // on the copy, the export and the empty edits folder.
  void SetUp() override {
    const std::string shared = testing::GameDataDir();
    if (shared.empty()) GTEST_SKIP() << "the shareware game files are not present";
    fs::copy(shared, work.File("game"));
    fs::copy_file(std::string(ZENTROVA_SOURCE_DIR) + "/Zentrova.ini", work.File("Zentrova.ini"));
    ASSERT_EQ(Cli({"export-graphics", Level(), "--out", "exported"}, work.Path()).status, 0);
    fs::create_directory(work.File("edits"));
    // Read from the shared folder and not from the copy, so an export that altered the game's
    // files would be noticed too.
    for (const char* name : ARCHIVE) original.push_back(ReadFile(shared + "/" + name));
  }

  std::string Level() const { return work.File("game/LEVEL01.CK1"); }
  // The three files of a folder under the working folder, in the order of ARCHIVE; one that is
  // missing is an empty entry, so the result has three entries in any case.
  std::vector<Bytes> Archive(const std::string& folder) const {
    std::vector<Bytes> files;
    for (const char* name : ARCHIVE) files.push_back(ReadFile(work.File(folder + "/" + name)));
    return files;
  }
  // The in-place test compares this with a sorted list, so it depends on the names coming back in
  // sorted order.
  std::vector<std::string> GameFiles() const { return ListDirectory(work.File("game")); }

  testing::TempDir work;
  // Parallel to ARCHIVE and filled once by SetUp; the tests compare with it and leave it as it is.
  std::vector<Bytes> original;
};

// Even with nothing changed the three files are written, and they must equal the originals byte
// for byte, which shows that unpacking and packing again loses nothing. The directory listing also
// rules out extra files.
TEST_F(ImportOnTheGame, TheUnchangedExportComesBackAsTheGamesOwnFiles) {
  testing::ProgramResult result =
      Cli({"import-graphics", Level(), "--from", "exported", "--out", "out"}, work.Path());
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "0 images replaced, 3 files written to out\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(Archive("out"), original);
  EXPECT_EQ(ListDirectory(work.File("out")),
            (std::vector<std::string>{"EGAHEAD.CK1", "EGALATCH.CK1", "EGASPRIT.CK1"}));
}

TEST_F(ImportOnTheGame, InPlaceKeepsTheGamesFilesAsBackupsAndNeverLosesOne) {
  const std::vector<std::string> before = GameFiles();
  // The size is that of the whole title; 264 is 33 times 8, so the width passes the rule that
  // pictures are whole bytes wide.
  BitmapPtr title = CreateBitmap(264, 112, EGAPalette(), 14);
  WriteFile(work.File("edits/PIC0000_TITLE.PNG"), RgbPng(title->fPixels, 264, 112));
  testing::ProgramResult result =
      Cli({"import-graphics", Level(), "--from", "edits", "--in-place"}, work.Path());
  ASSERT_EQ(result.status, 0) << result.err;
  // The message has one form for any count, hence "1 images"; the comparison is exact.
  EXPECT_EQ(result.out, "1 images replaced, 3 files written to " + work.File("game") + "\n");
  EXPECT_EQ(Archive("game")[2], original[2]) << "the sprites as they were";
  EXPECT_NE(Archive("game")[1], original[1]);
  // The sprites get a backup as well, although their content did not change: the three files are
  // replaced as a set.
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(ReadFile(work.File("game/") + ARCHIVE[i] + ".bak"), original[i]);
  // The state after the first import serves twice below: the refused second run must leave it as
  // it is, and the forced one must move it into the backups.
  const std::vector<Bytes> imported = Archive("game");

  // Again: the backups would be lost, so nothing is written; --force replaces them.
  WriteFile(work.File("edits/PIC0000_TITLE.PNG"), RgbPng(std::vector<uint8_t>(264 * 112, 4), 264, 112));
  result = Cli({"import-graphics", Level(), "--from", "edits", "--in-place"}, work.Path());
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "Couldn't write " + work.File("game/EGAHEAD.CK1") + ": " +
                            work.File("game/EGAHEAD.CK1.bak") +
                            " exists already (it would be lost) (--force replaces the old backups)\n");
  // With the three files still as they were, the refusal must have come before the first
  // replacement, not halfway through the set.
  EXPECT_EQ(Archive("game"), imported);
  result = Cli({"import-graphics", Level(), "--from", "edits", "--in-place", "--force"}, work.Path());
  ASSERT_EQ(result.status, 0) << result.err;
  // After --force the backup holds the first import, no longer the game's original: one generation
  // is kept.
  EXPECT_EQ(ReadFile(work.File("game/EGALATCH.CK1.bak")), imported[1]);
  // The expected listing is the one from before plus three backups, so a leftover of any other
  // name makes the comparison fail.
  std::vector<std::string> after = before;
  for (const char* name : ARCHIVE) after.push_back(std::string(name) + ".bak");
  std::sort(after.begin(), after.end());
  EXPECT_EQ(GameFiles(), after) << "no temporary file left";
}

// The tile at cell (3, 3) of the first level, painted over, shows in the level view and in the
// level's picture.
TEST_F(ImportOnTheGame, AnEditedTileShowsInTheViewAndInTheLevelPicture) {
  // Asked before anything is imported, since without python3 the rendered frame could not be
  // checked in the end.
  if (!testing::HavePython()) GTEST_SKIP() << "python3 is not available to read the frame";
  MapPtr map = ReadVorticonMap(Level(), true);
  ASSERT_TRUE(map);
  // Taking the tile number from the map ties the sheet to a known place: whatever tile lies there
  // is the one painted over.
  const uint16_t tile = map->Cell(0, 3, 3);
  testing::TCheckedPicture sheet;
  ASSERT_EQ(testing::ReadIndexedPng(work.File("exported/TILES.PNG"), sheet), "");
  // The arithmetic below assumes 13 tiles of 16 pixels a row, 13 * 16 = 208. Tile 30, for example,
  // is in column 30 % 13 = 4 and row 30 / 13 = 2, so its corner is at (64, 32).
  ASSERT_EQ(sheet.width, 208u);
  // Rows of colours 1 to 15 across the tile.
  const uint32_t left = 16 * (tile % 13), top = 16 * (tile / 13);
  for (uint32_t y = 0; y < 16; ++y) {
    // The colour moves on by one with each step right or down, so a tile shifted by a single pixel
    // would not match. The remainder keeps it in 1 to 15: at (15, 15), 30 % 15 is 0 and the colour
    // 1.
    for (uint32_t x = 0; x < 16; ++x) sheet.pixels[(top + y) * 208 + left + x] = uint8_t(1 + (x + y) % 15);
  }
  WriteFile(work.File("edits/TILES.PNG"), RgbPng(sheet.pixels, sheet.width, sheet.height));
  ASSERT_EQ(Cli({"import-graphics", Level(), "--from", "edits", "--in-place"}, work.Path()).status, 0);

  // At zoom 1 and scroll 0,0 a level pixel is a frame pixel, so cell (3, 3) starts at 3 * 16 = 48
  // both ways.
  ASSERT_EQ(
      Cli({"render", Level(), "frame.png", "--zoom", "1", "--scroll", "0,0", "--keys", "2"}, work.Path())
          .status,
      0);
  testing::TFrame frame(work.File("frame.png"));
  // The rightmost column read below is 48 + 15 = 63.
  ASSERT_GT(frame.width, 64);
  ASSERT_EQ(Cli({"export-level", Level(), "--out", "pictures"}, work.Path()).status, 0);
  testing::TCheckedPicture picture;
  ASSERT_EQ(testing::ReadIndexedPng(work.File("pictures/LEVEL01.CK1 Plane 0.png"), picture), "");
  const ColorTable ega = EGAPalette();
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // The same formula as for the painting, now looked up in the palette, so the test follows
      // the colours and not the indices.
      const uint32_t colour = (*ega)[1 + (x + y) % 15];
      ASSERT_EQ(frame.Colour(48 + x, 48 + y), colour) << "the view at " << x << ", " << y;
      const size_t at = static_cast<size_t>(48 + y) * picture.width + 48 + x;
      // The colours of EGAPalette have their top byte set; it is set here too, so that only red,
      // green and blue decide.
      ASSERT_EQ(picture.palette[picture.pixels[at]] | 0xFF000000u, colour)
          << "the picture at " << x << ", " << y;
    }
  }
}

// Every hostile or wrong folder: a clear message naming the file and what is wrong, exit 1, and no
// file written anywhere (the folder for the output is not even left behind).
TEST_F(ImportOnTheGame, WrongOrHostileFilesAreRefusedAndNothingIsWritten) {
  const Bytes title = ReadFile(work.File("exported/PIC0000_TITLE.PNG"));
  // The header promises 10000 rows of 1 + 30000 bytes, but the data is 300030 bytes, about ten
  // rows. The expected message speaks of the size, so the header has to be judged before the pixel
  // data is missed.
  const Bytes huge = testing::PngFile({testing::PngIhdr(10000, 10000, 8, 2),
                                       testing::PngChunk("IDAT", testing::Deflate(Bytes(10001 * 30, 0))),
                                       testing::PngChunk("IEND", {})});
  std::vector<uint16_t> nearlyBlack(8 * 3, 0);
  // Sample 3 * 5 is the red of pixel 5 in the single row, which makes it #120000 and gives the
  // place (5, 0) in the message; the other pixels stay black.
  nearlyBlack[3 * 5] = 0x12;
  // One folder with one file in it. The message is what follows the file's path in the error; it
  // stays empty for the unrelated picture, whose error names the folder instead.
  struct Case {
    const char* name;
    std::string file;
    Bytes bytes;
    std::string message;
  };
  // The sizes are chosen to break one rule at a time: 524296 is 524288 + 8, a multiple of 8, so
  // the plane's limit is what stops it, while 81 x 4 is small and fails for its width.
  const std::vector<Case> cases = {
      {"a tile sheet of the wrong size", "TILES.PNG", RgbPng(std::vector<uint8_t>(200 * 32, 1), 200, 32),
       "is 200 x 32 pixels, but a tile sheet is 208 pixels wide (13 tiles a row) or 16 (one column), and "
       "whole rows "
       "of 16 pixels high"},
      {"a truncated PNG", "PIC0000_TITLE.PNG", Bytes(title.begin(), title.begin() + 300), "is cut short"},
      {"a picture no whole bytes wide", "PIC0001_IDLOGO.PNG", RgbPng(std::vector<uint8_t>(81 * 4, 2), 81, 4),
       "cannot go into the game: picture 1 (IDLOGO) is 81 pixels wide, which is no multiple of 8"},
      {"a picture wider than a plane holds", "PIC0002_F1HELP.PNG",
       RgbPng(std::vector<uint8_t>(524296, 2), 524296, 1),
       "is 524296 x 1 pixels, more than the 524288 an EGA plane holds"},
      {"10000 x 10000 pixels", "SPR0003.PNG", huge,
       "is 10000 x 10000 pixels, more than the 524288 an EGA plane holds"},
      {"a colour the game does not have", "SPR0000_KEENWALKR1.PNG",
       testing::SamplePng(nearlyBlack, 8, 1, 2, 8),
       "has pixel (5, 0) in #120000, which is none of the 16 colours of the game's palette (--nearest maps "
       "them to "
       "the nearest ones)"},
      {"unrelated pictures", "holiday.png", RgbPng(std::vector<uint8_t>(64, 3), 8, 8), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // As c refers to the element itself, its distance from the start is its index: edits-0,
    // edits-1 and so on. With a folder of its own, a case does not see the files of the one
    // before.
    const std::string folder = std::string("edits-") + std::to_string(&c - cases.data());
    fs::create_directory(work.File(folder));
    WriteFile(work.File(folder + "/" + c.file), c.bytes);
    testing::ProgramResult result =
        Cli({"import-graphics", Level(), "--from", folder, "--out", "out"}, work.Path());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    if (c.file == "holiday.png") {
      EXPECT_EQ(result.err, "Couldn't import: " + folder +
                                " holds none of the game's graphics (FONT.PNG, TILES.PNG, PICnnnn_NAME.PNG, "
                                "SPRnnnn_NAME.PNG, as the export names them)\n");
    } else {
      EXPECT_EQ(result.err, "Couldn't import: " + folder + "/" + c.file + " " + c.message + "\n");
    }
    // The cases share this output folder, so the check after each run also makes sure that the
    // next one starts without it.
    EXPECT_FALSE(fs::exists(work.File("out")));
  }
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(Archive("game")[i], original[i]);
}

TEST_F(ImportOnTheGame, TheGamesFolderIsReplacedOnlyInPlaceAndOnlyWithItsOwnFiles) {
  // The detour through ".." names the same folder in another spelling, so comparing the paths as
  // text would not recognise it.
  testing::ProgramResult result = Cli(
      {"import-graphics", Level(), "--from", "exported", "--out", work.File("game/../game")}, work.Path());
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("it is the game's own folder"), std::string::npos) << result.err;
  // A game file taken from elsewhere by the configuration is not the game's own.
  std::ofstream(work.File("Zentrova.ini"), std::ios::app) << "\n[ALIAS]\nEGASPRIT.CK1=other.ck1\n";
  // The alias appended above is read on this run. The refusal has to come before the first backup
  // is made, which the missing EGAHEAD.CK1.bak shows.
  result = Cli({"import-graphics", Level(), "--from", "exported", "--in-place"}, work.Path());
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("Couldn't import in place: EGASPRIT.CK1 is redirected"), std::string::npos)
      << result.err;
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(Archive("game")[i], original[i]);
  EXPECT_FALSE(fs::exists(work.File("game/EGAHEAD.CK1.bak")));
}

// The shell's own lookup answers by its exit status. The name goes into the command unquoted, so
// it must be a single plain word.
bool OnPath(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Empty for a file that is not there; Screenshot relies on this while the display is still
// starting.
std::string Text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The game itself in DOSBox on a private X display (sound off, its own home folder), from the
// game's folder as the C: drive, until the object ends.
class TDosBoxRun {
 public:
  // The folder, the configuration and the script must be in place before the shell starts. The
  // script names its files relative to the working folder, and moves display.txt there in one step
  // so that a reader finds both lines or no file.
  TDosBoxRun(const testing::TempDir& work, const std::string& game) : fWork(work) {
    fs::create_directory(work.File("dosbox-home"));
    work.Write("dosbox.conf",
               "[sdl]\nfullscreen=false\noutput=surface\n[dosbox]\nmachine=svga_s3\n"
               "[render]\nframeskip=0\naspect=false\nscaler=none\n[cpu]\ncycles=fixed 20000\n"
               "[mixer]\nnosound=true\n[sblaster]\nsbtype=none\n[gus]\ngus=false\n"
               "[speaker]\npcspeaker=false\ntandy=off\ndisney=false\n[midi]\nmpu401=none\n"
               "[joystick]\njoysticktype=none\n[autoexec]\nmount c \"" +
                   game + "\"\nc:\nKEEN1.EXE\n");
    // The display and its authority go to a file for the screenshots; "stop" ends the run.
    work.Write("dosbox.sh", std::string(R"(
)" + testing::PrivateXvfb() + R"( -s "-screen 0 640x480x24" bash -c '
  printf "%s\n%s\n" "$DISPLAY" "$XAUTHORITY" > display.part && mv display.part display.txt
  HOME="$PWD/dosbox-home" SDL_AUDIODRIVER=dummy dosbox -conf dosbox.conf > dosbox.log 2>&1 & pid=$!
  while [ ! -e stop ] && kill -0 $pid 2>/dev/null; do sleep 0.2; done
  kill $pid 2>/dev/null; wait $pid'
touch done
)"));
    // In a session of its own and in the background, so the call returns at once while the game
    // goes on running.
    std::system(
        ("cd '" + work.Path() + "' && setsid bash dosbox.sh > dosbox-run.log 2>&1 < /dev/null &").c_str());
  }
  // The script looks for "stop" every 0.2 seconds, ends DOSBox and touches "done" last. Waiting
  // for that, 15 seconds at most, keeps the run from still using the folder when the test goes on.
  ~TDosBoxRun() {
    fWork.Write("stop", std::string());
    WaitFor([&] { return fs::exists(fWork.File("done")); }, std::chrono::seconds(15));
  }

  // What the X server shows now; none before the display is up.
  std::optional<testing::TScreenshot> Screenshot() {
    std::istringstream display(Text(fWork.File("display.txt")));
    std::string name, authority;
    if (!std::getline(display, name) || !std::getline(display, authority)) return std::nullopt;
    // env finds xwd on the path, and the authority file lets it connect to the private display.
    testing::ProgramResult shot = testing::RunProgram(
        "/usr/bin/env", {"xwd", "-root", "-silent", "-display", name, "-out", fWork.File("screen.xwd")},
        fWork.Path(), {{"XAUTHORITY", authority}});
    // A failed shot counts as none yet, so that the caller's polling can try again.
    if (shot.status != 0) return std::nullopt;
    return testing::ReadXwd(fWork.File("screen.xwd"));
  }

  // The condition is tried before the clock is read, so it runs at least once, and a success after
  // the last pause still counts. False means that the time ran out.
  template <typename Condition>
  static bool WaitFor(Condition done, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    return true;
  }

 private:
  // A reference only, and the destructor still writes through it: the folder object must outlive
  // the run.
  const testing::TempDir& fWork;
};

// The screen as colour indices of the palette, 255 where a pixel is none of its colours.
std::vector<uint8_t> ScreenIndices(const testing::TScreenshot& shot, const std::vector<uint32_t>& palette) {
  std::vector<uint8_t> indices;
  for (uint32_t rgb : shot.rgb) {
    uint8_t found = 255;
    // The first colour close enough wins, and finding it ends the loop.
    for (size_t i = 0; i < palette.size() && found == 255; ++i) {
      int distance = 0;
      for (int shift : {0, 8, 16})
        distance += std::abs(int(rgb >> shift & 0xFF) - int(palette[i] >> shift & 0xFF));
      // The differences of the three channels are added up, so slight rounding on the way to the
      // screen is forgiven: 0xA85400 is 2 + 1 + 0 = 3 away from 0xAA5500 and counts as that
      // colour.
      if (distance <= 12) found = uint8_t(i);
    }
    indices.push_back(found);
  }
  return indices;
}

// In coordinates of the picture, not of the screen.
struct TMark {
  int32_t left, top, right, bottom;  // inclusive
  bool Holds(int32_t x, int32_t y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// Where the picture shows on the screen with every pixel outside the mark as it is: the place it
// first matches, else none.
std::optional<std::pair<int32_t, int32_t>> FindPicture(const std::vector<uint8_t>& screen, int32_t width,
                                                       int32_t height,
                                                       const testing::TCheckedPicture& picture,
                                                       const TMark& mark) {
  const int32_t w = int32_t(picture.width), h = int32_t(picture.height);
  // The last place tried is flush with the edge. A picture larger than the screen gives no place
  // to try, and so none is found.
  for (int32_t top = 0; top + h <= height; ++top) {
    for (int32_t left = 0; left + w <= width; ++left) {
      bool same = true;
      for (int32_t y = 0; y < h && same; ++y) {
        for (int32_t x = 0; x < w && same; ++x) {
          // Pixels within the mark pass whatever they show, so a match says where the picture is
          // but nothing about the mark; the caller counts that by itself.
          same = mark.Holds(x, y) ||
                 screen[size_t(top + y) * width + left + x] == picture.pixels[size_t(y) * w + x];
        }
      }
      // Left comes first, then top, the order in which the caller unpacks the pair.
      if (same) return std::make_pair(left, top);
    }
  }
  return std::nullopt;
}

// The game's title picture with a mark painted into it, imported into a copy of the game: the game
// shows it with the mark where it was painted and the rest as it was. The screen is watched until
// the picture (everything outside the mark) is there, and only its area is compared.
TEST_F(ImportOnTheGame, TheGameItselfShowsAnEditedPicture) {
  for (const char* tool : {"dosbox", "Xvfb", "xwd"}) {
    if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  testing::TCheckedPicture title;
  ASSERT_EQ(testing::ReadIndexedPng(work.File("exported/PIC0000_TITLE.PNG"), title), "");
  // Both ends count: 40 columns by 20 rows, 800 pixels.
  const TMark mark{100, 40, 139, 59};
  constexpr uint8_t MARK_COLOUR = 14;  // yellow
  std::vector<uint8_t> edited = title.pixels;
  for (int32_t y = mark.top; y <= mark.bottom; ++y) {
    for (int32_t x = mark.left; x <= mark.right; ++x) edited[size_t(y) * title.width + x] = MARK_COLOUR;
  }
  // Had the title been yellow there already, finding the mark later would prove nothing.
  ASSERT_NE(edited, title.pixels);
  WriteFile(work.File("edits/PIC0000_TITLE.PNG"), RgbPng(edited, title.width, title.height));
  testing::ProgramResult imported =
      Cli({"import-graphics", Level(), "--from", "edits", "--in-place"}, work.Path());
  ASSERT_EQ(imported.status, 0) << imported.err;

  const ColorTable ega = EGAPalette();
  // Declared outside the block, as the last screen and the place found in it are examined after
  // DOSBox has ended.
  std::optional<std::pair<int32_t, int32_t>> at;
  std::vector<uint8_t> screen;
  int32_t screenWidth = 0;
  {
    TDosBoxRun game(work, work.File("game"));
    // The result can be ignored: "at" has a value just when the wait succeeded.
    TDosBoxRun::WaitFor(
        [&] {
          std::optional<testing::TScreenshot> shot = game.Screenshot();
          if (!shot) return false;
          screen = ScreenIndices(*shot, *ega);
          screenWidth = shot->width;
          // The search uses the title before the edit and leaves out the mark, so a wrong mark
          // fails the count below instead of looking like a title that did not appear.
          at = FindPicture(screen, shot->width, shot->height, title, mark);
          return at.has_value();
        },
        std::chrono::seconds(45));
  }
  ASSERT_TRUE(at) << "the title picture did not show within 45 seconds; DOSBox said: "
                  << Text(work.File("dosbox.log"));
  const auto [left, top] = *at;
  int64_t marked = 0;
  for (int32_t y = mark.top; y <= mark.bottom; ++y) {
    for (int32_t x = mark.left; x <= mark.right; ++x) {
      // Picture coordinates become screen coordinates by adding the place found; each comparison
      // adds 0 or 1.
      marked += screen[size_t(top + y) * screenWidth + left + x] == MARK_COLOUR;
    }
  }
  const std::string where = std::to_string(left) + ", " + std::to_string(top);
  EXPECT_EQ(marked, int64_t{mark.right - mark.left + 1} * (mark.bottom - mark.top + 1))
      << "the mark, where it was painted, of the title shown at " << where;
}

}  // namespace
}  // namespace zentrova
