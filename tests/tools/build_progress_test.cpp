// scripts/build-progress, through which ./run and ./test show how far their builds are.
#include <gtest/gtest.h>

#include "support/run_program.hpp"
#include "support/temp_dir.hpp"

namespace zentrova {
namespace {

// WHAT names the build on the line; "" leaves the script's own name.
testing::ProgramResult Filter(const std::string& buildOutput, const std::string& what = "") {
  testing::TempDir work;
  work.Write("build.txt", buildOutput);
  const std::string script = std::string(ZENTROVA_SOURCE_DIR) + "/scripts/build-progress";
  return testing::RunProgram(
      "/bin/bash", {"-c", script + (what.empty() ? "" : " '" + what + "'") + " < build.txt"}, work.Path());
}

// Away from a terminal (a log, CI) a line at every tenth of the work.
TEST(BuildProgress, ShowsTheWorkByTenthsAndNothingWhenThereIsNone) {
  testing::ProgramResult result = Filter(
      "[  1%] Embedding /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf\n"
      "[  2%] Building CXX object CMakeFiles/zentrova_core.dir/src/base/log.cpp.o\n"
      "[  2%] Building CXX object CMakeFiles/zentrova_core.dir/src/base/file_system.cpp.o\n"
      "In file included from somewhere\n"
      "[ 14%] Generating the installed README\n"
      "[ 19%] Rendering the 48 pixel icon\n"
      "[ 61%] Linking CXX static library libzentrova_core.a\n"
      "[ 61%] Built target zentrova_core\n"
      "[100%] Built target zentrova_tests\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(
      result.out,
      "Building Zentrova: 1%\nBuilding Zentrova: 14%\nBuilding Zentrova: 61%\nBuilding Zentrova: done\n");

  result = Filter("[ 61%] Built target zentrova_core\n[100%] Built target zentrova_tests\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "") << "a build with nothing to do says nothing";
}

// Targets built side by side count their own percentages; the line shows the highest so far.
TEST(BuildProgress, NeverGoesBackAndNamesWhatIsBuilt) {
  testing::ProgramResult result = Filter(
      "[ 10%] Building CXX object a.o\n"
      "[ 45%] Building CXX object b.o\n"
      "[ 20%] Building CXX object c.o\n"
      "[ 38%] Linking CXX executable zentrova-cli\n"
      "[ 52%] Building CXX object d.o\n",
      "Building the Release programs");
  EXPECT_EQ(result.out,
            "Building the Release programs: 10%\nBuilding the Release programs: 45%\n"
            "Building the Release programs: 52%\nBuilding the Release programs: done\n");
}

}  // namespace
}  // namespace zentrova
