// A mod's patch script beside the game's own executable: the file it patches in at the place of an
// embedded file stands for that file.
#include "app/mod_patches.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/embedded_files.hpp"
#include "app/game_files.hpp"
#include "support/log_capture.hpp"
#include "support/packed_exe.hpp"
#include "support/temp_dir.hpp"

namespace zentrova {
namespace {

using Bytes = std::vector<uint8_t>;

// The size of the image without its header. The key 4000_I in the configuration must match it, or
// the executable is not recognised.
constexpr int64_t IMAGE = 4000;
constexpr int64_t TABLE_POS = 0x700;  // 1792
constexpr int64_t TABLE_SIZE = 48;

// Each table is one repeated byte, so the contents alone tell which file was used. The parentheses
// matter: braces would make a vector of two bytes.
const Bytes OWN_TABLE(TABLE_SIZE, 0x11);
const Bytes MOD_TABLE(TABLE_SIZE, 0x5A);

// The image is zero but for the table at 0x700 to 0x72F. With the 32-byte header the file has 4032
// bytes, the key KIND_BY_FILE uses.
Bytes GameExe() {
  Bytes image(IMAGE, 0);
  std::copy(OWN_TABLE.begin(), OWN_TABLE.end(), image.begin() + TABLE_POS);
  return testing::BuildPlainExe(image);
}

// Goes back to the start first, so the result does not depend on where an earlier reader left the
// stream.
Bytes Contents(const StreamPtr& stream) {
  Bytes bytes(static_cast<size_t>(stream->Size()));
  stream->Seek(0);
  stream->ReadBytes(bytes.data(), static_cast<int64_t>(bytes.size()));
  return bytes;
}

// The parser reads from a file, so the text passes through a temporary folder that is needed only
// during this call.
TIniParser Config(const std::string& text) {
  testing::TempDir dir;
  dir.Write("Zentrova.ini", text);
  TIniParser config;
  config.LoadIniFile(dir.File("Zentrova.ini"), true);
  return config;
}

// Ends inside the [GAME] section, so KIND_FILES must be appended directly after it. The two are
// apart so that one case can leave out the version.
const std::string KIND_BY_IMAGE = "[.CK3]\n4000_I = GAME\n[GAME]\nversion = 1.31\n";
const std::string KIND_FILES = "files = 1\nfile0.name = TILEINFO.CK3\nfile0.size = 48\nfile0.pos = 1792\n";
// The same table by its place in the whole file, after the 32-byte header.
const std::string KIND_BY_FILE =
    "[.CK3]\n4032 = GAME\n[GAME]\nversion = 1.31\n"
    "files = 1\nfile0.name = TILEINFO.CK3\nfile0.size = 48\nfile0.pos = 1824\n";

// A file to put in the game folder; the name may hold a subfolder, as in DIR.PAT/x.
struct TFile {
  std::string name;
  Bytes bytes;
};

Bytes Text(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

// These are 55 bytes, which gives the 4055 in the case where 4000 spaces are added.
const std::string SCRIPT = "%ext ck3\n%version 1.31\n%patchfile 0x700 tiles.tli\n%end\n";

// One game folder and what loading it must give. The configuration comes last with a default, so
// that only the cases that need another one name it.
struct Case {
  const char* name;
  std::vector<TFile> files;
  Bytes expected;
  std::vector<std::string> lines;  // what is logged after " Recognized as GAME"
  std::string config = KIND_BY_IMAGE + KIND_FILES;
};

// Logged in every case: the game's own table is extracted first, and a replacement is reported
// after it.
const std::string EXTRACTED = "  Extracted TILEINFO.CK3";

TEST(ModPatches, APatchedFileAtTheTablesPlaceStandsForIt) {
  // 148 bytes, of which only the first 48 may end up in the table; an 0xEE in the result would
  // show that the size was not kept.
  const Bytes longer = [] {
    Bytes bytes = MOD_TABLE;
    bytes.insert(bytes.end(), 100, 0xEE);  // the game would patch on past the table
    return bytes;
  }();
  const Case cases[] = {
      {"match",
       {{"MOD.PAT", Text(SCRIPT)}, {"tiles.tli", MOD_TABLE}},
       MOD_TABLE,
       {EXTRACTED, "  Replaced TILEINFO.CK3 with tiles.tli, patched in by MOD.PAT"}},
      {"names in other cases, a version in the middle, the position in decimal",
       {{"mod.pat",
         Text("%EXT CK3\n%version 1.0\n%patchfile 1\ntiles.tli\n%version 1.31\n%patchfile 1792 tiles.tli\n")},
        {"TILES.TLI", MOD_TABLE}},
       MOD_TABLE,
       {EXTRACTED, "  Replaced TILEINFO.CK3 with TILES.TLI, patched in by mod.pat"}},
      {"a longer file: the table is its first bytes",
       {{"MOD.PAT", Text(SCRIPT)}, {"tiles.tli", longer}},
       MOD_TABLE,
       {EXTRACTED, "  Replaced TILEINFO.CK3 with tiles.tli, patched in by MOD.PAT"}},
      {"the later of two scripts wins",
       {{"A.PAT", Text(SCRIPT)},
        {"B.PAT", Text("%ext ck3 %version 1.31 %patchfile $700 b.tli")},
        {"tiles.tli", OWN_TABLE},
        {"b.tli", MOD_TABLE}},
       MOD_TABLE,
       {EXTRACTED, "  Replaced TILEINFO.CK3 with tiles.tli, patched in by A.PAT",
        "  Replaced TILEINFO.CK3 with b.tli, patched in by B.PAT"}},
      {"another version",
       {{"MOD.PAT", Text("%ext ck3\n%version 1.0\n%patchfile 0x700 tiles.tli\n")}, {"tiles.tli", MOD_TABLE}},
       OWN_TABLE,
       {"  Patch script MOD.PAT is for version 1.0, not 1.31: not used", EXTRACTED}},
      {"no version",
       {{"MOD.PAT", Text("%ext ck3\n%patchfile 0x700 tiles.tli\n")}, {"tiles.tli", MOD_TABLE}},
       OWN_TABLE,
       {"  Patch script MOD.PAT is for no version (it has no %version), not 1.31: not used", EXTRACTED}},
      {"another game",
       {{"MOD.PAT", Text("%ext ck2\n%version 1.31\n%patchfile 0x700 tiles.tli\n")}, {"tiles.tli", MOD_TABLE}},
       OWN_TABLE,
       {"  Patch script MOD.PAT is for .CK2: not used", EXTRACTED}},
      {"no game",
       {{"MOD.PAT", Text("%version 1.31\n%patchfile 0x700 tiles.tli\n")}, {"tiles.tli", MOD_TABLE}},
       OWN_TABLE,
       {"  Patch script MOD.PAT is for no game (it has no %ext): not used", EXTRACTED}},
      {"another place",
       {{"MOD.PAT", Text("%ext ck3\n%version 1.31\n%patchfile 0x701 tiles.tli\n")}, {"tiles.tli", MOD_TABLE}},
       OWN_TABLE,
       {EXTRACTED}},
      {"a missing file",
       {{"MOD.PAT", Text(SCRIPT)}},
       OWN_TABLE,
       {EXTRACTED,
        "WARNING: MOD.PAT patches in tiles.tli, which is not in the game folder: not used for TILEINFO.CK3"}},
      {"a short file",
       {{"MOD.PAT", Text(SCRIPT)}, {"tiles.tli", Bytes(TABLE_SIZE - 1, 0x5A)}},
       OWN_TABLE,
       {EXTRACTED,
        "WARNING: MOD.PAT patches in tiles.tli, whose 47 bytes are fewer than the 48 of TILEINFO.CK3: not "
        "used"}},
      {"a file outside the game folder",
       {{"MOD.PAT", Text("%ext ck3\n%version 1.31\n%patchfile 0x700 ../tiles.tli\n")}},
       OWN_TABLE,
       {"WARNING: MOD.PAT line 3: %patchfile name \"../tiles.tli\" is not a file of the game folder",
        EXTRACTED}},
      {"a script larger than the executable",
       {{"MOD.PAT", Text(SCRIPT + std::string(IMAGE, ' '))}, {"tiles.tli", MOD_TABLE}},
       OWN_TABLE,
       {"WARNING: Skipped patch script MOD.PAT: its 4055 bytes are more than the 4000 of the executable it "
        "would "
        "patch",
        EXTRACTED}},
      {"a folder named like a script",
       {{"DIR.PAT/x", Text(SCRIPT)}, {"tiles.tli", MOD_TABLE}},
       OWN_TABLE,
       {EXTRACTED}},
      {"a kind without a version reads no scripts",
       {{"MOD.PAT", Text(SCRIPT)}, {"tiles.tli", MOD_TABLE}},
       OWN_TABLE,
       {EXTRACTED},
       "[.CK3]\n4000_I = GAME\n[GAME]\n" + KIND_FILES},
      {"a whole-file key: positions in the script still count from the image",
       {{"MOD.PAT", Text(SCRIPT)}, {"tiles.tli", MOD_TABLE}},
       MOD_TABLE,
       {EXTRACTED, "  Replaced TILEINFO.CK3 with tiles.tli, patched in by MOD.PAT"},
       KIND_BY_FILE},
  };
  for (const Case& c : cases) {
    testing::TempDir game;
    game.Write("KEEN3.EXE", GameExe());
    for (const TFile& file : c.files) {
      // Makes DIR.PAT a real folder for the case that needs one. For a plain name the parent is
      // the game folder, which is already there.
      std::filesystem::create_directories(std::filesystem::path(game.File(file.name)).parent_path());
      game.Write(file.name, file.bytes);
    }
    TIniParser config = Config(c.config);
    // Starts after the configuration is loaded and ends with the case, so it holds the lines of
    // this one load.
    testing::LogCapture log;
    EmbeddedFileMap files = LoadEmbeddedFiles(config, game.Path() + "/", ".CK3");
    // Must come before the lookup below: operator[] would add a null stream for a missing name,
    // and Contents would dereference it. A failure here ends the whole test, not just this case.
    ASSERT_EQ(files.count("TILEINFO.CK3"), 1u) << c.name;
    EXPECT_EQ(Contents(files["TILEINFO.CK3"]), c.expected) << c.name;
    // The full log is compared, line by line and in order, so an extra warning fails a case as
    // surely as a missing one.
    std::vector<std::string> expected{"", "Loading files embedded in executables.", "Checking KEEN3.EXE",
                                      " Recognized as GAME"};
    expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    EXPECT_EQ(log.Lines(), expected) << c.name;
  }
}

// The stream that stands for the table must outlive its readers, as the game's own embedded files
// do.
TEST(ModPatches, AReplacedFileIsProtectedLikeTheOthers) {
  testing::TempDir game;
  game.Write("KEEN3.EXE", GameExe());
  game.Write("MOD.PAT", SCRIPT);
  game.Write("tiles.tli", MOD_TABLE);
  TIniParser config = Config(KIND_BY_IMAGE + KIND_FILES);
  testing::LogCapture log;
  EmbeddedFileMap files = LoadEmbeddedFiles(config, game.Path() + "/", ".CK3");
  StreamPtr stream = files["TILEINFO.CK3"];
  // Leaves the position off the start, so that the next reader meets a stream both moved and
  // closed.
  stream->Seek(5);
  stream->Close();
  EXPECT_EQ(Contents(stream), MOD_TABLE) << "a reader closing it leaves the bytes for the next one";
}

// The game's folder holding its own TILEINFO beside a mod's: the file on disk is read, as always.
TEST(ModPatches, AnExplicitTileInfoInTheFolderStillWins) {
  testing::TempDir game;
  game.Write("KEEN3.EXE", GameExe());
  game.Write("MOD.PAT", SCRIPT);
  game.Write("tiles.tli", MOD_TABLE);
  // A third fill byte, so that the table on disk differs from the game's own and from the mod's.
  const Bytes explicitTable(TABLE_SIZE, 0x77);
  // Lower case on disk but opened below in upper case: the lookup has to find the name whatever
  // its case.
  game.Write("tileinfo.ck3", explicitTable);
  TViewerState state;
  state.Config = Config(KIND_BY_IMAGE + KIND_FILES);
  state.GameDir = game.Path() + "/";
  state.GameExt = ".CK3";
  testing::LogCapture log;
  state.EmbeddedFiles = LoadEmbeddedFiles(state.Config, state.GameDir, state.GameExt);
  // Shows that the mod's table really was loaded. Without this, reading the file on disk would
  // prove nothing about which of the two wins.
  EXPECT_TRUE(log.Contains("  Replaced TILEINFO.CK3 with tiles.tli, patched in by MOD.PAT"));
  StreamPtr stream = OpenGameFile(state, state.GameDir + "TILEINFO.CK3");
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(Contents(stream), explicitTable);

  // Nothing is loaded again after this: the same call now falls back to the table already held in
  // EmbeddedFiles.
  std::filesystem::remove(game.File("tileinfo.ck3"));
  stream = OpenGameFile(state, state.GameDir + "TILEINFO.CK3");
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(Contents(stream), MOD_TABLE) << "without it, the mod's";
}

}  // namespace
}  // namespace zentrova
