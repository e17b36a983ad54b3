// zentrova-cli import-graphics, run as a user runs it on a copy of the shareware game: export,
// edit, import, and what the program then shows of the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/file_system.hpp"
#include "graphics/palettes.hpp"
#include "image/bitmap.hpp"
#include "level/vorticon_map.hpp"
#include "support/image_fixtures.hpp"
#include "support/png_check.hpp"
#include "support/run_program.hpp"
#include "support/temp_dir.hpp"

namespace zentrova {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

constexpr const char* ARCHIVE[] = {"EGAHEAD.CK1", "EGALATCH.CK1", "EGASPRIT.CK1"};

testing::ProgramResult Cli(const std::vector<std::string>& arguments, const std::string& workingDirectory) {
  return testing::RunProgram(ZENTROVA_CLI_PATH, arguments, workingDirectory);
}

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// An RGB PNG, as an editor saves a picture: every pixel its EGA colour.
Bytes RgbPng(const std::vector<uint8_t>& indices, uint32_t width, uint32_t height) {
  const ColorTable ega = EGAPalette();
  std::vector<uint16_t> samples;
  for (uint8_t i : indices) {
    const uint32_t c = (*ega)[i];
    samples.insert(samples.end(), {uint16_t(c >> 16 & 0xFF), uint16_t(c >> 8 & 0xFF), uint16_t(c & 0xFF)});
  }
  return testing::SamplePng(samples, width, height, 2, 8);
}

// A copy of the game in the working folder, with the program's configuration, and its graphics
// exported.
class ImportOnTheGame : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string shared = testing::GameDataDir();
    if (shared.empty()) GTEST_SKIP() << "the shareware game files are not present";
    fs::copy(shared, work.File("game"));
    fs::copy_file(std::string(ZENTROVA_SOURCE_DIR) + "/Zentrova.ini", work.File("Zentrova.ini"));
    ASSERT_EQ(Cli({"export-graphics", Level(), "--out", "exported"}, work.Path()).status, 0);
    fs::create_directory(work.File("edits"));
    for (const char* name : ARCHIVE) original.push_back(ReadFile(shared + "/" + name));
  }

  std::string Level() const { return work.File("game/LEVEL01.CK1"); }
  std::vector<Bytes> Archive(const std::string& folder) const {
    std::vector<Bytes> files;
    for (const char* name : ARCHIVE) files.push_back(ReadFile(work.File(folder + "/" + name)));
    return files;
  }
  std::vector<std::string> GameFiles() const { return ListDirectory(work.File("game")); }

  testing::TempDir work;
  std::vector<Bytes> original;
};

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
  BitmapPtr title = CreateBitmap(264, 112, EGAPalette(), 14);
  WriteFile(work.File("edits/PIC0000_TITLE.PNG"), RgbPng(title->fPixels, 264, 112));
  testing::ProgramResult result =
      Cli({"import-graphics", Level(), "--from", "edits", "--in-place"}, work.Path());
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "1 images replaced, 3 files written to " + work.File("game") + "\n");
  EXPECT_EQ(Archive("game")[2], original[2]) << "the sprites as they were";
  EXPECT_NE(Archive("game")[1], original[1]);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(ReadFile(work.File("game/") + ARCHIVE[i] + ".bak"), original[i]);
  const std::vector<Bytes> imported = Archive("game");

  // Again: the backups would be lost, so nothing is written; --force replaces them.
  WriteFile(work.File("edits/PIC0000_TITLE.PNG"), RgbPng(std::vector<uint8_t>(264 * 112, 4), 264, 112));
  result = Cli({"import-graphics", Level(), "--from", "edits", "--in-place"}, work.Path());
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "Couldn't write " + work.File("game/EGAHEAD.CK1") + ": " +
                            work.File("game/EGAHEAD.CK1.bak") +
                            " exists already (it would be lost) (--force replaces the old backups)\n");
  EXPECT_EQ(Archive("game"), imported);
  result = Cli({"import-graphics", Level(), "--from", "edits", "--in-place", "--force"}, work.Path());
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadFile(work.File("game/EGALATCH.CK1.bak")), imported[1]);
  std::vector<std::string> after = before;
  for (const char* name : ARCHIVE) after.push_back(std::string(name) + ".bak");
  std::sort(after.begin(), after.end());
  EXPECT_EQ(GameFiles(), after) << "no temporary file left";
}

// The tile at cell (3, 3) of the first level, painted over, shows in the level view and in the
// level's picture.
TEST_F(ImportOnTheGame, AnEditedTileShowsInTheViewAndInTheLevelPicture) {
  if (!testing::HavePython()) GTEST_SKIP() << "python3 is not available to read the frame";
  MapPtr map = ReadVorticonMap(Level(), true);
  ASSERT_TRUE(map);
  const uint16_t tile = map->Cell(0, 3, 3);
  testing::TCheckedPicture sheet;
  ASSERT_EQ(testing::ReadIndexedPng(work.File("exported/TILES.PNG"), sheet), "");
  ASSERT_EQ(sheet.width, 208u);
  // Rows of colours 1 to 15 across the tile.
  const uint32_t left = 16 * (tile % 13), top = 16 * (tile / 13);
  for (uint32_t y = 0; y < 16; ++y) {
    for (uint32_t x = 0; x < 16; ++x) sheet.pixels[(top + y) * 208 + left + x] = uint8_t(1 + (x + y) % 15);
  }
  WriteFile(work.File("edits/TILES.PNG"), RgbPng(sheet.pixels, sheet.width, sheet.height));
  ASSERT_EQ(Cli({"import-graphics", Level(), "--from", "edits", "--in-place"}, work.Path()).status, 0);

  ASSERT_EQ(
      Cli({"render", Level(), "frame.png", "--zoom", "1", "--scroll", "0,0", "--keys", "2"}, work.Path())
          .status,
      0);
  testing::TFrame frame(work.File("frame.png"));
  ASSERT_GT(frame.width, 64);
  ASSERT_EQ(Cli({"export-level", Level(), "--out", "pictures"}, work.Path()).status, 0);
  testing::TCheckedPicture picture;
  ASSERT_EQ(testing::ReadIndexedPng(work.File("pictures/LEVEL01.CK1 Plane 0.png"), picture), "");
  const ColorTable ega = EGAPalette();
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const uint32_t colour = (*ega)[1 + (x + y) % 15];
      ASSERT_EQ(frame.Colour(48 + x, 48 + y), colour) << "the view at " << x << ", " << y;
      const size_t at = static_cast<size_t>(48 + y) * picture.width + 48 + x;
      ASSERT_EQ(picture.palette[picture.pixels[at]] | 0xFF000000u, colour)
          << "the picture at " << x << ", " << y;
    }
  }
}

// Every hostile or wrong folder: a clear message naming the file and what is wrong, exit 1, and no
// file written anywhere (the folder for the output is not even left behind).
TEST_F(ImportOnTheGame, WrongOrHostileFilesAreRefusedAndNothingIsWritten) {
  const Bytes title = ReadFile(work.File("exported/PIC0000_TITLE.PNG"));
  const Bytes huge = testing::PngFile({testing::PngIhdr(10000, 10000, 8, 2),
                                       testing::PngChunk("IDAT", testing::Deflate(Bytes(10001 * 30, 0))),
                                       testing::PngChunk("IEND", {})});
  std::vector<uint16_t> nearlyBlack(8 * 3, 0);
  nearlyBlack[3 * 5] = 0x12;
  struct Case {
    const char* name;
    std::string file;
    Bytes bytes;
    std::string message;
  };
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
    EXPECT_FALSE(fs::exists(work.File("out")));
  }
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(Archive("game")[i], original[i]);
}

TEST_F(ImportOnTheGame, TheGamesFolderIsReplacedOnlyInPlaceAndOnlyWithItsOwnFiles) {
  testing::ProgramResult result = Cli(
      {"import-graphics", Level(), "--from", "exported", "--out", work.File("game/../game")}, work.Path());
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("it is the game's own folder"), std::string::npos) << result.err;
  // A game file taken from elsewhere by the configuration is not the game's own.
  std::ofstream(work.File("Zentrova.ini"), std::ios::app) << "\n[ALIAS]\nEGASPRIT.CK1=other.ck1\n";
  result = Cli({"import-graphics", Level(), "--from", "exported", "--in-place"}, work.Path());
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("Couldn't import in place: EGASPRIT.CK1 is redirected"), std::string::npos)
      << result.err;
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(Archive("game")[i], original[i]);
  EXPECT_FALSE(fs::exists(work.File("game/EGAHEAD.CK1.bak")));
}

}  // namespace
}  // namespace zentrova
