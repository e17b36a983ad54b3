// scripts/build-progress, through which ./run shows how far its build is.
#include <gtest/gtest.h>

#include "support/run_program.hpp"
#include "support/temp_dir.hpp"

namespace zentrova {
namespace {

// The text reaches the script on standard input. The relative name build.txt works because bash is
// started in the temporary folder.
testing::ProgramResult Filter(const std::string& buildOutput) {
  testing::TempDir work;
  work.Write("build.txt", buildOutput);
  return testing::RunProgram("/bin/bash",
                             {"-c", std::string(ZENTROVA_SOURCE_DIR) + "/scripts/build-progress < build.txt"},
                             work.Path());
}

TEST(BuildProgress, ShowsEachNewPercentageOfTheWorkAndNothingWhenThereIsNone) {
  // The seven lines carry 1, 2, 2, 61, 61 and 100 percent and one has no number. A repeated
  // percentage is shown once, the line without one is dropped, and 100% is shown as done.
  testing::ProgramResult result = Filter(
      "[  1%] Embedding /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf\n"
      "[  2%] Building CXX object CMakeFiles/zentrova_core.dir/src/base/log.cpp.o\n"
      "[  2%] Building CXX object CMakeFiles/zentrova_core.dir/src/base/file_system.cpp.o\n"
      "In file included from somewhere\n"
      "[ 61%] Linking CXX static library libzentrova_core.a\n"
      "[ 61%] Built target zentrova_core\n"
      "[100%] Built target zentrova_tests\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(
      result.out,
      "Building Zentrova: 1%\nBuilding Zentrova: 2%\nBuilding Zentrova: 61%\nBuilding Zentrova: done\n");

  // Neither line compiles, links or embeds anything, so even the final done is left out.
  result = Filter("[ 61%] Built target zentrova_core\n[100%] Built target zentrova_tests\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "") << "a build with nothing to do says nothing";
}

}  // namespace
}  // namespace zentrova
