// zentrova-cli export-archive, run as a user runs it: on the shared chunked archive and on broken input.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>

#include "base/file_system.hpp"
#include "image/png.hpp"
#include "support/image_fixtures.hpp"
#include "support/png_check.hpp"
#include "support/run_program.hpp"
#include "support/temp_dir.hpp"

namespace zentrova {
namespace {

// Relative names in the arguments, such as "first" or "layout.gfx", are resolved by the program
// against workingDirectory, which is why the tests then look for them with work.File().
testing::ProgramResult Cli(const std::vector<std::string>& arguments, const std::string& workingDirectory) {
  return testing::RunProgram(ZENTROVA_CLI_PATH, arguments, workingDirectory);
}

// Reads byte for byte, with no translation of line ends, so it serves pictures as well as logs. A
// file that can't be opened gives an empty string, the same as an empty file.
std::string ReadText(const std::string& path) {
  testing::TempDir unused;
  std::vector<uint8_t> bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    // c must be an int: fgetc returns EOF outside the range of a byte, and a char would confuse a
    // 0xFF byte in a picture with the end of the file.
    for (int c; (c = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
  }
  return std::string(bytes.begin(), bytes.end());
}

TEST(ExportArchive, TheSharedArchiveIsDetectedAndTheSavedLayoutGivesTheSameFiles) {
  const std::string data = testing::ChunkedArchiveDir();
  if (data.empty()) GTEST_SKIP() << "the shared chunked archive (kdreams) is not present";
  testing::TempDir work;
  const std::vector<std::string> files{data + "/EGAHEAD.KDR", data + "/EGADICT.KDR", data + "/KDREAMS.EGA"};
  // Both exports go through here so that they differ in nothing but the extra options. The three
  // files come right after the command, in the order head, dictionary, graphics.
  auto run = [&](const std::vector<std::string>& extra) {
    std::vector<std::string> arguments{"export-archive"};
    arguments.insert(arguments.end(), files.begin(), files.end());
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return Cli(arguments, work.Path());
  };
  // Without --gfxinfo the program has to work out the layout by itself. The layout file is saved
  // beside "first", not in it, so it doesn't disturb the count of exported files below.
  testing::ProgramResult detected = run({"--out", "first", "--save-gfxinfo", "layout.gfx"});
  ASSERT_EQ(detected.status, 0) << detected.err;
  std::vector<std::string> names = ListDirectory(work.File("first"));
  // The listing includes log.txt, which the program leaves out of its own count, hence the one
  // less.
  EXPECT_EQ(detected.out, std::to_string(names.size() - 1) + " files written to first\n") << "log.txt aside";
  EXPECT_EQ(std::filesystem::file_size(work.File("layout.gfx")), 46u);
  const std::string log = ReadText(work.File("first/log.txt"));
  for (const char* line :
       {"Chunks total: 3016 (3017 entries in ?GAHEAD)", "Now using the following Tile values:",
        "Fonts appear to start at chunk 3 (1 font total)", "Reading Sprite info from chunk 2"}) {
    EXPECT_NE(log.find(line), std::string::npos) << line;
  }
  // The notice goes to the error stream although the run succeeds with status 0; the second run
  // below is recognised by its absence.
  EXPECT_NE(detected.err.find("The graphics info was missing or incorrect."), std::string::npos);
  // 288 x 1280 is 18 tiles across and 80 down at 16 pixels a side, 1440 tiles in all.
  EXPECT_EQ(testing::PngFileSize(work.File("first/TILE16.PNG")), std::make_pair(int64_t{288}, int64_t{1280}));
  EXPECT_EQ(testing::PngFileSize(work.File("first/TILE8.PNG")), std::make_pair(int64_t{8}, int64_t{320}));

  // Depends on the first run having written layout.gfx. It exports the same files again, this time
  // with the layout given.
  testing::ProgramResult given = run({"--out", "second", "--gfxinfo", "layout.gfx"});
  ASSERT_EQ(given.status, 0) << given.err;
  EXPECT_EQ(given.err.find("The graphics info was missing"), std::string::npos) << "no detection";
  EXPECT_NE(ReadText(work.File("second/log.txt")).find("Tile values from GFXINFO appear to be correct:"),
            std::string::npos);
  // The listings are compared before the contents, because the loop below takes its names from the
  // first folder and would miss a file that exists in the second one alone.
  EXPECT_EQ(ListDirectory(work.File("second")), names);
  for (const std::string& name : names) {
    // The logs differ by design: one tells of the detection, the other of values taken from the
    // layout file.
    if (name == "log.txt") continue;
    EXPECT_EQ(ReadText(work.File("first/" + name)), ReadText(work.File("second/" + name))) << name;
  }
  size_t pictures = 0;
  EXPECT_EQ(testing::InvalidPngFiles(work.File("first"), &pictures), std::vector<std::string>{});
  // Without a lower bound on the count, a folder with no pictures at all would also give an empty
  // list of invalid ones and pass.
  EXPECT_GT(pictures, 300u);
  // Skipping this late costs just the decoding below; the checks above need no Python and have
  // already run.
  if (!testing::HavePython()) GTEST_SKIP() << "python3 is not available to check the pictures";
  for (const char* name :
       {"TILE16.PNG", "TILE16M.PNG", "FONT 0.PNG", "UNMASKED 0 CHUNK 4.PNG", "SPRITE 0 CHUNK 71.PNG"}) {
    EXPECT_EQ(testing::DecodePng(work.File(std::string("first/") + name)).size(), 3u) << name;
  }
}

// Plain names of the chunked archive: no blanks, lower-case extensions, and each kind's index and the
// chunk number at one width all through the export (3016 chunks: four digits).
TEST(ExportArchive, PlainNamesPadEveryNumberOfAKindToOneWidth) {
  const std::string data = testing::ChunkedArchiveDir();
  if (data.empty()) GTEST_SKIP() << "the shared chunked archive (kdreams) is not present";
  testing::TempDir work;
  std::vector<std::string> arguments{
      "export-archive", data + "/EGAHEAD.KDR", data + "/EGADICT.KDR", data + "/KDREAMS.EGA", "--out",
      "classic"};
  ASSERT_EQ(Cli(arguments, work.Path()).status, 0);
  // The value of --out is the last element at this point, so it has to be changed before --names
  // is appended; the two command lines then differ in the folder and the naming alone.
  arguments.back() = "plain";
  arguments.insert(arguments.end(), {"--names", "plain"});
  testing::ProgramResult result = Cli(arguments, work.Path());
  ASSERT_EQ(result.status, 0) << result.err;
  const std::vector<std::string> classic = ListDirectory(work.File("classic")),
                                 plain = ListDirectory(work.File("plain"));
  // Two classic names that fell on one plain name would overwrite each other and leave fewer
  // files. The expected set would merge them as well and hide it, so the count is compared first.
  ASSERT_EQ(plain.size(), classic.size());
  // Each classic name's plain one: the same words and numbers, padded.
  std::set<std::string> expected;
  // Digits of the longest index found for each kind, starting from one. If the longest sprite
  // index has three digits, "SPRITE 0 CHUNK 71.PNG" is expected as "SPRITE_000_CHUNK_0071.png".
  std::map<std::string, size_t> widths{{"UNMASKED", 1}, {"MASKED", 1}, {"SPRITE", 1}, {"FONT", 1}};
  // This pass has to see every name before the next one starts, since the width for index 0
  // depends on the highest index of its kind.
  for (const std::string& name : classic) {
    std::smatch match;
    // regex_match needs the whole name to fit, so "MASKED" can't match inside "UNMASKED", and the
    // greedy digits take the full index before the rest is swallowed by ".*".
    if (std::regex_match(name, match, std::regex("(UNMASKED|MASKED|SPRITE|FONT) (\\d+).*")))
      widths[match[1]] = std::max(widths[match[1]], static_cast<size_t>(match[2].length()));
  }
  for (const std::string& name : classic) {
    std::smatch match;
    // Needs width to be at least the number of digits, as the unsigned subtraction would wrap
    // around otherwise. The first pass ensures that for indexes, and chunk numbers of an archive
    // with 3016 chunks fit in four: "71" becomes "0071".
    auto pad = [](const std::string& digits, size_t width) {
      return std::string(width - digits.size(), '0') + digits;
    };
    if (std::regex_match(name, match, std::regex("(UNMASKED|MASKED|SPRITE) (\\d+) CHUNK (\\d+)\\.PNG"))) {
      expected.insert(match[1].str() + "_" + pad(match[2], widths[match[1]]) + "_CHUNK_" + pad(match[3], 4) +
                      ".png");
    } else if (std::regex_match(name, match, std::regex("FONT (\\d+)\\.(PNG|BIN)"))) {
      // Pictures and raw .BIN chunks of fonts share one width, because the first pass measured
      // them under the same key.
      expected.insert("FONT_" + pad(match[1], widths["FONT"]) + "." + (match[2] == "PNG" ? "png" : "bin"));
    } else if (std::regex_match(name, match, std::regex("CHUNK (\\d+)\\.(TXT|BIN)"))) {
      expected.insert("CHUNK_" + pad(match[1], 4) + "." + (match[2] == "TXT" ? "txt" : "bin"));
    } else if (std::regex_match(name, match, std::regex("(TILE\\w+)\\.PNG"))) {
      expected.insert(match[1].str() + ".png");
    } else {
      // A name that fits none of the patterns may only be the log, which is called the same in
      // both namings. A new kind of exported file shows up as a failure here.
      EXPECT_EQ(name, "log.txt");
      expected.insert(name);
    }
  }
  EXPECT_EQ(std::set<std::string>(plain.begin(), plain.end()), expected);
  // With single-digit indexes throughout, the comparison above would hold even if indexes weren't
  // padded; this makes sure that the archive really puts the padding to the test.
  EXPECT_GT(widths["SPRITE"], 1u);
}

TEST(ExportArchive, LinksPlantedUnderRawChunkAndLayoutNamesAreReplacedNotWrittenThrough) {
  const std::string data = testing::ChunkedArchiveDir();
  if (data.empty()) GTEST_SKIP() << "the shared chunked archive (kdreams) is not present";
  testing::TempDir work;
  // Both links point to this file, so an export that wrote through either of them would change its
  // text.
  work.Write("victim", std::string("keep"));
  // The folder has to exist before the export so that a link can be waiting in it under a name the
  // export is going to use.
  std::filesystem::create_directory(work.File("out"));
  std::filesystem::create_symlink(work.File("victim"), work.File("out/FONT 0.BIN"));
  std::filesystem::create_symlink(work.File("victim"), work.File("layout.gfx"));
  testing::ProgramResult result = Cli({"export-archive", data + "/EGAHEAD.KDR", data + "/EGADICT.KDR",
                                       data + "/KDREAMS.EGA", "--out", "out", "--save-gfxinfo", "layout.gfx"},
                                      work.Path());
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadText(work.File("victim")), "keep");
  for (const char* name : {"out/FONT 0.BIN", "layout.gfx"}) {
    // is_symlink looks at the link itself, while file_size follows it. The size check alone would
    // pass on an untouched link, since the four bytes of "keep" are more than zero.
    EXPECT_FALSE(std::filesystem::is_symlink(work.File(name))) << name;
    EXPECT_GT(std::filesystem::file_size(work.File(name)), 0u) << name;
  }
}

TEST(ExportArchive, FilesLargerThanTheirFormatHoldsAreRefusedUnread) {
  testing::TempDir work;
  // Gives a file its full length without writing the contents, so on a file system that supports
  // holes the gigabytes take up next to no disk space. resize_file needs an existing file, hence
  // the empty one first.
  auto sparse = [&](const std::string& name, uint64_t size) {
    work.Write(name, std::vector<uint8_t>{});
    std::filesystem::resize_file(work.File(name), size);
  };
  // 4 << 30 is 4294967296, one more than 32 bits can hold: a size cut to 32 bits would come out as
  // 0 and slip under the limit. The uint64_t keeps the shift itself from overflowing an int.
  sparse("EGAHEAD.BIG", uint64_t{4} << 30);
  sparse("GRAPH.BIG", uint64_t{4} << 30);
  sparse("EGAPICS.BIG", uint64_t{4} << 30);
  work.Write("EGAHEAD.XYZ", std::vector<uint8_t>(8, 0));
  work.Write("EGADICT.XYZ", std::vector<uint8_t>(1020, 0));
  work.Write("GRAPH.XYZ", std::vector<uint8_t>(16, 0));
  struct Case {
    std::vector<std::string> files;
    std::string message;
  };
  // Each case has a single oversized file, so the message can be tied to it. The limits differ:
  // 16777216 bytes (16 MiB) for the head, 67108864 (64 MiB) for the graphics file and for the
  // archive given as one file.
  for (const Case& c :
       {Case{{"EGAHEAD.BIG", "EGADICT.XYZ", "GRAPH.XYZ"},
             "Couldn't read EGAHEAD.BIG: it is too large (4294967296 bytes; at most 16777216)."},
        Case{{"EGAHEAD.XYZ", "EGADICT.XYZ", "GRAPH.BIG"},
             "Couldn't read GRAPH.BIG: it is too large (4294967296 bytes; at most 67108864)."},
        Case{{"EGAPICS.BIG"},
             "Couldn't read EGAPICS.BIG: it is too large (4294967296 bytes; at most 67108864)."}}) {
    std::vector<std::string> arguments{"export-archive"};
    arguments.insert(arguments.end(), c.files.begin(), c.files.end());
    arguments.insert(arguments.end(), {"--out", "out"});
    testing::ProgramResult result = Cli(arguments, work.Path());
    EXPECT_EQ(result.status, 1) << c.message;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    // The refusal has to come before the output folder is created, not merely before the first
    // file goes into it.
    EXPECT_FALSE(std::filesystem::exists(work.File("out"))) << "nothing written for " << c.message;
  }
}

TEST(ExportArchive, WrongUsageAndBrokenFilesAreToldApart) {
  testing::TempDir work;
  work.Write("EGAHEAD.XYZ", std::vector<uint8_t>(5, 0));  // a size that fits neither entry width
  work.Write("EGADICT.XYZ", std::vector<uint8_t>(1020, 0));
  work.Write("GRAPH.XYZ", std::vector<uint8_t>(16, 0));
  work.Write("HEAD.XYZ", std::vector<uint8_t>(8, 0));
  struct Case {
    std::vector<std::string> arguments;
    // 2 stands for a command line that can't be carried out as written, 1 for files that were
    // named properly but couldn't be used.
    int status;
    std::string message;
  };
  // EGAHEAD.XYZ gets as far as being read without --kind, while HEAD.XYZ is turned away until a
  // kind is given, so the kind can come from the name of the head. The 16 bytes of GRAPH.XYZ are
  // refused both as a dictionary and as a GFXINFO record.
  for (const Case& c : std::vector<Case>{
           {{"export-archive", "EGAHEAD.XYZ", "EGADICT.XYZ", "--out", "o"}, 2, "takes 3 or 1 argument(s)"},
           {{"export-archive", "EGAHEAD.XYZ", "EGADICT.XYZ", "GRAPH.XYZ"}, 2, "needs --out DIR"},
           {{"export-archive", "HEAD.XYZ", "EGADICT.XYZ", "GRAPH.XYZ", "--out", "o"}, 2, "give --kind"},
           {{"export-archive", "HEAD.XYZ", "EGADICT.XYZ", "GRAPH.XYZ", "--out", "o", "--kind", "ega16"},
            2,
            "--kind needs ega, cga or vga"},
           {{"export-archive", "EGAHEAD.XYZ", "EGADICT.XYZ", "GRAPH.XYZ", "--out", "o"},
            1,
            "Couldn't read the offset table EGAHEAD.XYZ"},
           {{"export-archive", "HEAD.XYZ", "GRAPH.XYZ", "GRAPH.XYZ", "--out", "o", "--kind", "vga"},
            1,
            "Couldn't read the dictionary GRAPH.XYZ"},
           {{"export-archive", "HEAD.XYZ", "EGADICT.XYZ", "GRAPH.XYZ", "--out", "o", "--kind", "cga",
             "--gfxinfo", "GRAPH.XYZ"},
            1,
            "Couldn't read the GFXINFO record GRAPH.XYZ"},
       }) {
    testing::ProgramResult result = Cli(c.arguments, work.Path());
    EXPECT_EQ(result.status, c.status) << c.arguments[1] << " " << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
  EXPECT_NE(Cli({"--help"}, work.Path()).out.find("export-archive HEAD DICT GRAPH --out DIR"),
            std::string::npos);
}

}  // namespace
}  // namespace zentrova

namespace zentrova {
namespace {

namespace fs = std::filesystem;

// The conversion to unsigned keeps each byte, so a char of -1 comes out as 255. As with ReadText,
// a file that can't be opened gives an empty result.
std::vector<uint8_t> Bytes(const std::string& path) {
  const std::string text = ReadText(path);
  return std::vector<uint8_t>(text.begin(), text.end());
}

// The shared archive exported, then import-archive run from another folder as a user runs it.
class ImportArchive : public ::testing::Test {
 protected:
  // A skip or a failed assertion in SetUp keeps the test body from running, so the tests can rely
  // on data being set and "exported" being filled.
  void SetUp() override {
    data = testing::ChunkedArchiveDir();
    if (data.empty()) GTEST_SKIP() << "the shared chunked archive (kdreams) is not present";
    ASSERT_EQ(Cli(Archive("export-archive", data, {"--out", "exported"}), work.Path()).status, 0);
    fs::create_directory(work.File("edits"));
  }
  // Serves both commands, and both the shared archive and an imported copy of it, because an
  // import keeps the three file names.
  static std::vector<std::string> Archive(const std::string& command, const std::string& folder,
                                          const std::vector<std::string>& extra) {
    std::vector<std::string> arguments{command, folder + "/EGAHEAD.KDR", folder + "/EGADICT.KDR",
                                       folder + "/KDREAMS.EGA"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return arguments;
  }
  // The archive read is the shared one in each call; from and out may be relative to the working
  // folder or absolute.
  testing::ProgramResult Import(const std::string& from, const std::string& out) {
    return Cli(Archive("import-archive", data, {"--from", from, "--out", out}), work.Path());
  }

  std::string data;
  // GoogleTest builds a new fixture for each test, so each one has its own folder and its own
  // export.
  testing::TempDir work;
};

TEST_F(ImportArchive, ExportImportExportGivesTheArchiveAndEveryFileAsTheyWere) {
  testing::ProgramResult imported = Import("exported", "out");
  ASSERT_EQ(imported.status, 0) << imported.err;
  // The pictures come straight from the export, so none counts as a replacement, yet the three
  // archive files are still written.
  EXPECT_EQ(imported.out, "0 images replaced, 3 files written to out\n");
  for (const char* name : {"EGAHEAD.KDR", "EGADICT.KDR", "KDREAMS.EGA"}) {
    EXPECT_EQ(Bytes(work.File(std::string("out/") + name)), Bytes(data + "/" + name)) << name;
  }
  EXPECT_EQ(ListDirectory(work.File("out")),
            (std::vector<std::string>{"EGADICT.KDR", "EGAHEAD.KDR", "KDREAMS.EGA"}));
  EXPECT_NE(ReadText(work.File("log.txt")).find("Reading Sprite info from chunk 2"), std::string::npos)
      << "the log of the layout, in the working folder";
  // Exports the imported copy, closing the circle: its files are compared with those of the first
  // export.
  ASSERT_EQ(Cli(Archive("export-archive", work.File("out"), {"--out", "again"}), work.Path()).status, 0);
  size_t pictures = 0;
  for (const std::string& name : ListDirectory(work.File("exported"))) {
    if (name == "log.txt") continue;
    EXPECT_EQ(Bytes(work.File("again/" + name)), Bytes(work.File("exported/" + name))) << name;
    // Adds 1 for a picture and 0 for any other file. The expected sum is 369.
    pictures += name.ends_with(".PNG");
  }
  EXPECT_EQ(pictures, 65u + 2 + 297 + 1 + 4) << "every picture, masked picture, sprite, font and tile sheet";
}

TEST_F(ImportArchive, WrongOrHostileFilesAreRefusedAndNothingIsWritten) {
  const std::vector<uint8_t> picture = Bytes(work.File("exported/UNMASKED 0 CHUNK 4.PNG"));
  // The size, palette and pixels of the real sheet are reused, so the altered copy below is at
  // fault in one tile and nothing else.
  testing::TCheckedPicture tiles;
  ASSERT_EQ(testing::ReadIndexedPng(work.File("exported/TILE16.PNG"), tiles), "");
  // Tile 4 of the sheet (chunk 374) is an empty chunk of the archive.
  auto sheet = std::make_shared<TBitmap>();
  sheet->Init(int32_t(tiles.width), int32_t(tiles.height));
  sheet->fColorTable = std::make_shared<std::vector<uint32_t>>(tiles.palette);
  sheet->fPixels = tiles.pixels;
  // In the top row, tile 4 covers columns 64 to 79, so index 4 * 16 is its top left pixel. One
  // drawn pixel is enough to give the tile content that its empty chunk can't take.
  sheet->fPixels[4 * 16] = 14;
  struct Case {
    const char* name;
    std::string file;
    // Left empty for the case that uses the altered sheet built above; the loop then saves that
    // sheet under the case's file name.
    std::vector<uint8_t> bytes;
    std::string message;
  };
  // The 10000 x 10000 picture carries just 200020 bytes of image data, far short of its stated
  // size, and is still refused for its dimensions. The limit of 524288 pixels is 65536 bytes of 8
  // pixels each.
  const std::vector<Case> cases = {
      {"a tile sheet of the wrong size", "TILE16.PNG",
       testing::IndexedPng(std::vector<uint8_t>(16 * 16, 1), 16, 16, 8, tiles.palette),
       "is 16 x 16 pixels, but the tile sheet is 288 x 1280 pixels (1440 tiles): a tile sheet keeps its "
       "size"},
      {"a truncated PNG", "UNMASKED 0 CHUNK 4.PNG",
       std::vector<uint8_t>(picture.begin(), picture.begin() + static_cast<ptrdiff_t>(picture.size() / 2)),
       "is cut short"},
      {"10000 x 10000 pixels", "UNMASKED 1 CHUNK 5.PNG",
       testing::PngFile({testing::PngIhdr(10000, 10000, 8, 0),
                         testing::PngChunk("IDAT", testing::Deflate(std::vector<uint8_t>(10001 * 20, 0))),
                         testing::PngChunk("IEND", {})}),
       "is 10000 x 10000 pixels, more than the 524288 a 64 KB image plane holds"},
      {"a graphic of an empty chunk",
       "TILE16.PNG",
       {},
       "draws tile 4, whose chunk (374) is empty in the archive, so it cannot be put back"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The position in the vector numbers the folder, from "edits-0" on, so each import finds the
    // one file of its case and no leftovers.
    const std::string folder = "edits-" + std::to_string(&c - cases.data());
    fs::create_directory(work.File(folder));
    if (c.bytes.empty()) {
      ASSERT_TRUE(SavePNG(sheet, work.File(folder + "/" + c.file), false));
    } else {
      work.Write(folder + "/" + c.file, c.bytes);
    }
    testing::ProgramResult result = Import(folder, "out");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("Couldn't import: " + folder + "/" + c.file + " " + c.message + "\n"),
              std::string::npos)
        << result.err;
    // All cases share this output folder, so it must still be absent after each of them.
    EXPECT_FALSE(fs::exists(work.File("out")));
  }
  fs::create_directory(work.File("holiday"));
  // A sound picture of one pixel whose name matches nothing in the archive: the name is what makes
  // the folder unrelated.
  work.Write("holiday/beach.png", testing::IndexedPng({1}, 1, 1, 8, {0xFF000000u}));
  testing::ProgramResult unrelated = Import("holiday", "out");
  EXPECT_EQ(unrelated.status, 1);
  EXPECT_NE(unrelated.err.find("Couldn't import: holiday holds none of the archive's graphics"),
            std::string::npos)
      << unrelated.err;
  EXPECT_FALSE(fs::exists(work.File("out")));
  // Uses the untouched export, which imports without complaint in the test above, so the refusal
  // can only be due to the output folder being the archive's own.
  testing::ProgramResult intoItself = Import("exported", data);
  EXPECT_EQ(intoItself.status, 1);
  EXPECT_NE(intoItself.err.find("which must stay as it is; give another folder"), std::string::npos)
      << intoItself.err;
}

}  // namespace
}  // namespace zentrova
