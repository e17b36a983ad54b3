// zentrova-cli export-level, export-graphics and save-tileset, run as a user runs them on the
// shareware game.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>

#include "base/file_system.hpp"
#include "support/image_fixtures.hpp"
#include "support/level_builder.hpp"
#include "support/level_words.hpp"
#include "support/pics_builder.hpp"
#include "support/pics_exports.hpp"
#include "support/png_check.hpp"
#include "support/run_program.hpp"
#include "support/temp_dir.hpp"

namespace zentrova {
namespace {

namespace fs = std::filesystem;

// Runs the built command line program as a child process and checks its exit status, its two
// output streams and the files it leaves behind. The fixture tests work on the shareware game and
// are skipped where it is absent, while the plain tests at the end make their own input in
// temporary folders. Expected sizes come from the info command, from the level file's own words or
// from fixed numbers, so an export is not simply compared with itself. The tests pin down status 0
// for success, 1 for a failed load or write, and 2 for wrong usage.
testing::ProgramResult Cli(const std::vector<std::string>& arguments, const std::string& workingDirectory) {
  return testing::RunProgram(ZENTROVA_CLI_PATH, arguments, workingDirectory);
}

std::pair<int64_t, int64_t> PngSize(const std::string& path) {
  return testing::PngFileSize(path);
}

// The names in a folder, sorted.
std::vector<std::string> Files(const std::string& folder) {
  return ListDirectory(folder);
}

// Each test gets a new fixture object and with it a new work folder, which serves both as the
// program's working directory and as the place for its output. Nothing a test writes there can be
// seen by the next one.
class ExportOnTheGame : public ::testing::Test {
 protected:
  void SetUp() override {
    game = testing::GameDataDir();
    // GTEST_SKIP returns from SetUp, so neither the copy below nor the test body runs. TearDown
    // still does, on a folder without pictures.
    if (game.empty()) GTEST_SKIP() << "the shareware game files are not present";
    // The sprites of the info plane come from the program's own configuration.
    fs::copy_file(std::string(ZENTROVA_SOURCE_DIR) + "/Zentrova.ini", work.File("Zentrova.ini"));
  }
  // Every picture a test wrote, wherever it went.
  void TearDown() override { EXPECT_EQ(testing::InvalidPngFiles(work.Path()), std::vector<std::string>{}); }

  // Pads the number to two digits, so 1 gives LEVEL01.CK1 and 90 gives LEVEL90.CK1. It is meant
  // for 0 to 99.
  std::string Level(int n) const {
    return game + "/LEVEL" + (n < 10 ? "0" : "") + std::to_string(n) + ".CK1";
  }

  // The map size in cells, as the information box tells it.
  std::pair<int64_t, int64_t> MapSize(const std::string& level) {
    testing::ProgramResult info = Cli({"info", level}, work.Path());
    std::smatch match;
    // The match points into info.out, so the result has to stay in a named variable until the
    // numbers are converted. Output without the line gives {-1, -1}, which callers notice because
    // they compare with a real size or require a width above 0.
    if (!std::regex_search(info.out, match, std::regex("Map Size:\t(\\d+) x (\\d+)\n"))) return {-1, -1};
    return {std::stoll(match[1]), std::stoll(match[2])};
  }

  std::string game;
  testing::TempDir work;
};

TEST_F(ExportOnTheGame, ExportLevelAllCombinedWritesOnePictureOfEveryLevelIntoANewFolder) {
  // Neither level of this path exists yet, so the command has to create both folders.
  std::string folder = work.File("pictures/all");
  // Options before and after the level.
  testing::ProgramResult result =
      Cli({"export-level", "--all", Level(1), "--combined", "--out", folder}, work.Path());
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "19 files written to " + folder + "\n");
  std::vector<std::string> names = Files(folder);
  ASSERT_EQ(names.size(), 19u);
  for (const std::string& name : names) {
    ASSERT_TRUE(std::regex_match(name, std::regex("LEVEL\\d\\d\\.CK1\\.png"))) << name;
    // The first 11 characters are the level's file name: LEVEL90.CK1.png becomes LEVEL90.CK1. The
    // pattern asserted just before guarantees that length.
    std::pair<int64_t, int64_t> cells = MapSize(game + "/" + name.substr(0, 11));
    ASSERT_GT(cells.first, 0) << name;
    // A cell is 16 pixels wide and high and the borders stay on, so a map of 24 x 30 cells gives
    // 384 x 480 pixels.
    EXPECT_EQ(PngSize(folder + "/" + name), std::make_pair(16 * cells.first, 16 * cells.second)) << name;
  }
  EXPECT_TRUE(fs::exists(folder + "/LEVEL90.CK1.png")) << "the world map";
  EXPECT_EQ(testing::InvalidPngFiles(folder), std::vector<std::string>{});
  // With --combined no picture of a single plane may appear beside the whole ones.
  EXPECT_EQ(std::count_if(names.begin(), names.end(),
                          [](const std::string& n) { return n.find("Plane") != n.npos; }),
            0);
}

// The pictures of info values without a sprite are filled with index 16, one beyond the 16 colours
// of the game's palette.
TEST_F(ExportOnTheGame, EveryPlaneOfEveryLevelIsAValidPicture) {
  std::string folder = work.File("planes");
  testing::ProgramResult result = Cli({"export-level", "--all", Level(1), "--out", folder}, work.Path());
  ASSERT_EQ(result.status, 0) << result.err;
  std::vector<std::string> names = Files(folder);
  // Plane 0 is written for all 19 levels, whereas the Plane 1 pictures checked next depend on what
  // a level contains.
  EXPECT_EQ(std::count_if(names.begin(), names.end(),
                          [](const std::string& n) { return n.find("Plane 0") != n.npos; }),
            19);
  for (const char* level : {"02", "08", "12", "13", "80"}) {
    EXPECT_TRUE(fs::exists(folder + "/LEVEL" + level + ".CK1 Plane 1.png")) << level;
  }
  // An empty list of invalid files would also result if no file had been looked at. Comparing the
  // number checked with the number of names rules that out and shows that every file in the folder
  // counts as a picture.
  size_t checked = 0;
  EXPECT_EQ(testing::InvalidPngFiles(folder, &checked), std::vector<std::string>{});
  EXPECT_EQ(checked, names.size());
  EXPECT_EQ(result.out, std::to_string(names.size()) + " files written to " + folder + "\n");
}

TEST_F(ExportOnTheGame, ExportLevelWritesThePlanesAndCutsTheBordersOnRequest) {
  // Level 2 has info values without a sprite (Plane 1) besides its objects (Plane 2).
  std::string whole = work.File("whole"), cut = work.File("cut");
  ASSERT_EQ(Cli({"export-level", Level(2), "--out", whole}, work.Path()).status, 0);
  ASSERT_EQ(Cli({"export-level", "--no-borders", Level(2), "--out", cut}, work.Path()).status, 0);
  // In sorted order, as Files returns them. Comparing whole lists also catches a file too many,
  // not just a missing one.
  const std::vector<std::string> planes{"LEVEL02.CK1 Plane 0.png", "LEVEL02.CK1 Plane 1.png",
                                        "LEVEL02.CK1 Plane 2.png"};
  ASSERT_EQ(Files(whole), planes);
  ASSERT_EQ(Files(cut), planes);
  // Pins the size that the literal numbers below rely on.
  ASSERT_EQ(MapSize(Level(2)), std::make_pair(int64_t{24}, int64_t{30}));
  for (const std::string& plane : planes) {
    EXPECT_EQ(PngSize(whole + "/" + plane), std::make_pair(int64_t{24 * 16}, int64_t{30 * 16})) << plane;
    // The cut takes two cells, 32 pixels, off each side and so 64 from each dimension: 384 x 480
    // becomes 320 x 416.
    EXPECT_EQ(PngSize(cut + "/" + plane), std::make_pair(int64_t{24 * 16 - 64}, int64_t{30 * 16 - 64}))
        << plane;
  }

  // Without --out the working directory; every object of level 1 has a sprite, so no Plane 1.
  testing::ProgramResult here = Cli({"export-level", Level(1)}, work.Path());
  ASSERT_EQ(here.status, 0);
  // Without --out the program has to name its working directory itself, and the system reports
  // that with symbolic links resolved. The expected path is made canonical so that a temporary
  // folder behind a link still matches.
  EXPECT_EQ(here.out, "2 files written to " + fs::canonical(work.Path()).string() + "\n");
  EXPECT_TRUE(fs::exists(work.File("LEVEL01.CK1 Plane 0.png")));
  EXPECT_FALSE(fs::exists(work.File("LEVEL01.CK1 Plane 1.png")));
  EXPECT_TRUE(fs::exists(work.File("LEVEL01.CK1 Plane 2.png")));
}

// "" when big is small with every pixel enlarged to scale x scale, else the first difference.
std::string EnlargementProblem(const testing::TCheckedPicture& small, const testing::TCheckedPicture& big,
                               uint32_t scale) {
  // This must come first: only with matching sizes do the divided coordinates below stay inside
  // the small picture.
  if (big.width != small.width * scale || big.height != small.height * scale) {
    return "size " + std::to_string(big.width) + " x " + std::to_string(big.height);
  }
  // The pixels are palette indexes, so equal numbers mean equal colours only when the palettes
  // agree too.
  if (big.palette != small.palette) return "another palette";
  for (uint32_t y = 0; y < big.height; ++y) {
    for (uint32_t x = 0; x < big.width; ++x) {
      // Integer division maps each block of scale x scale pixels to its source: at scale 2 the big
      // pixel (5, 3) is compared with the small pixel (2, 1). Widening y to size_t first keeps the
      // product from overflowing 32 bits.
      if (big.pixels[size_t{y} * big.width + x] !=
          small.pixels[size_t{y / scale} * small.width + x / scale]) {
        return "pixel " + std::to_string(x) + "," + std::to_string(y);
      }
    }
  }
  return "";
}

TEST_F(ExportOnTheGame, AScaledExportIsTheSamePictureWithEveryPixelEnlarged) {
  struct Case {
    int level;
    std::vector<std::string> options;
    std::string scale;
    std::vector<std::string> files;
    int32_t border;  // pixels off each side
  };
  // The cases mix whole and cut borders, combined and separate planes, and scales 1 to 3. An
  // explicit scale of 1 must give the same picture as no --scale at all. The file lists leave out
  // Plane 1 for level 1, which has no values without a sprite.
  const Case cases[] = {
      {1, {"--combined"}, "2", {"LEVEL01.CK1.png"}, 0},
      {2, {}, "2", {"LEVEL02.CK1 Plane 0.png", "LEVEL02.CK1 Plane 1.png", "LEVEL02.CK1 Plane 2.png"}, 0},
      {90, {"--combined", "--no-borders"}, "3", {"LEVEL90.CK1.png"}, 32},
      {1, {"--no-borders"}, "2", {"LEVEL01.CK1 Plane 0.png", "LEVEL01.CK1 Plane 2.png"}, 32},
      {13, {}, "3", {"LEVEL13.CK1 Plane 0.png", "LEVEL13.CK1 Plane 1.png", "LEVEL13.CK1 Plane 2.png"}, 0},
      {16, {"--combined"}, "1", {"LEVEL16.CK1.png"}, 0},
  };
  for (const Case& c : cases) {
    // The distance from the start of the array is the case's index, which needs c to be a
    // reference and not a copy. Cases 0 and 3 are both level 1 at scale 2, so without the index
    // they would share their folders and the file lists would mix.
    const std::string name =
        std::to_string(&c - cases) + ": level " + std::to_string(c.level) + " --scale " + c.scale;
    const std::string plain = work.File("plain" + name), scaled = work.File("scaled" + name);
    std::vector<std::string> arguments{"export-level", Level(c.level), "--out", plain};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    ASSERT_EQ(Cli(arguments, work.Path()).status, 0) << name;
    // Index 3 is the folder after --out. The case's options were appended behind it, so its
    // position is the same for every case.
    arguments[3] = scaled;
    arguments.insert(arguments.end(), {"--scale", c.scale});
    testing::ProgramResult result = Cli(arguments, work.Path());
    ASSERT_EQ(result.status, 0) << name << ": " << result.err;
    EXPECT_EQ(result.out, std::to_string(c.files.size()) + " files written to " + scaled + "\n");
    EXPECT_EQ(Files(scaled), c.files) << name;
    // The size from the level file itself.
    const testing::TLevelWords words = testing::ReadLevelWords(Level(c.level));
    // A level that could not be read must stop the test here, before its size is used to work out
    // the expected pictures.
    ASSERT_GT(words.width, 0) << name;
    const int64_t scale = std::stoi(c.scale);
    for (const std::string& file : c.files) {
      // The border comes off before the scaling. Level 1 has 120 x 21 cells, so without borders at
      // scale 2 it is 2 * (1920 - 64) = 3712 wide and 2 * (336 - 64) = 544 high.
      EXPECT_EQ(PngSize(scaled + "/" + file), std::make_pair(scale * (16 * words.width - 2 * c.border),
                                                             scale * (16 * words.height - 2 * c.border)))
          << name << " " << file;
      testing::TCheckedPicture small, big;
      ASSERT_EQ(testing::ReadIndexedPng(plain + "/" + file, small), "") << name << " " << file;
      ASSERT_EQ(testing::ReadIndexedPng(scaled + "/" + file, big), "") << name << " " << file;
      EXPECT_EQ(EnlargementProblem(small, big, static_cast<uint32_t>(scale)), "") << name << " " << file;
    }
  }
}

TEST_F(ExportOnTheGame, TilesAndSpritesLayersOfEveryLevelAreItsCombinedPicture) {
  // The same export runs twice, once without --layers and once with the tiles and sprites layers
  // named, and both must show the same picture for each level.
  const std::string pasted = work.File("pasted"), drawn = work.File("drawn");
  ASSERT_EQ(Cli({"export-level", Level(1), "--all", "--combined", "--out", pasted}, work.Path()).status, 0);
  testing::ProgramResult result =
      Cli({"export-level", Level(1), "--all", "--combined", "--layers", "tiles,sprites", "--out", drawn},
          work.Path());
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "19 files written to " + drawn + "\n");
  // Equal file lists are required first, because the loop opens each name in both folders.
  ASSERT_EQ(Files(drawn), Files(pasted));
  for (const std::string& name : Files(drawn)) {
    testing::TColourPicture a, b;
    ASSERT_EQ(testing::ReadColourPng(pasted + "/" + name, a), "") << name;
    ASSERT_EQ(testing::ReadColourPng(drawn + "/" + name, b), "") << name;
    EXPECT_EQ(b.width, a.width) << name;
    EXPECT_EQ(b.height, a.height) << name;
    // Compares colours, not file bytes or palette indexes, so the two exports may encode their
    // pictures differently. EXPECT_TRUE keeps the pixel values out of the failure message.
    EXPECT_TRUE(b.argb == a.argb) << name;
  }
}

// More layers change the picture where the level has what they show, and keep its size; scaled, the
// drawn picture is the same one enlarged.
TEST_F(ExportOnTheGame, ChosenLayersAreDrawnAsTheViewDrawsThemAndScaleLikeThePictures) {
  struct Case {
    std::string layers;
    std::string scale;
    bool likeTilesAndSprites;
  };
  // The first case shows that the order in which layers are named does not matter. The flag says
  // whether a case must equal the reference, so the cases with extra layers fail if those layers
  // draw nothing.
  const Case cases[] = {
      {"sprites,tiles", "1", true},
      {"tiles,sprites,numbers,edges,behaviours,links", "1", false},
      {"tiles,grid", "1", false},
      {"tiles,sprites", "2", true},
      {"tiles,sprites,grid,highlight=143", "3", false},
  };
  const std::string reference = work.File("reference");
  ASSERT_EQ(Cli({"export-level", Level(2), "--combined", "--layers", "tiles,sprites", "--out", reference},
                work.Path())
                .status,
            0);
  testing::TColourPicture base;
  ASSERT_EQ(testing::ReadColourPng(reference + "/LEVEL02.CK1.png", base), "");
  for (const Case& c : cases) {
    const std::string folder = work.File("layers " + std::to_string(&c - cases));
    testing::ProgramResult result = Cli(
        {"export-level", Level(2), "--combined", "--layers", c.layers, "--scale", c.scale, "--out", folder},
        work.Path());
    ASSERT_EQ(result.status, 0) << c.layers << ": " << result.err;
    testing::TColourPicture picture;
    ASSERT_EQ(testing::ReadColourPng(folder + "/LEVEL02.CK1.png", picture), "") << c.layers;
    const uint32_t scale = static_cast<uint32_t>(std::stoi(c.scale));
    // Both sizes must match before the loop, since it divides the coordinates by the scale to
    // index the reference picture.
    ASSERT_EQ(picture.width, base.width * scale) << c.layers;
    ASSERT_EQ(picture.height, base.height * scale) << c.layers;
    size_t differing = 0;
    for (uint32_t y = 0; y < picture.height; ++y) {
      for (uint32_t x = 0; x < picture.width; ++x) {
        differing += picture.argb[size_t{y} * picture.width + x] !=
                     base.argb[size_t{y / scale} * base.width + x / scale];
      }
    }
    // Checks both directions: a case marked true may not differ in a single pixel, and one marked
    // false must differ in at least one.
    EXPECT_EQ(differing == 0, c.likeTilesAndSprites) << c.layers << ": " << differing << " pixels differ";
  }
}

// The largest level a file can describe (181 x 181 cells fill the 16-bit plane size) at eight times
// its size is a picture of 537 million pixels. Written a row at a time it needs a few megabytes:
// the export runs within an address space of 64 MB, an eighth of the picture. The drawn layers go
// in bands of the same kind (the band does not grow with the scale).
TEST_F(ExportOnTheGame, EightTimesTheLargestLevelIsWrittenWithinBoundedMemory) {
  // The whole game is copied so that level 1 can be replaced while its graphics files still lie
  // beside it. The game folder itself stays untouched.
  testing::TempDir copy;
  for (const auto& entry : fs::directory_iterator(game))
    fs::copy_file(entry.path(), copy.File(entry.path().filename()));
  // 181 * 181 cells of two bytes are 65522 bytes, just below the 65536 that 16 bits can count; 182
  // x 182 would need 66248. The values are a pattern and not one constant: in plane 1 every 97th
  // cell holds 1 to 4, and elsewhere every seventh row is tile 143 and the remaining cells run
  // through 0, 1 and 2.
  testing::TLevelFixture largest{.width = 181, .height = 181, .value = [](int plane, int index) {
                                   if (plane == 1)
                                     return static_cast<uint16_t>(index % 97 == 0 ? 1 + index % 4 : 0);
                                   return static_cast<uint16_t>(index / 181 % 7 == 0 ? 143 : index % 3);
                                 }};
  // copy_file carries the permissions over too, so a read-only game file would give a copy that
  // the next line could not overwrite.
  fs::permissions(copy.File("LEVEL01.CK1"), fs::perms::owner_write, fs::perm_options::add);
  copy.Write("LEVEL01.CK1", largest.PlainBytes());
  // bash takes the first argument after the script as $0, here the program's path, and the rest as
  // $@. The limit is counted in units of 1024 bytes, so 65536 is 64 MB. exec replaces the shell
  // with the program, which keeps the limit and hands its own exit status back to the test.
  constexpr const char* LIMITED = "ulimit -v 65536 && exec \"$0\" \"$@\"";
  struct Case {
    std::vector<std::string> options;
    int64_t scale;
  };
  const Case cases[] = {{{"--combined", "--scale", "8"}, 8},
                        {{"--combined", "--layers", "tiles,sprites,grid", "--scale", "2"}, 2}};
  for (const Case& c : cases) {
    // Both cases use this folder. It is removed at the end of each round, so the second starts
    // with a new one and TearDown does not find the huge pictures when it checks the work folder.
    const std::string out = work.File("largest");
    std::vector<std::string> arguments{
        "-c",    LIMITED, ZENTROVA_CLI_PATH, "export-level", copy.File("LEVEL01.CK1"),
        "--out", out,     "--answer",        "yes"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    testing::ProgramResult result = testing::RunProgram("/bin/bash", arguments, work.Path());
    ASSERT_EQ(result.status, 0) << c.scale << ": " << result.err;
    // 181 * 16 * 8 is 23168 pixels a side, and at scale 2 it is 5792.
    EXPECT_EQ(PngSize(out + "/LEVEL01.CK1.png"), std::make_pair(181 * 16 * c.scale, 181 * 16 * c.scale))
        << c.scale;
    fs::remove_all(out);  // checked for its size only: reading it back whole would take the picture's memory
  }
}

// The plain name of a classic one, as a script expects it: a blank is "_", the extension lower case.
std::string Plain(std::string name) {
  std::replace(name.begin(), name.end(), ' ', '_');
  // Only the text from the last dot on becomes lower case: "LEVEL02.CK1 Plane 1.png" gives
  // "LEVEL02.CK1_Plane_1.png" with its CK1 unchanged, and FONT.PNG gives FONT.png. For a name
  // without a dot, rfind returns npos and the loop does not run.
  const size_t dot = name.rfind('.');
  for (size_t i = dot; i < name.size(); ++i)
    name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
  return name;
}

// Plain names are the classic ones with the blanks, numbers and extensions made regular; the
// pictures are the same.
TEST_F(ExportOnTheGame, PlainNamesForEveryExportOfTheGame) {
  struct Case {
    std::vector<std::string> arguments;
    size_t files;
  };
  // The counts keep two equally incomplete exports from passing as equal. The 139 graphics files
  // are the font, the tiles, 18 pictures and 119 sprites.
  const Case cases[] = {
      // 19 tiles pictures, 5 of values without sprites, 18 of sprites (level 81 has none).
      {{"export-level", Level(1), "--all"}, 19 + 5 + 18},
      {{"export-level", Level(1), "--all", "--combined"}, 19},
      {{"export-level", Level(2), "--combined", "--layers", "tiles,grid"}, 1},
      {{"export-level", Level(2), "--data", "csv"}, 5},
      {{"export-graphics", Level(1)}, 139},
  };
  for (const Case& c : cases) {
    const std::string name = c.arguments[0] + " " + c.arguments.back();
    const std::string classic = work.File("classic " + std::to_string(&c - cases)),
                      plain = work.File("plain " + std::to_string(&c - cases));
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.end(), {"--out", classic});
    ASSERT_EQ(Cli(arguments, work.Path()).status, 0) << name;
    // The last argument is still the classic folder appended above, so it has to be replaced
    // before --names is added behind it.
    arguments.back() = plain;
    arguments.insert(arguments.end(), {"--names", "plain"});
    testing::ProgramResult result = Cli(arguments, work.Path());
    ASSERT_EQ(result.status, 0) << name << ": " << result.err;
    std::vector<std::string> expected;
    for (const std::string& file : Files(classic)) expected.push_back(Plain(file));
    // Renaming can change the order, because a blank sorts before digits and letters while "_"
    // sorts after digits and capitals. The new names are therefore sorted again before they are
    // compared with the sorted folder.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Files(plain), expected) << name;
    EXPECT_EQ(Files(plain).size(), c.files) << name;
    for (const std::string& file : Files(classic)) {
      // Compares the files byte by byte. The form of std::equal with both ends given also reports
      // files of different length as unequal; the empty braces stand for the end of a stream.
      std::ifstream a(classic + "/" + file, std::ios::binary), b(plain + "/" + Plain(file), std::ios::binary);
      EXPECT_TRUE(std::equal(std::istreambuf_iterator<char>(a), {}, std::istreambuf_iterator<char>(b), {}))
          << file;
    }
  }
}

// A level cut short, copied away from its game: both are said on standard error, the summary names
// the incomplete level, and the export still ends with status 0 (the level loaded).
TEST_F(ExportOnTheGame, ADamagedLevelWithoutItsGameIsToldAndStillExported) {
  std::ifstream in(Level(1), std::ios::binary);
  std::string level(std::istreambuf_iterator<char>(in), {});
  // Cell (46, 12) is number 12 * 120 + 46 = 1486 of the 2520 in a plane. That leaves 1034 cells or
  // 2068 bytes of plane 0, and with the 5040 bytes of the next plane the 7108 that the messages
  // name.
  level.resize(700);  // plane 0 ends at cell (46, 12) of 120 x 21
  // A folder of its own, so that the level has no graphics files beside it.
  testing::TempDir lonely;
  lonely.Write("LEVEL01.CK1", std::vector<uint8_t>(level.begin(), level.end()));
  testing::ProgramResult result =
      Cli({"export-level", lonely.File("LEVEL01.CK1"), "--out", work.File("pictures")}, work.Path());
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "1 files written to " + work.File("pictures") +
                            "\nIncomplete level: LEVEL01.CK1 (7108 bytes missing)\n");
  // Both messages are searched for separately, so their order on standard error is left open.
  EXPECT_NE(result.err.find("LEVEL01.CK1 is damaged: 7108 bytes of its planes are missing,\nfrom plane 0 at "
                            "X=46, Y=12 on; those cells read as 0.\n"),
            std::string::npos)
      << result.err;
  EXPECT_NE(
      result.err.find("No tile graphics were loaded, so the level is shown as numbers.\n\nLooked for in " +
                      lonely.Path() + "/:\nEGAHEAD.CK1, EGALATCH.CK1, EGASPRIT.CK1, TILEHEAD.CK1\n"),
      std::string::npos)
      << result.err;
}

TEST_F(ExportOnTheGame, ExportGraphicsWritesFontTilesPicturesAndSprites) {
  std::string folder = work.File("graphics");
  testing::ProgramResult result = Cli({"export-graphics", "--out", folder, Level(1)}, work.Path());
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "139 files written to " + folder + "\n");
  EXPECT_EQ(PngSize(folder + "/FONT.PNG"), std::make_pair(int64_t{128}, int64_t{128}));
  // 208 x 752 pixels are 13 columns and 47 rows of 16-pixel tiles, room for 611 tiles numbered 0
  // to 610.
  EXPECT_EQ(PngSize(folder + "/TILES.PNG"), std::make_pair(int64_t{208}, int64_t{752}));
  std::vector<int> pictures, sprites;
  for (const std::string& name : Files(folder)) {
    std::smatch match;
    // FONT.PNG and TILES.PNG do not match and are passed over; the total further down accounts for
    // them.
    if (!std::regex_match(name, match, std::regex("(PIC|SPR)(\\d{4})_.*\\.PNG"))) continue;
    EXPECT_GT(PngSize(folder + "/" + name).first, 0) << name;
    (match[1] == "PIC" ? pictures : sprites).push_back(std::stoi(match[2]));
  }
  // The exact counts must hold before the loops below index the vectors up to 17 and 118.
  ASSERT_EQ(pictures.size(), 18u);
  ASSERT_EQ(sprites.size(), 119u);
  // The names come sorted with four-digit numbers, so the numbers arrive in ascending order. Each
  // one equal to its index means they start at 0 without a gap or a duplicate.
  for (int i = 0; i < 18; ++i) EXPECT_EQ(pictures[i], i);
  for (int i = 0; i < 119; ++i) EXPECT_EQ(sprites[i], i);
  EXPECT_EQ(Files(folder).size(), 2u + 18u + 119u);
  EXPECT_EQ(testing::InvalidPngFiles(folder), std::vector<std::string>{});
}

TEST_F(ExportOnTheGame, ExportGraphicsSaysWhichArchiveFileItCouldNotRead) {
  testing::TempDir copy;
  // EGALATCH.CK1 is left out on purpose while EGAHEAD.CK1 and the sprites are there. Losing one
  // archive file is only reported and the export still ends with status 0, unlike a level with no
  // graphics at all.
  for (const char* name : {"EGAHEAD.CK1", "EGASPRIT.CK1", "LEVEL01.CK1"}) {
    fs::copy_file(game + "/" + name, copy.File(name));
  }
  testing::ProgramResult result =
      Cli({"export-graphics", "--out", work.File("graphics"), copy.File("LEVEL01.CK1")}, work.Path());
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.err.find(
                "Couldn't read EGALATCH.CK1: it is missing or cannot be read, so its images are blank."),
            std::string::npos)
      << result.err;
  // Only files that could not be read may be named, so the one that was copied must not appear.
  EXPECT_EQ(result.err.find("EGASPRIT"), std::string::npos) << "the sprite file was there";
}

TEST_F(ExportOnTheGame, SaveTilesetWritesThirteenTilesToARow) {
  testing::ProgramResult result = Cli({"save-tileset", Level(1), work.File("tiles.png")}, work.Path());
  ASSERT_EQ(result.status, 0) << result.err;
  // The summary names the folder of the picture, not the picture itself.
  EXPECT_EQ(result.out, "1 files written to " + work.Path() + "\n");
  EXPECT_EQ(PngSize(work.File("tiles.png")), std::make_pair(int64_t{208}, int64_t{752}));
  EXPECT_EQ(testing::PngProblem(work.File("tiles.png")), "");
}

// The system's words for why no file can be created in folder ("Permission denied").
std::string CreationRefusal(const std::string& folder) {
  // Tries it with a probe file; O_EXCL makes the call fail on an existing file instead of opening
  // it. If creation works, the probe is removed again and the result is empty. Asking the system
  // avoids fixed words, since a read-only folder and /proc/1 may be refused for different reasons.
  const int fd = open((folder + "/probe").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd >= 0) {
    close(fd);
    unlink((folder + "/probe").c_str());
    return "";
  }
  return std::strerror(errno);
}

// Counts line ends, so text after the last newline does not count as a line.
size_t Lines(const std::string& text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST_F(ExportOnTheGame, AFolderThatCannotBeWrittenEndsWithStatusOneNamingTheFirstFileAndTheReasonOnce) {
  std::string locked = work.File("locked");
  fs::create_directory(locked);
  chmod(locked.c_str(), 0555);
  // access answers for the user running the test, so a result of 0 here means that taking the
  // write bits away did not help.
  if (access(locked.c_str(), W_OK) == 0) {
    // Root writes into read-only folders; nobody can create files in a process folder of /proc.
    chmod(locked.c_str(), 0755);
    locked = "/proc/1";
    if (access("/proc/1", F_OK) != 0) GTEST_SKIP() << "no folder that this user cannot write";
  }
  // Asked only now, when it is settled which folder the cases will use.
  const std::string reason = CreationRefusal(locked);
  struct Case {
    std::vector<std::string> arguments;
    std::string said;
  };
  // One line each: the first file with the system's reason, not one line for every file.
  const std::string stopped = ": " + reason + " (the export stopped there)\n";
  const Case cases[] = {
      {{"export-level", Level(2), "--out", locked},
       "Couldn't write " + locked + "/LEVEL02.CK1 Plane 1.png" + stopped},
      {{"export-level", Level(1), "--all", "--combined", "--out", locked},
       "Couldn't write " + locked + "/LEVEL01.CK1.png" + stopped},
      {{"export-graphics", Level(1), "--out", locked}, "Couldn't write " + locked + "/FONT.PNG" + stopped},
      {{"save-tileset", Level(1), locked + "/tiles.png"},
       "Couldn't write " + locked + "/tiles.png" + stopped},
      {{"export-level", Level(1), "--out", locked + "/inner"},
       "Couldn't create the folder " + locked + "/inner\n"},
  };
  for (const Case& c : cases) {
    testing::ProgramResult result = Cli(c.arguments, work.Path());
    EXPECT_EQ(result.status, 1) << c.arguments[0];
    // Compares the whole of standard error, so a second message or a repeated reason fails the
    // case.
    EXPECT_EQ(result.err, c.said) << c.arguments[0];
    EXPECT_LE(Lines(result.out), 1u) << result.out;
  }
  // Gives the test's own folder its write permission back, then checks that the refused exports
  // left nothing in it. /proc/1 does not belong to the test and is left alone.
  if (locked != "/proc/1") {
    chmod(locked.c_str(), 0755);
    EXPECT_TRUE(fs::is_empty(locked));
  }
}

TEST(ExportCommands, ExportGraphicsWritesTheDave2PicsArchivePixelForPixel) {
  testing::TempDir game, work;
  // The game files and the expected pictures are both made from this one archive, so the test
  // needs no real game.
  const testing::TPicsArchive archive = testing::Dave2Archive();
  testing::WriteDave2Game(game.Path(), archive);
  testing::ProgramResult result =
      Cli({"export-graphics", game.File("LEVEL01.DD2"), "--out", work.File("graphics")}, game.Path());
  EXPECT_EQ(result.status, 0) << result.err;
  std::vector<testing::TExpectedPicture> expected = testing::ExpectedExports(archive);
  EXPECT_EQ(Files(work.File("graphics")), testing::SortedFileNames(expected));
  EXPECT_EQ(testing::CompareExports(work.File("graphics"), expected, 16), "");
}

TEST(ExportCommands, UsageErrorsEndWithStatusTwo) {
  testing::TempDir work;
  // This text is no level, and loading it would end with status 1. Status 2 therefore shows that
  // the arguments are rejected before the level is loaded.
  work.Write("LEVEL01.CK1", std::string("never read"));
  const std::string level = work.File("LEVEL01.CK1");
  const std::vector<std::vector<std::string>> wrong{
      {"export-graphics", level},              // no --out
      {"export-graphics", level, "--out"},     // --out without its folder
      {"export-level", level, "--out", ""},    // an empty folder name
      {"export-level"},                        // no level
      {"export-level", level, "extra"},        // one argument too many
      {"export-level", level, "--zoom", "2"},  // an option of render
      {"export-level", level, "--borders"},    // no such option
      {"save-tileset", level},                 // no picture named
      {"save-tileset", level, "a.png", "b.png"},
      {"save-tileset", level, "a.png", "--combined"},
      {"export-graphics", level, "--out", "x", "--answer", "always"},
      {"export-level", level, "--scale", "0"},  // scales run from 1 to 8
      {"export-level", level, "--scale", "9"},
      {"export-level", level, "--scale", "2x"},
      {"export-graphics", level, "--out", "x", "--scale", "2"},  // pictures of levels only
      {"export-level", level, "--layers", "tiles,sprites"},      // the combined picture only
      {"export-level", level, "--combined", "--layers", "tiles,sprite"},
      {"export-level", level, "--combined", "--layers", ""},
      {"export-level", level, "--combined", "--layers", "highlight=x"},
      {"export-level", level, "--names", "Plain"},
      {"export-graphics", level, "--out", "x", "--names"},
      {"save-tileset", level, "a.png", "--names", "plain"},  // a name of its own
      {"info", level, "--names", "plain"},
  };
  for (const std::vector<std::string>& arguments : wrong) {
    testing::ProgramResult result = Cli(arguments, work.Path());
    std::string line;
    for (const std::string& a : arguments) line += a + " ";
    EXPECT_EQ(result.status, 2) << line;
    EXPECT_NE(result.err.find("Usage:"), std::string::npos) << line;
  }
  // Several of the calls name x as their folder, and it would appear in the working directory if
  // one of them got as far as creating it.
  EXPECT_FALSE(fs::exists(work.File("x"))) << "nothing is created on wrong usage";
  EXPECT_FALSE(fs::exists(work.File("log.txt")));
}

// A level copied away from its game: it loads, but there are no graphics files beside it.
TEST(ExportCommands, ALevelWithoutItsGraphicsHasNothingToSaveOrExportAndSaysSo) {
  testing::TempDir work;
  work.Write("LEVEL01.CK1", testing::TLevelFixture().PlainBytes());
  const std::string level = work.File("LEVEL01.CK1");
  // Makes sure that the failures below come from the missing graphics and not from the level.
  ASSERT_EQ(Cli({"info", level}, work.Path()).status, 0) << "the level itself loads";
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  };
  const Case cases[] = {
      {{"save-tileset", level, work.File("tiles.png")}, "There are no tiles to save."},
      {{"export-graphics", level, "--out", work.File("graphics")},
       "There are no graphics of this game to export."},
  };
  for (const Case& c : cases) {
    testing::ProgramResult result = Cli(c.arguments, work.Path());
    EXPECT_EQ(result.status, 1) << c.arguments[0];
    EXPECT_NE(result.err.find(c.message), std::string::npos) << c.arguments[0] << ": " << result.err;
    EXPECT_EQ(result.out, "") << c.arguments[0] << ": no summary";
  }
  EXPECT_FALSE(fs::exists(work.File("tiles.png")));
  // is_empty throws for a path that does not exist, so this also needs the folder to be there: it
  // is created even though nothing could be exported into it.
  EXPECT_TRUE(fs::is_empty(work.File("graphics")));
}

// The message names the reason on its second line, for every subcommand that loads a level.
TEST(ExportCommands, ALevelThatCannotBeLoadedEndsWithStatusOneAndTheReason) {
  testing::TempDir work;
  std::vector<uint8_t> noise(3000);
  // The bytes look random but are the same on every run. The product is formed before the shift,
  // so the first byte is 0 and the second is 2654435761 >> 13 = 324027, cut to its low eight bits,
  // 187.
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 2654435761u >> 13);
  work.Write("EMPTY.CK1", std::vector<uint8_t>());
  work.Write("SHORT.CK1", std::vector<uint8_t>(10, 0xFF));
  work.Write("NOISE.CK1", noise);
  work.Write("passwd",
             std::string("root:x:0:0:root:/root:/bin/bash\nbin:x:2:2:bin:/bin:/usr/sbin/nologin\n"));
  fs::create_directory(work.File("FOLDER.CK1"));
  // MISSING.CK1 is never written. The empty file and the ten-byte one share a reason, while the
  // noise and the text file are long enough to be examined and are refused for what they contain.
  const std::pair<const char*, const char*> cases[] = {
      {"MISSING.CK1", "no such file"},          {"FOLDER.CK1", "a folder, not a file"},
      {"EMPTY.CK1", "too short to be a level"}, {"SHORT.CK1", "too short to be a level"},
      {"NOISE.CK1", "not a level file"},        {"passwd", "not a level file"},
  };
  for (auto [name, reason] : cases) {
    const std::string level = work.File(name);
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"info", level},
                                               {"export-level", level, "--out", work.File("out")},
                                               {"export-graphics", level, "--out", work.File("out")},
                                               {"save-tileset", level, work.File("t.png")},
                                               {"render", level, work.File("t.png")}}) {
      testing::ProgramResult result = Cli(arguments, work.Path());
      EXPECT_EQ(result.status, 1) << arguments[0] << " " << name;
      EXPECT_NE(result.err.find("Couldn't load that level!\n" + level + ": " + reason + "\n"),
                std::string::npos)
          << arguments[0] << " " << name << ": " << result.err;
      // The first and the last occurrence are at the same place only when the message appears
      // once; the check above has already shown that it appears at all.
      EXPECT_EQ(result.err.find("Couldn't load that level!"), result.err.rfind("Couldn't load that level!"))
          << arguments[0] << " " << name << ": said once";
    }
  }
  EXPECT_FALSE(fs::exists(work.File("t.png")));
  // As the folder must exist for this call, it also shows that a failed load can leave an empty
  // output folder behind, but no pictures.
  EXPECT_TRUE(fs::is_empty(work.File("out")));
}

}  // namespace
}  // namespace zentrova
