// The viewer in a real window under Xvfb, driven with xdotool as a user would drive it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "support/run_program.hpp"
#include "support/temp_dir.hpp"

namespace zentrova {
namespace {

#ifdef ZENTROVA_VIEWER_PATH

bool OnPath(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(RealWindow, KeysDriveTheViewerAndEscapeEndsIt) {
  std::string game = testing::GameDataDir();
  if (game.empty()) GTEST_SKIP() << "the shareware game files are not present";
  if (!OnPath("xvfb-run") || !OnPath("xdotool")) GTEST_SKIP() << "xvfb-run or xdotool is not installed";
  testing::TempDir work;
  // Page Down steps to level 2; Enter opens the menu, Down and Enter pick level 3.
  // Page Down steps to level 2; Enter opens the menu, Down and Enter pick level 3. A busy machine may
  // be slow to open the menu (which drops the keys typed before it), so that step is tried again.
  work.Write("drive.sh", std::string(R"(
viewer="$1"; level="$2"
"$viewer" "$level" & pid=$!
logged() { grep -q "$1" log.txt 2>/dev/null; }
wait_for() { for i in $(seq 50); do logged "$1" && return 0; sleep 0.1; done; return 1; }
for i in $(seq 100); do
  window=$(xdotool search --name '^ZENTROVA Level Viewer v1.6 - .CK1$' 2>/dev/null | head -n 1)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { kill $pid; exit 3; }
xdotool getwindowname "$window" > title.txt
xdotool getwindowgeometry "$window" > geometry.txt
xdotool windowfocus "$window" 2>/dev/null
wait_for 'Sprite graphics loading done'
for key in Right Right Down F6 F7 F5 plus minus F9 Next; do xdotool key "$key"; sleep 0.1; done
wait_for 'LEVEL02.CK1'
for try in 1 2 3; do
  xdotool key Return; sleep 1; xdotool key Down; sleep 0.3; xdotool key Return
  wait_for 'LEVEL03.CK1' && break
done
xdotool key Escape
wait $pid
echo $? > status.txt
)"));
  testing::ProgramResult result =
      testing::RunProgram("/usr/bin/env", {"xvfb-run", "-a", "-s", "-screen 0 1024x768x24", "bash", "drive.sh",
                                           ZENTROVA_VIEWER_PATH, game + "/LEVEL01.CK1"},
                          work.Path());
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadText(work.File("title.txt")), "ZENTROVA Level Viewer v1.6 - .CK1\n");
  EXPECT_NE(ReadText(work.File("geometry.txt")).find("Geometry: 640x480"), std::string::npos);
  EXPECT_EQ(ReadText(work.File("status.txt")), "0\n");
  std::string log = ReadText(work.File("log.txt"));
  EXPECT_NE(log.find("Starting graphics mode ... OK"), std::string::npos);
  EXPECT_NE(log.find("compression type of \"LEVEL02.CK1\""), std::string::npos) << "Page Down";
  EXPECT_NE(log.find("compression type of \"LEVEL03.CK1\""), std::string::npos) << "the level menu";
  EXPECT_NE(log.find("\r\n\r\nClosed: "), std::string::npos);
}

#endif

}  // namespace
}  // namespace zentrova
