// zentrova-cli export-archive with one PICS file, run as a user runs it on a picture archive of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "base/file_system.hpp"
#include "support/byte_fixtures.hpp"
#include "support/level_builder.hpp"
#include "support/pics_builder.hpp"
#include "support/pics_exports.hpp"
#include "support/png_check.hpp"
#include "support/run_program.hpp"
#include "support/temp_dir.hpp"

namespace zentrova {
namespace {

namespace fs = std::filesystem;

testing::ProgramResult Cli(const std::vector<std::string>& arguments, const std::string& workingDirectory) {
  return testing::RunProgram(ZENTROVA_CLI_PATH, arguments, workingDirectory);
}

TEST(PicsCommand, ExportArchiveWritesEveryPictureOfAPicsFile) {
  const testing::TPicsArchive ega = testing::Dave2Archive();
  // The same fixture with only the plane count and the depth changed, so both archives go through
  // the same checks, with 256 colours expected here instead of 16.
  testing::TPicsArchive vga = testing::Dave2Archive();
  vga.planes = 1;
  vga.bitsPerPixel = 8;
  struct Case {
    const char* name;
    std::string file;  // in the working directory
    // A reference, not a copy: ega and vga are declared before the table and must outlive it.
    const testing::TPicsArchive& archive;
    std::vector<std::string> options;
    size_t colours;
  };
  // In the first two cases the file name alone tells the kind, in either letter case. PICTURES.BIN
  // tells nothing, so that case has to pass --kind.
  const Case cases[] = {
      {"EGA by its name", "EGAPICS.DD2", ega, {}, 16},
      {"VGA by its name, in lower case", "vgapics.dd2", vga, {}, 256},
      {"VGA as told", "PICTURES.BIN", vga, {"--kind", "vga"}, 256},
  };
  for (const Case& c : cases) {
    // A new directory for each case, so the files of one cannot turn up in the listing of the
    // next.
    testing::TempDir work;
    work.Write(c.file, c.archive.Build());
    // Neither pictures nor pictures/all exists yet, so the command has to create both levels of
    // the folder.
    std::vector<std::string> arguments = {"export-archive", c.file, "--out", "pictures/all"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    testing::ProgramResult result = Cli(arguments, work.Path());
    EXPECT_EQ(result.status, 0) << c.name << ": " << result.err;
    EXPECT_EQ(result.out, "6 files written to pictures/all\n") << c.name;
    std::vector<testing::TExpectedPicture> expected = testing::ExpectedExports(c.archive);
    std::vector<std::string> files = testing::SortedFileNames(expected);
    // The listing is compared in order, so log.txt goes in at its sorted place. upper_bound relies
    // on the names being sorted already.
    files.insert(std::upper_bound(files.begin(), files.end(), "log.txt"), "log.txt");
    EXPECT_EQ(ListDirectory(work.File("pictures/all")), files) << c.name;
    EXPECT_EQ(testing::CompareExports(work.File("pictures/all"), expected, c.colours), "") << c.name;
    EXPECT_FALSE(fs::exists(work.File("log.txt"))) << c.name << ": the log goes with the pictures";
  }
}

TEST(PicsCommand, PlainNamesHaveNoBlanksAndLowerCaseExtensions) {
  const testing::TPicsArchive archive = testing::Dave2Archive();
  testing::TempDir work;
  work.Write("EGAPICS.DD2", archive.Build());
  // This run is the reference: the expected plain names are derived from its listing, and the
  // second run differs only in --names and the folder.
  ASSERT_EQ(Cli({"export-archive", "EGAPICS.DD2", "--out", "classic"}, work.Path()).status, 0);
  testing::ProgramResult result =
      Cli({"export-archive", "EGAPICS.DD2", "--out", "plain", "--names", "plain"}, work.Path());
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "6 files written to plain\n");
  std::vector<std::string> expected;
  for (std::string name : ListDirectory(work.File("classic"))) {
    std::replace(name.begin(), name.end(), ' ', '_');
    // The size check comes first because size() - 4 would wrap round for a shorter name and substr
    // would throw. Other endings, such as that of log.txt, stay as they are.
    if (name.size() > 4 && name.substr(name.size() - 4) == ".PNG") name.replace(name.size() - 4, 4, ".png");
    expected.push_back(name);
  }
  // Renaming can change the order: a blank sorts before digits and capitals, an underscore after
  // them.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(ListDirectory(work.File("plain")), expected);
}

TEST(PicsCommand, ExportArchiveRefusesWhatItCannotRead) {
  testing::TempDir work;
  work.Write("EGAPICS.DD2", testing::Dave2Archive().Build());
  work.Write("PICS.BIN", testing::Dave2Archive().Build());
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string message;
  };
  // Status 2 stands for a command line that cannot be carried out, 1 for a file that cannot be
  // read. PICS.BIN holds the same archive as EGAPICS.DD2, so its case fails for its name alone.
  const Case cases[] = {
      {{"export-archive", "EGAPICS.DD2"}, 2, "export-archive needs --out DIR"},
      {{"export-archive", "EGAPICS.DD2", "--out", "x", "--kind", "ansi"}, 2, "--kind needs ega, cga or vga"},
      {{"export-archive", "PICS.BIN", "--out", "x"}, 2, "can't tell from the name PICS.BIN"},
      {{"export-archive", "EGAPICS.DD2", "B", "--out", "x"}, 2, "takes 3 or 1 argument(s)"},
      {{"export-archive", "EGAPICS.DD2", "--out", "x", "--all"}, 2, "export-archive has no option --all"},
      {{"export-archive", "EGANONE.DD2", "--out", "x"},
       1,
       "Couldn't read EGANONE.DD2: there is no such file."},
  };
  for (const Case& c : cases) {
    testing::ProgramResult result = Cli(c.arguments, work.Path());
    std::string line;
    for (const std::string& a : c.arguments) line += a + " ";
    EXPECT_EQ(result.status, c.status) << line;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << line << "\n" << result.err;
    EXPECT_EQ(result.out, "") << line;
  }
  // Looked at once after the loop: every case that gives a folder names x, so one made by any of
  // them would still be here.
  EXPECT_FALSE(fs::exists(work.File("x"))) << "no folder for what cannot be exported";

  work.Write("EGAEMPTY.DD2", testing::TPicsArchive{}.Build());  // a header and nothing else
  testing::ProgramResult empty = Cli({"export-archive", "EGAEMPTY.DD2", "--out", "empty"}, work.Path());
  // An archive without pictures counts as a failure with status 1, although its header can be
  // read.
  EXPECT_EQ(empty.status, 1);
  EXPECT_EQ(empty.out, "") << "no summary when nothing was there to write";
  EXPECT_NE(empty.err.find("Nothing to write: EGAEMPTY.DD2 holds no pictures."), std::string::npos)
      << empty.err;
}

// What the header of a PICS archive says of its record tables and planes must fit the file; any
// other file is refused with the reason, and nothing at all is written.
TEST(PicsCommand, ExportArchiveRefusesAFileThatIsNoPicsArchive) {
  using Bytes = std::vector<uint8_t>;
  const Bytes archive = testing::Dave2Archive().Build();
  // The blue plane is the first in the file, so its position is the limit that the sprite records
  // must stay below.
  const uint32_t firstPlane = testing::GetSegmented(archive, testing::PICS_BLUE_PLANE);
  // Works on a copy, so each case differs from the good archive in its own change only.
  auto changed = [&](const std::function<void(Bytes&)>& change) {
    Bytes bytes = archive;
    change(bytes);
    return bytes;
  };
  // Saved under the same archive name as the other cases, so the name alone must not get a level
  // accepted.
  testing::TLevelFixture level;
  level.width = 16;
  level.height = 3;
  struct Case {
    const char* name;
    Bytes file;
    std::string reason;
  };
  // The values sit just past what is allowed where they can: 3 sprite records where 2 fit, and
  // records at byte 16 when the header reaches to byte 40. The first file has only 30 bytes, so it
  // ends before the header does.
  const Case cases[] = {
      {"cut inside its header", Bytes(30, 0), "it ends inside its PICS header"},
      {"more pictures than its table holds",
       changed([](Bytes& b) { testing::Put16(b, testing::PICS_COUNTS + 4, 1000); }),
       "its header counts 1000 picture records, but their table has room for 2"},
      {"more sprites than its table holds",
       changed([](Bytes& b) { testing::Put16(b, testing::PICS_COUNTS + 6, 3); }),
       "its header counts 3 sprite records, but their table has room for 2"},
      {"picture records inside the header",
       changed([](Bytes& b) { testing::PutSegmented(b, testing::PICS_IMAGE_ENTRIES, 16); }),
       "its header places the picture records at byte 16, before the end of its header at byte 40"},
      {"sprite records after the planes",
       changed([&](Bytes& b) { testing::PutSegmented(b, testing::PICS_SPRITE_ENTRIES, firstPlane + 16); }),
       "its header places the first plane at byte " + std::to_string(firstPlane) +
           ", before the sprite records at byte " + std::to_string(firstPlane + 16)},
      {"a plane beyond the end", changed([&](Bytes& b) {
         // Taken from the size of the archive, so the position stays beyond the end if the fixture
         // grows.
         testing::PutSegmented(b, testing::PICS_INTENSITY_PLANE, archive.size() + 16);
       }),
       "its header places the fourth plane at byte " + std::to_string(archive.size() + 16) +
           ", beyond the end of the file at byte " + std::to_string(archive.size())},
      {"a level", level.PlainBytes(), "it is not a PICS archive"},
  };
  for (const Case& c : cases) {
    testing::TempDir work;
    work.Write("EGAPICS.DD2", c.file);
    testing::ProgramResult result = Cli({"export-archive", "EGAPICS.DD2", "--out", "out"}, work.Path());
    EXPECT_EQ(result.status, 1) << c.name;
    // The opening words are the same for every case; the reason that tells them apart is checked
    // separately below.
    EXPECT_NE(result.err.find("Couldn't read EGAPICS.DD2: it is not a PICS archive"), std::string::npos)
        << c.name << ": " << result.err;
    EXPECT_NE(result.err.find(c.reason), std::string::npos) << c.name << ": " << result.err;
    EXPECT_EQ(result.out, "") << c.name;
    // The input must be the only entry left, which rules out both the folder out and a log.txt.
    EXPECT_EQ(ListDirectory(work.Path()), std::vector<std::string>{"EGAPICS.DD2"})
        << c.name << ": nothing written";
  }
}

TEST(PicsCommand, ExportArchiveRefusesTheHeadFileOfAChunkedArchive) {
  const std::string chunked = testing::ChunkedArchiveDir();
  // An empty path means the archive is not there, and the test is then skipped, not failed.
  if (chunked.empty()) GTEST_SKIP() << "the chunked archive is not present";
  testing::TempDir work;
  testing::ProgramResult result =
      Cli({"export-archive", chunked + "/EGAHEAD.KDR", "--out", "pictures"}, work.Path());
  EXPECT_EQ(result.status, 1);
  // These numbers are what this one head file gives when its bytes are read as PICS fields;
  // another head file would give others.
  EXPECT_NE(result.err.find("it is not a PICS archive (its header counts 6908 picture records, but their "
                            "table has room for 25)"),
            std::string::npos)
      << result.err;
  // The head file is read from its own folder, so the working directory starts empty and has to
  // stay so.
  EXPECT_TRUE(ListDirectory(work.Path()).empty());
}

// The reader's warnings about the header go to standard error; standard output holds the summary alone.
TEST(PicsCommand, TheReadersWarningsGoToStandardError) {
  std::vector<uint8_t> archive = testing::Dave2Archive().Build();
  // The same position with an offset part above 15: a paragraph less, 16 bytes more.
  const uint32_t font = testing::GetSegmented(archive, testing::PICS_FONT_START);
  // A position is the segment times 16 plus the offset, with the offset stored first and the
  // segment two bytes after it. For position 100, offset 4 and segment 6 become offset 20 and
  // segment 5, and 5 * 16 + 20 is 100 again. The position must be at least 16, or the segment
  // would drop below zero.
  testing::Put16(archive, testing::PICS_FONT_START, 16 + font % 16);
  testing::Put16(archive, testing::PICS_FONT_START + 2, font / 16 - 1);
  testing::TempDir work;
  work.Write("EGAPICS.DD2", archive);
  testing::ProgramResult result = Cli({"export-archive", "EGAPICS.DD2", "--out", "out"}, work.Path());
  // The unusual form is only warned about: the position is unchanged, so the export still succeeds
  // with all 6 files.
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "6 files written to out\n");
  EXPECT_NE(result.err.find("WARNING: Unexpected Offset value : " + std::to_string(16 + font % 16) +
                            " (Value should be smaller than 16.)"),
            std::string::npos)
      << result.err;
}

}  // namespace
}  // namespace zentrova
