/*
 * Checks how files stored inside DOS executables are recognized and cut out as streams. A test
 * writes executables into a temporary folder, turns INI text into a parser and calls the loader
 * for the whole folder, or one of the two functions that work on a single stream. Recognition goes
 * by size: a key in the section named after the game's extension, either load image size plus _I
 * or plain file size, names a kind section with names, sizes and positions. The results are
 * compared as stream contents and mostly as exact log lines, so a log capture has to exist before
 * the load it observes.
 */
#include "app/embedded_files.hpp"

#include <gtest/gtest.h>

#include "support/log_capture.hpp"
#include "support/packed_exe.hpp"
#include "support/temp_dir.hpp"
#include "support/vorticons_game_builder.hpp"
#include "tiles/tile_attributes.hpp"

namespace zentrova {
namespace {

using testing::BuildPlainExe;

// Image byte i is (i * 7) mod 256, so every range shows where it came from.
std::vector<uint8_t> Pattern(size_t size) {
  std::vector<uint8_t> bytes(size);
  // 7 is odd, so the values run through all 256 bytes before they repeat: a range shifted by less
  // than 256 bytes never matches. Byte 37 is 259 mod 256 = 3, and byte 1512 is 10584 mod 256 = 88.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  return bytes;
}

std::vector<uint8_t> Slice(const std::vector<uint8_t>& bytes, size_t from, size_t count) {
  // There is no bounds check: the caller must keep from + count within the size of the vector.
  return std::vector<uint8_t>(bytes.begin() + from, bytes.begin() + from + count);
}

std::vector<uint8_t> Contents(const StreamPtr& stream) {
  std::vector<uint8_t> bytes(static_cast<size_t>(stream->Size()));
  // Rewinds first, so the result does not depend on where an earlier reader left the shared
  // stream.
  stream->Seek(0);
  stream->ReadBytes(bytes.data(), static_cast<int64_t>(bytes.size()));
  return bytes;
}

TIniParser Config(const testing::TempDir& dir, const std::string& text) {
  // The configuration lands in the game folder itself, next to the executables. A second call with
  // the same folder replaces the text, which is how the table-driven test below gives each case
  // its own keys.
  dir.Write("Zentrova.ini", text);
  TIniParser config;
  config.LoadIniFile(dir.File("Zentrova.ini"), true);
  return config;
}

std::shared_ptr<TMemoryStream> BytesStream(std::vector<uint8_t> bytes) {
  // The vector is taken by value and moved into a shared one, so the stream has bytes of its own
  // and the caller's vector remains usable for the comparison.
  return std::make_shared<TMemoryStream>(std::make_shared<std::vector<uint8_t>>(std::move(bytes)));
}

TEST(EmbeddedFiles, ImageKeyWithKindOffset) {
  testing::TempDir game;
  std::vector<uint8_t> image = Pattern(2000);
  game.Write("GAME.EXE", BuildPlainExe(image));
  // Section and file name are in lower case and the values are padded with blanks, yet the load
  // asks for .CK1 and the map is keyed by EGAHEAD.CK1: letter case and surrounding blanks must not
  // matter.
  TIniParser config =
      Config(game,
             "[.ck1]\n2000_I = Data , 512\n"
             "[data]\nfiles = 1\nfile0.name =  egahead.ck1 \nfile0.size = 16\nfile0.pos = 1000\n");
  testing::LogCapture log;
  EmbeddedFileMap files = LoadEmbeddedFiles(config, game.Path() + "/", ".CK1");
  ASSERT_EQ(files.count("EGAHEAD.CK1"), 1u);
  // The number after the kind is added to the file's own position: 512 + 1000 = 1512 within the
  // load image, header not counted.
  EXPECT_EQ(Contents(files["EGAHEAD.CK1"]), Slice(image, 1512, 16));
  EXPECT_EQ(log.Lines(),
            (std::vector<std::string>{"", "Loading files embedded in executables.", "Checking GAME.EXE",
                                      " Recognized as Data", "  Extracted EGAHEAD.CK1"}));

  // Protected: a reader closing it leaves the bytes for the next one.
  StreamPtr stream = files["EGAHEAD.CK1"];
  // Moved away from 0, so that the position 0 after closing can come from Close alone.
  stream->Seek(5);
  stream->Close();
  EXPECT_EQ(stream->Pos(), 0);
  EXPECT_EQ(Contents(stream), Slice(image, 1512, 16));
}

// The key with _I is looked up first. If it yields at least one file the whole-file key is not
// used, otherwise the file as it lies on disk gets its turn. The two kinds list different names,
// so the name found tells which way was taken.
TEST(EmbeddedFiles, WholeFileIsTriedOnlyWhenTheImageGivesNothing) {
  testing::TempDir game;
  std::vector<uint8_t> exe = BuildPlainExe(Pattern(1000));  // 32-byte header + 1000
  game.Write("A.EXE", exe);
  std::string kinds =
      "[whole]\nfiles = 1\nfile0.name = A.BIN\nfile0.size = 4\nfile0.pos = 0\n"
      "[image]\nfiles = 1\nfile0.name = B.BIN\nfile0.size = 4\nfile0.pos = 0\n";
  // In the third case the image key names a kind that has no section. That counts as finding
  // nothing, so 1032 still applies. 999 fits neither size and leaves the map empty.
  struct {
    const char* name;
    std::string keys;
    std::vector<std::string> found;
  } cases[] = {
      {"whole file only", "1032 = whole\n", {"A.BIN"}},
      {"both: the image wins", "1032 = whole\n1000_I = image\n", {"B.BIN"}},
      {"image kind lists nothing", "1032 = whole\n1000_I = nothing\n", {"A.BIN"}},
      {"neither", "999 = whole\n", {}},
  };
  for (const auto& c : cases) {
    TIniParser config = Config(game, "[.CK1]\n" + c.keys + kinds);
    testing::LogCapture log;
    EmbeddedFileMap files = LoadEmbeddedFiles(config, game.Path() + "/", ".CK1");
    std::vector<std::string> names;
    // No case expects more than one name, so the order in which the map is walked plays no part.
    for (const auto& [name, stream] : files) names.push_back(name);
    EXPECT_EQ(names, c.found) << c.name;
    if (files.count("A.BIN")) {
      EXPECT_EQ(Contents(files["A.BIN"]), Slice(exe, 0, 4)) << "positions from the file start";
    }
    if (files.count("B.BIN")) {
      // Both kinds say position 0, but an image position is counted from behind the 32 header
      // bytes, so the same number means byte 32 of the file.
      EXPECT_EQ(Contents(files["B.BIN"]), Slice(exe, 32, 4)) << "positions from the image start";
    }
  }
}

// A size without a key is not an error, but the log has to name the keys that were tried, so that
// an unknown executable can be added to the configuration. The 50 bytes of x have no load image,
// hence the message for them names one key instead of two.
TEST(EmbeddedFiles, AnExecutableNoKeyDescribesIsLoggedWithTheKeysItWouldNeed) {
  struct {
    const char* name;
    std::vector<uint8_t> file;
    std::string keys;
    std::vector<std::string> lines;  // after "Checking A.EXE"
  } cases[] = {
      {"an executable",
       BuildPlainExe(Pattern(1000)),
       "",
       {" Not recognized: [.CK1] has no key 1000_I (the size of its load image) or 1032 (of the whole "
        "file)"}},
      {"no executable: no load image",
       std::vector<uint8_t>(50, 'x'),
       "",
       {" Not recognized: [.CK1] has no key 50 (the size of the whole file)"}},
      {"a key of another game",
       BuildPlainExe(Pattern(1000)),
       "[.CK2]\n1000_I = whole\n",
       {" Not recognized: [.CK1] has no key 1000_I (the size of its load image) or 1032 (of the whole "
        "file)"}},
      {"known by its image, listing nothing",
       BuildPlainExe(Pattern(1000)),
       "[.CK1]\n1000_I = empty\n",
       {" Recognized as empty"}},
      {"known by the whole file",
       BuildPlainExe(Pattern(1000)),
       "[.CK1]\n1032 = whole\n",
       {" Recognized as whole", "  Extracted A.BIN"}},
  };
  for (const auto& c : cases) {
    // A new folder for each case keeps the executable of the case before out of the log.
    testing::TempDir game;
    game.Write("A.EXE", c.file);
    // The kind section is present in every case, but it takes effect only where a key names it. It
    // gives no position, and A.BIN is still extracted.
    TIniParser config = Config(game, c.keys + "[whole]\nfiles = 1\nfile0.name = A.BIN\nfile0.size = 4\n");
    testing::LogCapture log;
    LoadEmbeddedFiles(config, game.Path() + "/", ".CK1");
    std::vector<std::string> expected{"", "Loading files embedded in executables.", "Checking A.EXE"};
    expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    EXPECT_EQ(log.Lines(), expected) << c.name;
  }
}

// Names that differ in case are one entry in the map, and the executable checked last fills it.
// The fill bytes AA, BB and CC show which one did. C.TXT has the image size of the first key, so
// it would be recognized if its extension let it through.
TEST(EmbeddedFiles, LaterExecutableWinsAName) {
  testing::TempDir game;
  game.Write("A.EXE", BuildPlainExe(std::vector<uint8_t>(100, 0xAA)));
  game.Write("b.exe", BuildPlainExe(std::vector<uint8_t>(200, 0xBB)));  // the extension in any case
  game.Write("C.TXT", BuildPlainExe(std::vector<uint8_t>(100, 0xCC)));  // not an executable by name
  TIniParser config = Config(game,
                             "[.CK1]\n100_I = first\n200_I = second\n"
                             "[first]\nfiles = 1\nfile0.name = EGAHEAD.CK1\nfile0.size = 2\n"
                             "[second]\nfiles = 1\nfile0.name = egahead.ck1\nfile0.size = 2\n");
  testing::LogCapture log;
  EmbeddedFileMap files = LoadEmbeddedFiles(config, game.Path() + "/", ".CK1");
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(Contents(files["EGAHEAD.CK1"]), (std::vector<uint8_t>{0xBB, 0xBB}));
  EXPECT_FALSE(log.Contains("Checking C.TXT"));
}

TEST(EmbeddedFiles, GameWithoutExecutablesLogsOnlyTheHeading) {
  testing::TempDir game;
  game.Write("LEVEL01.CK1", std::vector<uint8_t>(10, 0));
  // A folder whose name ends in .EXE must not be opened as an executable, nor get a Checking line.
  std::filesystem::create_directory(game.File("TOOLS.EXE"));
  TIniParser config;
  testing::LogCapture log;
  EXPECT_TRUE(LoadEmbeddedFiles(config, game.Path() + "/", ".CK1").empty());
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"", "Loading files embedded in executables."}));
}

TEST(EmbeddedFiles, ListedRangesThatDoNotFitAreSkippedWithAWarning) {
  testing::TempDir game;
  std::vector<uint8_t> image = Pattern(100);
  // The bounds are checked after adding the key's offset of 10: start 92 with size 8 ends exactly
  // at 100 and fits, size 9 ends at 101, and position -12 gives start -2. The huge file count and
  // the jump to index 2000000 show that gaps in the numbering do not end the list.
  TIniParser config =
      Config(game,
             "[.CK1]\n100_I = k, 10\n"
             "[k]\nfiles = 2147483647\n"
             "file0.name = GOOD.BIN\nfile0.size = 8\nfile0.pos = 82\n"    // 92..100: the last bytes
             "file1.name = LONG.BIN\nfile1.size = 9\nfile1.pos = 82\n"    // one byte too many
             "file2.name = EARLY.BIN\nfile2.size = 4\nfile2.pos = -12\n"  // before the start
             "file3.name = EMPTY.BIN\nfile3.size = 0\nfile3.pos = 0\n"    // skipped silently
             "file05.name = ZERO.BIN\nfile05.size = 1\n"                  // not an index key
             "file2000000.name = FAR.BIN\nfile2000000.size = 1\nfile2000000.pos = 1\n");
  testing::LogCapture log;
  EmbeddedFileMap files;
  // Called directly with the bytes and the suffix of the image keys, so no executable header is
  // needed and the log has no Checking line. The result counts the files extracted, not those
  // listed.
  EXPECT_EQ(ExtractEmbeddedFiles(config, ".CK1", BytesStream(image), "_I", files), 2);
  EXPECT_EQ(Contents(files["GOOD.BIN"]), Slice(image, 92, 8));
  EXPECT_EQ(Contents(files["FAR.BIN"]), Slice(image, 11, 1));
  EXPECT_EQ(files.size(), 2u);
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                             " Recognized as k",
                             "  Extracted GOOD.BIN",
                             "WARNING: Skipped LONG.BIN: bytes 92 to 101 lie outside the 100 bytes there are",
                             "WARNING: Skipped EARLY.BIN: bytes -2 to 2 lie outside the 100 bytes there are",
                             "  Extracted FAR.BIN",
                         }));
}

TEST(EmbeddedFiles, PackedExecutablesAreUnpackedFirst) {
  testing::TPackedStreamWriter w;
  for (char c : std::string("TILEINFO")) w.Literal(static_cast<uint8_t>(c));
  // Eight literals plus 200 bytes copied from 8 back give 208, which is TILEINFO 26 times. The key
  // 208_I is therefore the size after unpacking.
  w.LongMatch(200, 8);  // the image is 208 bytes
  w.End();
  testing::TPackedStreamWriter early;
  early.Literal('A');
  // One byte has been written when this asks for data 5 back, so the source would lie before the
  // first byte.
  early.ShortMatch(2, 5);  // before the start: damaged
  early.End();
  std::vector<uint8_t> good = BuildPackedExe(testing::PackedExeSpec(w.Bytes(), {0, 1, 0}));
  std::vector<uint8_t> bad = BuildPackedExe(testing::PackedExeSpec(early.Bytes(), {0, 1, 0}));
  std::vector<uint8_t> cut(good.begin(), good.end() - 2);  // the relocation end mark is gone
  testing::TempDir game;
  game.Write("BAD.EXE", bad);
  game.Write("CUT.EXE", cut);
  game.Write("GOOD.EXE", good);
  // The damaged file can be known only by its size on disk, which depends on the builder and is
  // therefore put in at run time. The intact one is known by its unpacked size.
  TIniParser config = Config(game, "[.CK1]\n208_I = unpacked\n" + std::to_string(bad.size()) + " = packed\n" +
                                       "[unpacked]\nfiles = 1\nfile0.name = A.BIN\nfile0.size = 8\n"
                                       "[packed]\nfiles = 1\nfile0.name = B.BIN\nfile0.size = 2\n");
  testing::LogCapture log;
  EmbeddedFileMap files = LoadEmbeddedFiles(config, game.Path() + "/", ".CK1");
  ASSERT_EQ(files.count("A.BIN"), 1u);
  EXPECT_EQ(Contents(files["A.BIN"]), (std::vector<uint8_t>{'T', 'I', 'L', 'E', 'I', 'N', 'F', 'O'}));
  ASSERT_EQ(files.count("B.BIN"), 1u) << "a damaged one is read as it is";
  // The signature at the start of the file shows that the packed bytes themselves were read after
  // unpacking had failed.
  EXPECT_EQ(Contents(files["B.BIN"]), (std::vector<uint8_t>{'M', 'Z'}));
  EXPECT_TRUE(log.Contains("WARNING: Could not unpack BAD.EXE: back-reference before the start of the data"))
      << log.Text();
  EXPECT_TRUE(log.Contains("WARNING: Could not unpack CUT.EXE: relocation table ends early")) << log.Text();
}

// The load image is what follows the header. Null is the answer for a header that claims more than
// the file holds, an image of no bytes, a missing signature and a file too short for a header.
TEST(EmbeddedFiles, ExeImage) {
  std::vector<uint8_t> exe = BuildPlainExe(Pattern(300));
  auto image = ExtractExeImage(BytesStream(exe));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(Contents(image), Pattern(300));

  std::vector<uint8_t> claimsMore = exe;
  // Offset 4 of the header holds the number of 512-byte pages. Five pages need more than 2048
  // bytes, while this file has 332.
  claimsMore[4] = 5;  // five pages in a file of one
  std::vector<uint8_t> empty = BuildPlainExe({});
  for (const auto& bytes :
       {claimsMore, empty, std::vector<uint8_t>(300, 'x'), std::vector<uint8_t>{'M', 'Z', 1}}) {
    // The size identifies the case in a failure message: 332, 32, 300 and 3 bytes.
    EXPECT_EQ(ExtractExeImage(BytesStream(bytes)), nullptr) << bytes.size();
  }
}

TEST(EmbeddedFiles, TileInfoFromTheRealKeen1Executable) {
  std::string dir = testing::GameDataDir();
  if (dir.empty()) GTEST_SKIP() << "shareware game data not found";
  TIniParser config;
  config.LoadIniFile(std::string(ZENTROVA_SOURCE_DIR) + "/Zentrova.ini", true);
  testing::LogCapture log;
  EmbeddedFileMap files = LoadEmbeddedFiles(config, dir + "/", ".CK1");
  EXPECT_TRUE(log.Contains("Checking KEEN1.EXE"));
  EXPECT_TRUE(log.Contains("  Extracted TILEINFO.CK1"));
  ASSERT_EQ(files.count("TILEINFO.CK1"), 1u);
  // Six tables of one 16-bit word per tile: 611 * 12 = 7332 bytes.
  EXPECT_EQ(files["TILEINFO.CK1"]->Size(), 611 * 12);
  auto tiles = TVorticonTileAttributes::ReadAttributes(files["TILEINFO.CK1"], 611);
  ASSERT_NE(tiles, nullptr);
  // Animation groups of 1, 2 or 4 tiles cover the 611 tiles exactly, or this would throw.
  EXPECT_EQ(tiles->GenerateAnims(), 0);
  EXPECT_EQ(tiles->numframes[0], 1);
  EXPECT_EQ(tiles->numframes[83], 4);
  EXPECT_EQ(tiles->numframes[167], 2);
  // In a group of four as in a group of two, argument 2 leads to the tile after the one given: 83
  // to 84 and 167 to 168.
  EXPECT_EQ(tiles->GetAnim(83, 2), 84);
  EXPECT_EQ(tiles->GetAnim(167, 2), 168);
  EXPECT_EQ(tiles->GetBehavior(159), 17);
  // Behaviours are signed, so this one must come out as -1 and not as 65535.
  EXPECT_EQ(tiles->GetBehavior(278), -1);
  EXPECT_EQ(tiles->BlocksDown(34), 1);
  EXPECT_EQ(tiles->BlocksDown(394), 3);
  EXPECT_EQ(tiles->BlocksRight(35), 0);
}

// Executables of the sizes of the registered Keen 2 and Keen 3 (version 1.31), with a table at the
// place the shipped configuration names.
TEST(EmbeddedFiles, TheShippedConfigurationKnowsKeen2AndKeen3) {
  TIniParser config;
  config.LoadIniFile(std::string(ZENTROVA_SOURCE_DIR) + "/Zentrova.ini", true);
  for (const testing::TVorticonsGame& game : {testing::Keen2Game(), testing::Keen3Game()}) {
    // Characters from index 3 on: .CK2 gives 2, from which the section and file names expected
    // below are put together.
    std::string digit = game.ext.substr(3);
    testing::TempDir dir;
    // The same table is built into the executable and expected back, so a wrong position in the
    // shipped configuration shows up as different bytes.
    std::vector<uint8_t> table = testing::FixtureTileInfo(game.tileInfoRecords);
    dir.Write(game.exeName, testing::BuildGameExe(game, table));
    testing::LogCapture log;
    EmbeddedFileMap files = LoadEmbeddedFiles(config, dir.Path() + "/", game.ext);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                               "", "Loading files embedded in executables.", "Checking " + game.exeName,
                               " Recognized as KEEN" + digit + "_131", "  Extracted TILEINFO.CK" + digit}));
    ASSERT_EQ(files.count("TILEINFO" + game.ext), 1u) << game.ext;
    EXPECT_EQ(Contents(files["TILEINFO" + game.ext]), table) << game.ext;
    EXPECT_EQ(config.GetString("KEEN" + digit + "_131", "version", ""), "1.31") << "what patch scripts name";
  }
}

}  // namespace
}  // namespace zentrova
