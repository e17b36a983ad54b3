// zentrova-cli export-archive with one PICS file, run as a user runs it on a picture archive of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "base/file_system.hpp"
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
  testing::TPicsArchive vga = testing::Dave2Archive();
  vga.planes = 1;
  vga.bitsPerPixel = 8;
  struct Case {
    const char* name;
    std::string file;  // in the working directory
    const testing::TPicsArchive& archive;
    std::vector<std::string> options;
    size_t colours;
  };
  const Case cases[] = {
      {"EGA by its name", "EGAPICS.DD2", ega, {}, 16},
      {"VGA by its name, in lower case", "vgapics.dd2", vga, {}, 256},
      {"VGA as told", "PICTURES.BIN", vga, {"--kind", "vga"}, 256},
  };
  for (const Case& c : cases) {
    testing::TempDir work;
    work.Write(c.file, c.archive.Build());
    std::vector<std::string> arguments = {"export-archive", c.file, "--out", "pictures/all"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    testing::ProgramResult result = Cli(arguments, work.Path());
    EXPECT_EQ(result.status, 0) << c.name << ": " << result.err;
    EXPECT_EQ(result.out, "6 files written to pictures/all\n") << c.name;
    std::vector<testing::TExpectedPicture> expected = testing::ExpectedExports(c.archive);
    std::vector<std::string> files = testing::SortedFileNames(expected);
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
  ASSERT_EQ(Cli({"export-archive", "EGAPICS.DD2", "--out", "classic"}, work.Path()).status, 0);
  testing::ProgramResult result =
      Cli({"export-archive", "EGAPICS.DD2", "--out", "plain", "--names", "plain"}, work.Path());
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "6 files written to plain\n");
  std::vector<std::string> expected;
  for (std::string name : ListDirectory(work.File("classic"))) {
    std::replace(name.begin(), name.end(), ' ', '_');
    if (name.size() > 4 && name.substr(name.size() - 4) == ".PNG") name.replace(name.size() - 4, 4, ".png");
    expected.push_back(name);
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(ListDirectory(work.File("plain")), expected);
}

TEST(PicsCommand, ExportArchiveRefusesWhatItCannotRead) {
  testing::TempDir work;
  work.Write("EGAPICS.DD2", testing::Dave2Archive().Build());
  work.Write("PICS.BIN", testing::Dave2Archive().Build());
  work.Write("EGASHORT.DD2", std::vector<uint8_t>(30, 0));
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string message;
  };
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
  EXPECT_FALSE(fs::exists(work.File("x"))) << "no folder for what cannot be exported";

  testing::ProgramResult cut = Cli({"export-archive", "EGASHORT.DD2", "--out", "short"}, work.Path());
  EXPECT_EQ(cut.status, 1);
  EXPECT_NE(cut.err.find("Couldn't read EGASHORT.DD2: it ends inside its PICS header."), std::string::npos)
      << cut.err;
  EXPECT_EQ(ListDirectory(work.File("short")), std::vector<std::string>{"log.txt"}) << "with what went wrong";

  work.Write("EGAEMPTY.DD2", testing::TPicsArchive{}.Build());  // a header and nothing else
  testing::ProgramResult empty = Cli({"export-archive", "EGAEMPTY.DD2", "--out", "empty"}, work.Path());
  EXPECT_EQ(empty.status, 1);
  EXPECT_EQ(empty.out, "") << "no summary when nothing was there to write";
  EXPECT_NE(empty.err.find("Nothing to write: EGAEMPTY.DD2 holds no pictures."), std::string::npos)
      << empty.err;
}

}  // namespace
}  // namespace zentrova
