// scripts/test-progress, through which ./test shows how far the tests are and what failed.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "support/run_program.hpp"
#include "support/temp_dir.hpp"

namespace zentrova {
namespace {

// Feeds made-up ctest logs to the progress script and checks the shortened report that comes out.
// Each test builds its log with CtestOutput, passes it through Filter, and searches the captured
// output for exact text. Filter saves the log in a temporary directory and makes that the working
// directory, so the relative name in the shell redirection resolves there. The script itself is
// found through the absolute source path.
testing::ProgramResult Filter(const std::string& ctestOutput) {
  testing::TempDir work;
  work.Write("ctest.txt", ctestOutput);
  return testing::RunProgram("/bin/bash",
                             {"-c", std::string(ZENTROVA_SOURCE_DIR) + "/scripts/test-progress < ctest.txt"},
                             work.Path());
}

// What ctest --output-on-failure prints for count tests, of which those in failing fail with output.
std::string CtestOutput(int count, const std::vector<int>& failing) {
  std::ostringstream out;
  out << "Test project /build\n";
  for (int i = 1; i <= count; ++i) {
    out << "        Start " << i << ": Suite.Test" << i << "\n";
    const bool fails = std::find(failing.begin(), failing.end(), i) != failing.end();
    out << "  " << i << "/" << count << " Test #" << i << ": Suite.Test" << i << " ........"
        << (fails ? "***Failed    0.02 sec\n" : "   Passed    0.01 sec\n");
    if (fails) out << "tests/suite_test.cpp:" << i << ": Failure\n[  FAILED  ] Suite.Test" << i << "\n";
  }
  // The percentage is a fixed 99 for any non-empty failing list, not a computed value; the tests
  // only need the line to come through unchanged.
  out << "\n"
      << (failing.empty() ? "100" : "99") << "% tests passed, " << failing.size() << " tests failed out of "
      << count << "\n\nTotal Test time (real) =   1.00 sec\n";
  return out.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(TestProgress, AThousandPassingTestsTakeAFewLines) {
  testing::ProgramResult result = Filter(CtestOutput(1000, {}));
  EXPECT_EQ(result.status, 0);
  const std::vector<std::string> lines = Lines(result.out);
  EXPECT_LE(lines.size(), 15u) << result.out;
  EXPECT_EQ(lines.front(), "Testing: 1 of 1000");
  // One search string spans both lines, so the blank line that CtestOutput puts before the summary
  // must be gone from the report.
  EXPECT_NE(result.out.find("Testing: 1000 of 1000\n100% tests passed, 0 tests failed out of 1000\n"),
            std::string::npos)
      << result.out;
}

TEST(TestProgress, EachFailureIsPrintedInFullWithTheCountSoFar) {
  testing::ProgramResult result = Filter(CtestOutput(300, {7, 250}));
  EXPECT_EQ(result.status, 0);
  for (int failed : {7, 250}) {
    const std::string n = std::to_string(failed);
    EXPECT_NE(result.out.find("  " + n + "/300 Test #" + n + ": Suite.Test" + n +
                              " ........***Failed    0.02 sec\n"
                              "tests/suite_test.cpp:" +
                              n + ": Failure\n[  FAILED  ] Suite.Test" + n + "\n"),
              std::string::npos)
        << result.out;
  }
  EXPECT_NE(result.out.find("Testing: 270 of 300, 2 failed\n"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("99% tests passed, 2 tests failed out of 300\n"), std::string::npos);
  // Test 8 passes straight after failing test 7, so its line must not be taken for more of that
  // failure's output. The trailing space keeps the search from matching Suite.Test80.
  EXPECT_EQ(result.out.find("Suite.Test8 "), std::string::npos) << "no line for a test that passed";
}

}  // namespace
}  // namespace zentrova
