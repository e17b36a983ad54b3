// The X server the window tests run under.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/run_program.hpp"
#include "support/temp_dir.hpp"

namespace zentrova::testing {
namespace {

bool OnPath(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// A server that started over whenever its last client left would refuse a client that connects at
// that moment; it would also drop what the clients before had set, which is what is checked here.
TEST(PrivateXvfb, TheServerDoesNotStartOverWhenItsLastClientLeaves) {
  for (const char* tool : {"Xvfb", "xprop"}) {
    if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  TempDir work;
  work.Write("clients.sh", std::string(R"sh(
xprop -root -f ZENTROVA_MARK 8s -set ZENTROVA_MARK kept
xprop -root ZENTROVA_MARK
)sh"));
  ProgramResult result = RunProgram("/usr/bin/env", {PrivateXvfb(), "bash", "clients.sh"}, work.Path());
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "ZENTROVA_MARK(STRING) = \"kept\"\n");
}

}  // namespace
}  // namespace zentrova::testing
