/*
 * Writes logs through TLogFile into temporary folders and reads the raw bytes back to check the
 * layout and the life of the file. The file is not created by the constructor but by the first
 * text logged, and a failed creation is tried again at the next one. The closing line comes with
 * Close or the destructor, so a test ends the log in one of these ways before it reads the file.
 */
#include "base/log.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/application.hpp"
#include "support/temp_dir.hpp"

namespace zentrova {
namespace {

// Splits at CR LF and keeps empty lines. After the loop start stands behind the last line end, so
// an unfinished tail shows: "a\r\nb" leaves start at 3 with a size of 4.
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
    TLogFile log(dir.File("log.txt"));
    log.LogText("A");
    log.LogParagraph();
    log.LogParagraph();
    log.LogLine("B");
    log.LogParagraph();
    log.LogLine("");
    log.LogText("C ... ");
    log.LogLine("OK");
  }
  std::vector<std::string> lines = Lines(dir.Read("log.txt"));
  // Four header lines, six logged ones, a blank and the closing line. The first LogParagraph ends
  // the open line "A" and adds one blank; a second in a row adds nothing. LogLine("") does write
  // its own blank, hence two before "C ... OK".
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
    // A paragraph break alone is not text, so it must neither create nor empty the file.
    TLogFile log(dir.File("log.txt"));
    log.LogParagraph();
  }
  EXPECT_EQ(dir.Read("log.txt"), (std::vector<uint8_t>{'o', 'l', 'd', 'e', 'r'}));
}

TEST(LogFile, RetriesCreationAndIsNeverReopenedAfterClose) {
  testing::TempDir dir;
  TLogFile log(dir.File("sub/log.txt"));
  // The folder does not exist yet, so this line is dropped, not saved for later: "kept" comes
  // right after the four header lines.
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

// A second run in the same folder empties the log while the first still writes to it.
TEST(LogFile, ASecondWriterEmptyingTheFileLeavesNoHole) {
  testing::TempDir dir;
  TLogFile first(dir.File("log.txt"));
  first.LogLine("first run: " + std::string(200, 'x'));
  TLogFile second(dir.File("log.txt"));
  second.LogLine("second run");
  // The second log has emptied the file, so this line must go to its present end. Written at the
  // first log's old position, beyond 200 bytes, it would leave a gap that reads back as zero
  // bytes.
  first.LogLine("first run goes on");
  second.Close();
  first.Close();
  std::vector<uint8_t> bytes = dir.Read("log.txt");
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0), 0);
  std::vector<std::string> lines = Lines(bytes);
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(lines[0], ApplicationTitle() + " - Log File");
  EXPECT_EQ(lines[4], "second run");
  EXPECT_EQ(lines[5], "first run goes on");
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.rfind("Closed: ", 0) == 0; }),
            2);
}

}  // namespace
}  // namespace zentrova
