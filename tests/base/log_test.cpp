/*
 * Checks TLogFile through the bytes it leaves on disk. The file is created at the first text
 * logged, with a four-line header, so content starts at index 4 of the split lines; closing adds a
 * blank line and a closing line. The path is settled when the file is created and may then differ
 * from the one asked for. Problems go to one handler shared by all logs, which a test that sets it
 * must clear again before its own list goes away.
 */
#include "base/log.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "base/application.hpp"
#include "base/file_system.hpp"
#include "support/temp_dir.hpp"

namespace zentrova {
namespace {

// Splits at CR LF; a blank line becomes an empty string. Text after the last CR LF is not returned
// but fails the check on start. An empty file gives no lines and passes.
std::vector<std::string> Lines(const std::vector<uint8_t>& bytes) {
  std::vector<std::string> lines;
  std::string text(bytes.begin(), bytes.end());
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  EXPECT_EQ(start, text.size()) << "every line ends with CR LF";
  return lines;
}

TEST(LogFile, HeaderParagraphsAndClosingLine) {
  SetApplicationTitle(VIEWER_TITLE);
  testing::TempDir dir;
  {
    // The inner scope ends the log before the file is read, since the destructor writes the
    // closing line.
    TLogFile log(dir.File("log.txt"));
    log.LogText("A");
    log.LogParagraph();
    // A second paragraph call in a row adds nothing: the first has ended line A and left one blank
    // line.
    log.LogParagraph();
    log.LogLine("B");
    log.LogParagraph();
    // An empty line counts as text of its own, so B is followed by two blank lines.
    log.LogLine("");
    log.LogText("C ... ");
    log.LogLine("OK");
  }
  std::vector<std::string> lines = Lines(dir.Read("log.txt"));
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[0], std::string(VIEWER_TITLE) + " - Log File");
  EXPECT_EQ(lines[1], std::string(lines[0].size(), '='));
  EXPECT_EQ(lines[2].rfind("Created: ", 0), 0u);
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 4, lines.begin() + 10),
            (std::vector<std::string>{"A", "", "B", "", "", "C ... OK"}));
  EXPECT_EQ(lines[10], "");
  EXPECT_EQ(lines[11].rfind("Closed: ", 0), 0u);
}

TEST(LogFile, NothingLoggedLeavesAnOlderLogAlone) {
  testing::TempDir dir;
  dir.Write("log.txt", std::string("older"));
  {
    TLogFile log(dir.File("log.txt"));
    // A paragraph alone creates no file, so no header replaces the old bytes.
    log.LogParagraph();
  }
  EXPECT_EQ(dir.Read("log.txt"), (std::vector<uint8_t>{'o', 'l', 'd', 'e', 'r'}));
}

TEST(LogFile, RetriesCreationAndIsNeverReopenedAfterClose) {
  testing::TempDir dir;
  TLogFile log(dir.File("sub/log.txt"));
  // The folder does not exist yet, so creation fails and the line is dropped, not saved for later:
  // the first content line below is "kept".
  log.LogLine("lost");
  EXPECT_FALSE(log.IsOpen());
  std::filesystem::create_directory(dir.File("sub"));
  log.LogLine("kept");
  EXPECT_TRUE(log.IsOpen());
  log.Close();
  log.LogLine("after close");
  EXPECT_FALSE(log.IsOpen());
  std::vector<std::string> lines = Lines(dir.Read("sub/log.txt"));
  EXPECT_EQ(lines[4], "kept");
  EXPECT_EQ(lines.back().rfind("Closed: ", 0), 0u);
}

// Two runs in one folder: the one that came first keeps log.txt whole, the other writes log-2.txt
// and says so.
TEST(LogFile, APathSetBeforeTheFirstLineIsWhereItGoesAndLaterOnesChangeNothing) {
  testing::TempDir dir;
  TLogFile log(dir.File("log.txt"));
  log.SetPath(dir.File("elsewhere.txt"));
  log.LogLine("A");
  // The file is open by now, so this path is ignored.
  log.SetPath(dir.File("third.txt"));
  log.LogLine("B");
  log.Close();
  EXPECT_EQ(log.Path(), dir.File("elsewhere.txt"));
  EXPECT_FALSE(std::filesystem::exists(dir.File("log.txt")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("third.txt")));
  std::vector<std::string> lines = Lines(dir.Read("elsewhere.txt"));
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[4], "A");
  EXPECT_EQ(lines[5], "B");
}

TEST(LogFile, ASecondRunInTheFolderWritesANumberedLog) {
  testing::TempDir dir;
  std::vector<std::string> told;
  TLogFile::SetProblemHandler([&](const std::string& problem) { told.push_back(problem); });
  TLogFile first(dir.File("log.txt"));
  first.LogLine("first run");
  // The first log is still open, which is what makes log.txt count as in use. After its Close the
  // third log takes the name and replaces the content.
  TLogFile second(dir.File("log.txt"));
  second.LogLine("second run");
  first.LogLine("first run goes on");
  EXPECT_EQ(second.Path(), dir.File("log-2.txt"));
  second.Close();
  first.Close();
  TLogFile third(dir.File("log.txt"));
  third.LogLine("third run");  // the first has finished: its name is free again
  third.Close();
  TLogFile::SetProblemHandler(nullptr);
  EXPECT_EQ(told,
            std::vector<std::string>{dir.File("log.txt") + " is in use by another run; this run's log is " +
                                     dir.File("log-2.txt") + "."});
  std::vector<std::string> secondLines = Lines(dir.Read("log-2.txt"));
  ASSERT_GE(secondLines.size(), 5u);
  EXPECT_EQ(secondLines[4], "second run");
  std::vector<std::string> lines = Lines(dir.Read("log.txt"));
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[4], "third run");
  // log-2.txt comes first because - precedes . in byte order. Nothing else, such as a lock file,
  // may be left.
  EXPECT_EQ(ListDirectory(dir.Path()), (std::vector<std::string>{"log-2.txt", "log.txt"}));
}

// Whatever stands under the name: a link is replaced (its target keeps its bytes), anything but a
// file is left alone and the run goes on without a log, saying so once.
TEST(LogFile, NeverWritesThroughALinkNorWaitsForAFifo) {
  testing::TempDir dir;
  dir.Write("victim", std::string("keep"));
  ASSERT_EQ(::symlink(dir.File("victim").c_str(), dir.File("soft.txt").c_str()), 0);
  // A hard link is a second name for the same file, so writing in place would change victim too.
  ASSERT_EQ(::link(dir.File("victim").c_str(), dir.File("hard.txt").c_str()), 0);
  // Opening a FIFO to write blocks by default until someone reads it, so a log that simply opened
  // this name would hang the test.
  ASSERT_EQ(::mkfifo(dir.File("fifo.txt").c_str(), 0600), 0);
  std::filesystem::create_directory(dir.File("folder.txt"));
  std::vector<std::string> told;
  TLogFile::SetProblemHandler([&](const std::string& problem) { told.push_back(problem); });
  for (const char* name : {"soft.txt", "hard.txt", "fifo.txt", "folder.txt"}) {
    TLogFile log(dir.File(name));
    log.LogLine("a line");
    // The second line would bring a second message if a refused name were reported at each
    // attempt; told expects one for each.
    log.LogLine("another");
  }
  TLogFile::SetProblemHandler(nullptr);
  EXPECT_EQ(dir.Read("victim"), std::vector<uint8_t>({'k', 'e', 'e', 'p'}));
  EXPECT_FALSE(std::filesystem::is_symlink(dir.File("soft.txt")));
  EXPECT_EQ(Lines(dir.Read("soft.txt"))[4], "a line");
  EXPECT_EQ(Lines(dir.Read("hard.txt"))[4], "a line");
  EXPECT_TRUE(std::filesystem::is_fifo(dir.File("fifo.txt")));
  EXPECT_EQ(told, (std::vector<std::string>{
                      "No log written: " + dir.File("fifo.txt") +
                          " is not a regular file (a FIFO, device or folder has its name).",
                      "No log written: " + dir.File("folder.txt") +
                          " is not a regular file (a FIFO, device or folder has its name).",
                  }));
  EXPECT_EQ(ListDirectory(dir.Path()),
            (std::vector<std::string>{"fifo.txt", "folder.txt", "hard.txt", "soft.txt", "victim"}))
      << "no temporary file is left";
}

}  // namespace
}  // namespace zentrova
