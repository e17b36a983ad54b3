// The viewer in a real window under Xvfb, driven with xdotool as a user would drive it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/file_system.hpp"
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

// What every script has: the viewer "$1" and the game folder "$2", ways to wait for the log and for
// windows, and keys held as long as a person holds them. Waits are long (a loaded machine starts the
// viewer slowly) and end as soon as the thing is there.
const std::string SCRIPT_TOOLS = R"(
viewer="$1"; game="$2"
logged() { grep -q "$1" log.txt 2>/dev/null; }
wait_for() { for i in $(seq 300); do logged "$1" && return 0; sleep 0.1; done; return 1; }
window_named() { xdotool search --name "$1" 2>/dev/null | head -n 1; }
# The viewer's own window: one of its process named by the program (xdotool cannot search UTF-8
# names, so they are compared here).
viewer_window() {
  for w in $(xdotool search --pid $pid 2>/dev/null); do
    xdotool getwindowname "$w" 2>/dev/null | grep -q -- 'ZENTROVA Level Viewer v1.6' && { echo "$w"; return 0; }
  done
  return 1
}
# The topmost viewable window whose name matches; with a second argument only one of that type
# (DIALOG: a message box, question or requester, which may share the viewer window's name).
top_window() {
  for w in $(xwininfo -root -children 2>/dev/null | awk '/^ +0x/ {print $1}'); do
    xwininfo -id "$w" 2>/dev/null | grep -q IsViewable || continue
    xdotool getwindowname "$w" 2>/dev/null | grep -q -- "$1" || continue
    [ -z "$2" ] || xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q "_NET_WM_WINDOW_TYPE_$2" || continue
    printf '%d\n' "$w"; return 0
  done
  return 1
}
# A person looks at a window that came up before typing into it.
wait_top() {
  for i in $(seq 300); do top_window "$1" "$2" && { sleep 0.5; return 0; }; sleep 0.1; done; return 1
}
wait_dialog() { wait_top "$1" DIALOG; }
press() { xdotool keydown "$1"; sleep 0.15; xdotool keyup "$1"; }
# Presses a key in the window.
press_in() { xdotool windowfocus --sync "$1" 2>/dev/null; press "$2"; }
# Types a path into the file requester and opens it.
choose() {
  press_in "$1" ctrl+l; sleep 0.3
  xdotool type --delay 20 "$2"; sleep 0.3; press Return
}
# The viewer's exit status into status.txt once it ended; one that does not end within 10 s is killed
# (status.txt then says so), so that no script can hang.
finish() {
  for i in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  kill -0 $pid 2>/dev/null && { kill -9 $pid; echo "still running" > status.txt; return; }
  wait $pid; echo $? > status.txt
}
)";

// The start and end of the scripts on a level: the viewer on "$game/LEVEL01.CK1", its window found;
// Escape ends it (or, when it did not end on Escape, a menu or requester still open, the script does,
// so that the test cannot hang) and its exit status is written to status.txt.
const std::string VIEWER_STARTS = SCRIPT_TOOLS + R"(
"$viewer" "$game/LEVEL01.CK1" & pid=$!
for i in $(seq 300); do
  window=$(viewer_window)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { kill $pid; exit 3; }
quit_viewer() {
  xdotool windowfocus "$window" 2>/dev/null; xdotool key Escape
  for i in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  kill -0 $pid 2>/dev/null && { kill $pid; echo "still running after Escape" > status.txt; exit 0; }
  wait $pid
  echo $? > status.txt
}
)";

// Reads window pictures that xwd wrote:
//   xwd.py colour FILE RRGGBB   exit 0 when some pixel has the colour
//   xwd.py pixel FILE X Y       prints the colour of a pixel as RRGGBB
//   xwd.py black FILE           exit 0 when most of the picture is black (the drawn requester)
//   xwd.py menu FILE            the rows of the level list (0 the first) in the selection's colour
const std::string XWD_TOOL = R"(
import struct, sys
data = open(sys.argv[2], "rb").read()
f = struct.unpack(">25I", data[:100])
header, width, height, order, bpp, line, ncolours = f[0], f[4], f[5], f[7], f[11], f[12], f[19]
masks, step = f[14:17], bpp // 8
pixels = data[header + 12 * ncolours:]
shift = lambda m: (m & -m).bit_length() - 1
def colour(x, y):
    v = int.from_bytes(pixels[y * line + x * step:(y * line) + (x + 1) * step], "little" if order == 0 else "big")
    return "%02X%02X%02X" % tuple((v & m) >> shift(m) for m in masks)
every = lambda gap: (colour(x, y) for y in range(0, height, gap) for x in range(0, width, gap))
if sys.argv[1] == "colour":
    sys.exit(0 if sys.argv[3].upper() in every(1) else 1)
if sys.argv[1] == "pixel":
    print(colour(int(sys.argv[3]), int(sys.argv[4])))
if sys.argv[1] == "menu":
    print(" ".join(str(row) for row in range(height // 16 - 1)
                   if any(colour(x, 16 + 16 * row + y) == "AAAAFF" for y in range(16) for x in range(16, 176))))
if sys.argv[1] == "black":
    seen = list(every(4))
    sys.exit(0 if seen.count("000000") > 0.8 * len(seen) else 1)
)";

// The script the test runs, with the picture reader beside it.
void WriteScript(const testing::TempDir& work, const std::string& script) {
  work.Write("drive.sh", script);
  work.Write("xwd.py", XWD_TOOL);
}

// How drive.sh is run beyond the viewer and the game folder.
struct TXvfbRun {
  std::vector<std::string> arguments{};  // "$3" ...
  testing::Environment environment{};
  std::string screen = "1024x768";
};

// Runs drive.sh of the work folder, in that folder, with the viewer and the game folder.
testing::ProgramResult RunUnderXvfb(const testing::TempDir& work, const std::string& game,
                                    const TXvfbRun& run = {}) {
  std::vector<std::string> arguments{
      testing::PrivateXvfb(), "-s", "-screen 0 " + run.screen + "x24", "bash", "drive.sh",
      ZENTROVA_VIEWER_PATH,   game};
  arguments.insert(arguments.end(), run.arguments.begin(), run.arguments.end());
  return testing::RunProgram("/usr/bin/env", arguments, work.Path(), run.environment);
}

// For the scripts that answer the viewer's message boxes and questions: windows of the dialog type
// named as the viewer's window.
const std::string DIALOGS = R"sh(
# Each box as "ID GEOMETRY": a box that follows another may get its window id, but not its size.
boxes() {
  for w in $(xwininfo -root -children 2>/dev/null | awk '/^ +0x/ {print $1}'); do
    xwininfo -id "$w" 2>/dev/null | grep -q IsViewable || continue
    xdotool getwindowname "$w" 2>/dev/null | grep -q -- 'ZENTROVA Level Viewer' || continue
    xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DIALOG || continue
    echo "$(printf %d "$w") $(xwininfo -id "$w" | awk '/-geometry/ {print $2}')"
  done
}
wait_box() { for i in $(seq 100); do b=$(boxes | head -n 1); [ -n "$b" ] && { echo "$b"; return 0; }; sleep 0.1; done; return 1; }
wait_gone() { for i in $(seq 100); do boxes | grep -qxF "$1" || return 0; sleep 0.1; done; return 1; }
# Answers the box that is open with a key, and counts the boxes answered in boxes.txt.
answer_box() { b=$(wait_box) || return 1; sleep 0.3; press_in "${b%% *}" "$1"; echo box >> boxes.txt; wait_gone "$b"; }
)sh";

// The game's files that the viewer reads for a level of it, copied where a test may change them.
void CopyGame(const std::string& from, const testing::TempDir& to) {
  for (const char* name : {"EGAHEAD.CK1", "EGALATCH.CK1", "EGASPRIT.CK1", "LEVEL01.CK1"}) {
    std::filesystem::copy_file(from + "/" + name, to.File(name));
  }
}

// The shareware game and the tools the scripts use, or why the test cannot run.
std::string MissingForRealWindow() {
  if (testing::GameDataDir().empty()) return "the shareware game files are not present";
  for (const char* tool : {"Xvfb", "xdotool", "xwininfo", "xwd", "python3"}) {
    if (!OnPath(tool)) return std::string(tool) + " is not installed";
  }
  return "";
}

TEST(RealWindow, KeysDriveTheViewerAndEscapeEndsIt) {
  if (std::string missing = MissingForRealWindow(); !missing.empty()) GTEST_SKIP() << missing;
  std::string game = testing::GameDataDir();
  testing::TempDir work;
  // Page Down steps to level 2; Enter, held as long as a person holds it, opens the menu; Down and
  // Enter pick level 3. The menu is seen on the screen (its selection colour) before Down is typed,
  // and nothing is pressed twice.
  WriteScript(work, VIEWER_STARTS + std::string(R"(
xdotool getwindowname "$window" > title.txt
xdotool getwindowgeometry "$window" > geometry.txt
wait_for 'Sprite graphics loading done'
# Focused only now: the window is found by its title before it is mapped, and focusing a window that
# is not yet viewable does nothing (the keys would go to the root window).
xdotool windowfocus "$window" 2>/dev/null
for key in Right Right Down F6 F7 F5 plus minus F9 Next; do xdotool key "$key"; sleep 0.1; done
wait_for 'LEVEL02.CK1'
sleep 0.3
xdotool keydown Return; sleep 0.15; xdotool keyup Return
menu=no
for i in $(seq 50); do
  xwd -id "$window" -silent > screen.xwd 2>/dev/null && python3 xwd.py colour screen.xwd AAAAFF && { menu=yes; break; }
  sleep 0.1
done
echo $menu > menu.txt
xdotool key Down; sleep 0.3; xdotool key Return
wait_for 'LEVEL03.CK1'
quit_viewer
)"));
  testing::ProgramResult result = RunUnderXvfb(work, game);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadText(work.File("title.txt")), "LEVEL01.CK1 \u2013 ZENTROVA Level Viewer v1.6\n");
  EXPECT_NE(ReadText(work.File("geometry.txt")).find("Geometry: 640x480"), std::string::npos);
  EXPECT_EQ(ReadText(work.File("status.txt")), "0\n");
  EXPECT_EQ(ReadText(work.File("menu.txt")), "yes\n") << "one press of Enter shows the level list";
  std::string log = ReadText(work.File("log.txt"));
  EXPECT_NE(log.find("Starting graphics mode ... OK"), std::string::npos);
  size_t level2 = log.find("compression type of \"LEVEL02.CK1\"");
  EXPECT_NE(level2, std::string::npos) << "Page Down";
  EXPECT_EQ(log.find("compression type of \"LEVEL02.CK1\"", level2 + 1), std::string::npos)
      << "Enter opened the menu instead of loading the shown level again";
  EXPECT_NE(log.find("compression type of \"LEVEL03.CK1\""), std::string::npos) << "the level menu";
  EXPECT_NE(log.find("\r\n\r\nClosed: "), std::string::npos);
}

// Under a bare X server the requester does not take the keyboard: what is typed meanwhile goes to
// the viewer's window and waits in its queue. None of it may act once the requester is closed (a
// "t" there opened the next requester).
TEST(RealWindow, KeysTypedWhileARequesterIsOpenDoNotActAfterIt) {
  if (std::string missing = MissingForRealWindow(); !missing.empty()) GTEST_SKIP() << missing;
  std::string game = testing::GameDataDir();
  testing::TempDir work;
  WriteScript(work, VIEWER_STARTS + std::string(R"sh(
wait_for 'Sprite graphics loading done'
xdotool windowfocus "$window" 2>/dev/null
xdotool key t
for i in $(seq 300); do chooser=$(window_named '^Open Tileset File'); [ -n "$chooser" ] && break; sleep 0.1; done
[ -n "$chooser" ] && echo opened > requester.txt
xdotool windowfocus "$window" 2>/dev/null; xdotool key t; sleep 0.5
xdotool windowfocus "$chooser" 2>/dev/null; xdotool key Escape
for i in $(seq 100); do [ -z "$(window_named '^Open Tileset File')" ] && break; sleep 0.1; done
sleep 1
[ -n "$(window_named '^Open Tileset File')" ] && echo "opened again" >> requester.txt
# A second requester, if one opened, is closed so that the viewer can be ended.
again=$(window_named '^Open Tileset File'); [ -n "$again" ] && { xdotool windowfocus "$again"; xdotool key Escape; sleep 0.5; }
quit_viewer
)sh"));
  testing::ProgramResult result = RunUnderXvfb(work, game);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadText(work.File("requester.txt")), "opened\n") << "the requester, and only once";
  EXPECT_EQ(ReadText(work.File("status.txt")), "0\n");
}

// A level named on the command line that is not there is said so in a box; the requester opens after
// it, and cancelling that ends the program.
TEST(RealWindow, AMissingLevelIsSaidSoBeforeTheRequester) {
  if (std::string missing = MissingForRealWindow(); !missing.empty()) GTEST_SKIP() << missing;
  testing::TempDir work;
  WriteScript(work, SCRIPT_TOOLS + std::string(R"sh(
"$viewer" "$game/NOPE.CK1" & pid=$!
box=$(wait_dialog 'ZENTROVA Level Viewer') && echo box > seen.txt
press_in "$box" Return
requester=$(wait_dialog '^Open Level File') && echo requester >> seen.txt
press_in "$requester" Escape
finish
)sh"));
  testing::ProgramResult result = RunUnderXvfb(work, testing::GameDataDir());
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadText(work.File("seen.txt")), "box\nrequester\n") << "the box first, then the requester";
  EXPECT_EQ(ReadText(work.File("status.txt")), "1\n") << "the requester was cancelled";
}

// A file chosen in the requester that is no level: the box says so, and the requester asks again
// instead of the program ending; the level chosen then is shown.
TEST(RealWindow, AWrongFileChosenInTheRequesterGoesBackToTheRequester) {
  if (std::string missing = MissingForRealWindow(); !missing.empty()) GTEST_SKIP() << missing;
  testing::TempDir work;
  WriteScript(work, SCRIPT_TOOLS + std::string(R"sh(
"$viewer" & pid=$!
requester=$(wait_dialog '^Open Level File') || { kill $pid; exit 3; }
choose "$requester" "$game/EGAHEAD.CK1"
box=$(wait_dialog 'ZENTROVA Level Viewer') && echo box > seen.txt
press_in "$box" Return
requester=$(wait_dialog '^Open Level File') && echo "asked again" >> seen.txt
[ -n "$requester" ] && choose "$requester" "$game/LEVEL01.CK1"
wait_for 'Sprite graphics loading done' && echo shown >> seen.txt
press_in "$(viewer_window)" Escape
finish
)sh"));
  testing::ProgramResult result = RunUnderXvfb(work, testing::GameDataDir());
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadText(work.File("seen.txt")), "box\nasked again\nshown\n");
  EXPECT_EQ(ReadText(work.File("status.txt")), "0\n");
}

// SIGTERM and SIGINT end the viewer in every state, also while a dialog waits for the user: the
// requesters (the desktop's and, where the toolkit has no display, the one drawn in the window) and
// a message box. The log gets its closing line, and no window of the viewer's is left.
TEST(RealWindow, TerminationSignalsEndTheViewerInEveryState) {
  if (std::string missing = MissingForRealWindow(); !missing.empty()) GTEST_SKIP() << missing;
  struct Case {
    const char* state;
    const char* key;     // what opens the state; "" for the view itself
    const char* opened;  // the dialog's window; "drawn" for the requester drawn in the viewer's
    const char* signal;
    const char* status;
  };
  const Case cases[] = {
      {"the view", "", "", "TERM", "143\n"},
      {"the view", "", "", "INT", "130\n"},
      {"a requester", "t", "^Open Tileset File", "TERM", "143\n"},
      {"a requester drawn in the window", "t", "drawn", "TERM", "143\n"},
      {"a message box", "F1", "ZENTROVA Level Viewer", "TERM", "143\n"},
      {"a message box", "F1", "ZENTROVA Level Viewer", "INT", "130\n"},
  };
  for (const Case& c : cases) {
    testing::TempDir work;
    WriteScript(work, VIEWER_STARTS + std::string(R"sh(
key="$3"; opened="$4"; signal="$5"
wait_for 'Sprite graphics loading done'
if [ -n "$key" ]; then
  press_in "$window" "$key"
  if [ "$opened" = drawn ]; then
    for i in $(seq 50); do xwd -id "$window" -silent > screen.xwd && python3 xwd.py black screen.xwd && break; sleep 0.1; done
    python3 xwd.py black screen.xwd || echo "not opened" > state.txt
  else
    wait_dialog "$opened" > /dev/null || echo "not opened" > state.txt
  fi
fi
kill -s "$signal" $pid
finish
for i in $(seq 50); do [ -z "$(top_window .)" ] && break; sleep 0.1; done
left=$(top_window .)
if [ -n "$left" ]; then echo "a window is left: $(xdotool getwindowname "$left")" > left.txt; fi
)sh"));
    testing::Environment environment;
    // GTK then finds no display and the requester is drawn in the viewer's window.
    if (std::string(c.opened) == "drawn") environment.push_back({"GDK_BACKEND", "wayland"});
    std::string what = std::string(c.state) + " and SIG" + c.signal;
    testing::ProgramResult result = RunUnderXvfb(
        work, testing::GameDataDir(), {.arguments = {c.key, c.opened, c.signal}, .environment = environment});
    ASSERT_EQ(result.status, 0) << what << result.err;
    EXPECT_FALSE(std::filesystem::exists(work.File("state.txt"))) << what << ": not opened";
    EXPECT_EQ(ReadText(work.File("status.txt")), c.status) << what;
    std::string log = ReadText(work.File("log.txt"));
    size_t closed = log.rfind("\r\n\r\nClosed: ");
    EXPECT_TRUE(closed != std::string::npos && log.find("\r\n", closed + 4) == log.size() - 2)
        << what << ": the log ends with its closing line";
    EXPECT_EQ(ReadText(work.File("left.txt")), "") << what;
  }
}

// The open-level requester on a small screen lies inside it, buttons and all (it remembered, or chose,
// a size larger than the screen).
TEST(RealWindow, TheRequesterFitsTheScreen) {
  if (std::string missing = MissingForRealWindow(); !missing.empty()) GTEST_SKIP() << missing;
  testing::TempDir work;
  WriteScript(work, SCRIPT_TOOLS + std::string(R"sh(
"$viewer" & pid=$!
requester=$(wait_dialog '^Open Level File') || { kill $pid; exit 3; }
xwininfo -id "$requester" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
  /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, x + w, y + h}' > placed.txt
press_in "$requester" Escape
finish
)sh"));
  testing::ProgramResult result = RunUnderXvfb(work, testing::GameDataDir(), {.screen = "800x600"});
  ASSERT_EQ(result.status, 0) << result.err;
  std::istringstream placed(ReadText(work.File("placed.txt")));
  int left = -1, top = -1, right = 0, bottom = 0;
  ASSERT_TRUE(placed >> left >> top >> right >> bottom) << placed.str();
  EXPECT_GE(left, 0);
  EXPECT_GE(top, 0);
  EXPECT_LE(right, 800);
  EXPECT_LE(bottom, 600);
  EXPECT_EQ(ReadText(work.File("status.txt")), "0\n") << "cancelled without a level named";
}

// Started as the desktop's menu starts it, in the home folder: the log goes to the user's state
// folder, not into the home folder, and names the game's folder from the root even when the level
// was named relative to the working directory.
TEST(RealWindow, StartedInTheHomeFolderTheLogGoesToTheStateFolder) {
  if (std::string missing = MissingForRealWindow(); !missing.empty()) GTEST_SKIP() << missing;
  testing::TempDir home;
  WriteScript(home, SCRIPT_TOOLS + std::string(R"sh(
log=.local/state/zentrova/log.txt
"$viewer" "$(realpath --relative-to=. "$game")/LEVEL01.CK1" & pid=$!
for i in $(seq 300); do grep -q 'Sprite graphics loading done' $log 2>/dev/null && break; sleep 0.1; done
press_in "$(viewer_window)" Escape
finish
)sh"));
  testing::ProgramResult result = RunUnderXvfb(
      home, testing::GameDataDir(), {.environment = {{"HOME", home.Path()}, {"XDG_STATE_HOME", ""}}});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadText(home.File("status.txt")), "0\n");
  EXPECT_FALSE(std::filesystem::exists(home.File("log.txt"))) << "nothing in the home folder";
  std::string log = ReadText(home.File(".local/state/zentrova/log.txt"));
  EXPECT_NE(log.find("\r\nGame dir = " + AbsolutePath(testing::GameDataDir()) + "/\r\n"), std::string::npos)
      << log.substr(0, 300);
  EXPECT_NE(log.find("\r\n\r\nClosed: "), std::string::npos);
}

// The caption names the level on display, the icon is the program's, and the window's class is the
// one the desktop entry names, so that the desktop shows the window as this program.
TEST(RealWindow, TheWindowNamesTheLevelAndBelongsToTheDesktopEntry) {
  if (std::string missing = MissingForRealWindow(); !missing.empty()) GTEST_SKIP() << missing;
  if (!OnPath("xprop")) GTEST_SKIP() << "xprop is not installed";
  testing::TempDir work;
  WriteScript(work, VIEWER_STARTS + std::string(R"sh(
wait_for 'Sprite graphics loading done'
xdotool getwindowname "$window" > titles.txt
press_in "$window" Next
wait_for 'LEVEL02.CK1'; sleep 0.5
xdotool getwindowname "$window" >> titles.txt
xprop -id "$window" WM_CLASS > class.txt
xprop -id "$window" _NET_WM_ICON | head -n 1 > icon.txt
quit_viewer
)sh"));
  testing::ProgramResult result = RunUnderXvfb(work, testing::GameDataDir());
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadText(work.File("titles.txt")),
            "LEVEL01.CK1 \u2013 ZENTROVA Level Viewer v1.6\nLEVEL02.CK1 \u2013 ZENTROVA Level Viewer v1.6\n");
  EXPECT_NE(ReadText(work.File("icon.txt")).find("Icon (48 x 48)"), std::string::npos)
      << ReadText(work.File("icon.txt"));
  std::string entry = ReadText(std::string(ZENTROVA_SOURCE_DIR) + "/dist/org.zentrova.Zentrova.desktop");
  size_t key = entry.find("\nStartupWMClass=");
  ASSERT_NE(key, std::string::npos) << "the desktop entry names the window's class";
  std::string wmClass = entry.substr(key + 16, entry.find('\n', key + 1) - key - 16);
  EXPECT_EQ(ReadText(work.File("class.txt")),
            "WM_CLASS(STRING) = \"" + wmClass + "\", \"" + wmClass + "\"\n");
  EXPECT_EQ(ReadText(work.File("status.txt")), "0\n");
}

// The window is resized by the user: the view fills it (cells right of the start size, the clear
// colour below the level), and the size in Zentrova.ini was only the start. Also when the desktop
// resizes it while another window is active, where the view draws nothing else (the grown part stayed
// black until the window was active again).
TEST(RealWindow, TheViewFollowsTheWindowsSize) {
  if (std::string missing = MissingForRealWindow(); !missing.empty()) GTEST_SKIP() << missing;
  for (const char* focus : {"active", "in the background"}) {
    testing::TempDir work;
    // Level 1 is 120 x 21 cells: 336 pixel rows of cells over the whole width, the clear colour below.
    WriteScript(work, VIEWER_STARTS + std::string(R"sh(
wait_for 'Sprite graphics loading done'
[ "$3" = active ] || xdotool windowfocus "$(xwininfo -root | awk '/Window id/ {print $4}')"
# Still inside the screen where the window stands, so that xwd sees all of it.
xdotool windowsize "$window" 800 560
for i in $(seq 50); do
  xwd -id "$window" -silent > screen.xwd
  [ "$(python3 xwd.py pixel screen.xwd 760 500)" = 800080 ] && [ "$(python3 xwd.py pixel screen.xwd 760 100)" != 800080 ] && break
  sleep 0.1
done
echo "$(python3 xwd.py pixel screen.xwd 760 100) $(python3 xwd.py pixel screen.xwd 760 500)" > pixels.txt
quit_viewer
)sh"));
    testing::ProgramResult result = RunUnderXvfb(work, testing::GameDataDir(), {.arguments = {focus}});
    ASSERT_EQ(result.status, 0) << focus << ": " << result.err;
    std::istringstream pixels(ReadText(work.File("pixels.txt")));
    std::string cells, below;
    pixels >> cells >> below;
    EXPECT_NE(cells, "800080") << focus << ": cells are drawn where the window grew";
    EXPECT_NE(cells, "000000") << focus;
    EXPECT_EQ(below, "800080") << focus << ": the clear colour below the level";
    EXPECT_EQ(ReadText(work.File("status.txt")), "0\n") << focus;
  }
}

// Under a window manager, as on a desktop: maximised, the view fills the screen's work area; F11
// shows it on the whole screen and brings the window back.
TEST(RealWindow, MaximisedAndFullScreenTheViewFillsTheScreen) {
  if (std::string missing = MissingForRealWindow(); !missing.empty()) GTEST_SKIP() << missing;
  for (const char* tool : {"openbox", "wmctrl"}) {
    if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  testing::TempDir work;
  WriteScript(work, SCRIPT_TOOLS + R"sh(
openbox > /dev/null 2>&1 & manager=$!
for i in $(seq 100); do wmctrl -m > /dev/null 2>&1 && break; sleep 0.1; done
)sh" + VIEWER_STARTS.substr(SCRIPT_TOOLS.size()) +
                        R"sh(
wait_for 'Sprite graphics loading done'
size() { xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }
# Runs the command, waits for the window to take another size, and prints the size it took.
resized_by() {
  before=$(size); "$@" > /dev/null
  for i in $(seq 50); do [ "$(size)" != "$before" ] && break; sleep 0.1; done; sleep 0.5; size
}
view_fills() { xwd -id "$window" -silent > screen.xwd; python3 xwd.py pixel screen.xwd $(( $1 - 20 )) 100; }
echo "maximised $(resized_by wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz) $(view_fills 1024)" > sizes.txt
echo "restored $(resized_by wmctrl -i -r "$window" -b remove,maximized_vert,maximized_horz)" >> sizes.txt
echo "full screen $(resized_by press_in "$window" F11) $(view_fills 1024)" >> sizes.txt
echo "window $(resized_by press_in "$window" F11)" >> sizes.txt
quit_viewer
kill $manager
)sh");
  testing::ProgramResult result = RunUnderXvfb(work, testing::GameDataDir());
  ASSERT_EQ(result.status, 0) << result.err;
  std::istringstream sizes(ReadText(work.File("sizes.txt")));
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(sizes, line)) lines.push_back(line);
  ASSERT_EQ(lines.size(), 4u) << sizes.str();
  EXPECT_EQ(lines[0].rfind("maximised 1024x", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1], "restored 640x480");
  EXPECT_EQ(lines[2].rfind("full screen 1024x768 ", 0), 0u) << lines[2];
  EXPECT_EQ(lines[3], "window 640x480");
  for (size_t i : {0u, 2u}) {
    EXPECT_NE(lines[i].substr(lines[i].size() - 6), "800080") << lines[i] << ": cells at the right edge";
  }
  EXPECT_EQ(ReadText(work.File("status.txt")), "0\n");
}

// In the level list the mouse moves the one highlight, and the keys go on from where it left it.
TEST(RealWindow, TheLevelListHasOneHighlightThatTheMouseMovesAndTheKeysContinueFrom) {
  if (std::string missing = MissingForRealWindow(); !missing.empty()) GTEST_SKIP() << missing;
  testing::TempDir work;
  WriteScript(work, VIEWER_STARTS + std::string(R"sh(
wait_for 'Sprite graphics loading done'
xdotool mousemove --window "$window" 400 300
press_in "$window" Return
for i in $(seq 50); do
  xwd -id "$window" -silent > screen.xwd && [ -n "$(python3 xwd.py menu screen.xwd)" ] && break; sleep 0.1
done
echo "opened: $(python3 xwd.py menu screen.xwd)" > rows.txt
# Into the fourth row, LEVEL04.CK1, from the left: the last move is the first one over it.
for x in 5 60; do xdotool mousemove --window "$window" $x 77; sleep 0.05; done
sleep 0.5
xwd -id "$window" -silent > screen.xwd
echo "mouse: $(python3 xwd.py menu screen.xwd)" >> rows.txt
press Down; sleep 0.5
xwd -id "$window" -silent > screen.xwd
echo "Down: $(python3 xwd.py menu screen.xwd)" >> rows.txt
press Return
wait_for 'LEVEL05.CK1'
quit_viewer
)sh"));
  testing::ProgramResult result = RunUnderXvfb(work, testing::GameDataDir());
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadText(work.File("rows.txt")), "opened: 0\nmouse: 3\nDown: 4\n");
  EXPECT_NE(ReadText(work.File("log.txt")).find("compression type of \"LEVEL05.CK1\""), std::string::npos)
      << "Enter opened the item below the one the mouse chose";
  EXPECT_EQ(ReadText(work.File("status.txt")), "0\n");
}

// A question asked right after the desktop's requester closed has the view behind it, not what the
// requester left on the window.
TEST(RealWindow, TheViewStaysDrawnBehindAQuestion) {
  if (std::string missing = MissingForRealWindow(); !missing.empty()) GTEST_SKIP() << missing;
  testing::TempDir work;
  std::filesystem::create_directory(work.File("pictures"));
  WriteScript(work, VIEWER_STARTS + std::string(R"sh(
wait_for 'Sprite graphics loading done'; sleep 0.5
xwd -id "$window" -silent > before.xwd
press_in "$window" F2
requester=$(wait_dialog '^Where do you want to save') || { echo "no requester" > seen.txt; quit_viewer; exit 0; }
choose "$requester" "$PWD/pictures/"
question=$(wait_dialog 'ZENTROVA Level Viewer') || { echo "no question" > seen.txt; quit_viewer; exit 0; }
xwd -id "$window" -silent > during.xwd
# Points of the window that the question, placed at the lower right, leaves free.
for point in "20 20" "600 20" "20 400" "200 250"; do
  [ "$(python3 xwd.py pixel before.xwd $point)" = "$(python3 xwd.py pixel during.xwd $point)" ] && echo same >> seen.txt || echo "changed at $point" >> seen.txt
done
press_in "$question" Escape
quit_viewer
)sh"));
  testing::ProgramResult result = RunUnderXvfb(work, testing::GameDataDir());
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadText(work.File("seen.txt")), "same\nsame\nsame\nsame\n");
  EXPECT_EQ(ReadText(work.File("status.txt")), "0\n");
}

// What a window manager's close button sends (WM_DELETE_WINDOW), for a bare X server that has none.
const std::string CLOSE_WINDOW = R"py(
import ctypes, ctypes.util, sys
x = ctypes.CDLL(ctypes.util.find_library("X11"))
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]
class Event(ctypes.Union):
    _fields_ = [("message", ClientMessage), ("pad", ctypes.c_long * 24)]
display = x.XOpenDisplay(None)
event = Event()
event.message.type = 33  # ClientMessage
event.message.window = int(sys.argv[1])
event.message.message_type = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
event.message.format = 32
event.message.data[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(display, event.message.window, 0, 0, ctypes.byref(event))
x.XCloseDisplay(display)
)py";

// Escape on the border question of F2 is no "No", and neither is closing its box: the export is
// cancelled and nothing is written.
TEST(RealWindow, EscapeOnTheBorderQuestionOrClosingItCancelsTheExport) {
  if (std::string missing = MissingForRealWindow(); !missing.empty()) GTEST_SKIP() << missing;
  std::string game = testing::GameDataDir();
  testing::TempDir work, copy;
  CopyGame(game, copy);
  work.Write("close_window.py", CLOSE_WINDOW);
  WriteScript(work, VIEWER_STARTS + DIALOGS + std::string(R"sh(
wait_for 'Sprite graphics loading done'
press_in "$window" F2
# The folder requester opens in the game's folder: Select (Alt+S) takes it.
chooser=$(wait_dialog '^Where do you want to save the level pictures') && press_in "$chooser" alt+s
answer_box Escape
sleep 1
[ -n "$(boxes)" ] && { echo "a box after the question" >> boxes.txt; answer_box Return; }
press_in "$window" F3
chooser=$(wait_dialog '^Where do you want to save the level pictures') && press_in "$chooser" alt+s
b=$(wait_box) && python3 close_window.py "${b%% *}" && wait_gone "$b" && echo closed >> boxes.txt
sleep 1
[ -n "$(boxes)" ] && { echo "a box after the question" >> boxes.txt; answer_box Return; }
quit_viewer
)sh"));
  testing::ProgramResult result = RunUnderXvfb(work, copy.Path());
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadText(work.File("boxes.txt")), "box\nclosed\n") << "the questions, and no notice after them";
  EXPECT_EQ(ReadText(work.File("status.txt")), "0\n");
  for (const std::string& name : ListDirectory(copy.Path())) {
    EXPECT_EQ(name.find(".png"), std::string::npos) << name << " was written";
  }
}

// F4 into a folder where a file cannot be written: one notice, which names the file and the reason,
// and the same line in log.txt; the export goes no further.
TEST(RealWindow, AnExportThatCannotWriteAFileSaysWhyOnceAndStops) {
  if (std::string missing = MissingForRealWindow(); !missing.empty()) GTEST_SKIP() << missing;
  std::string game = testing::GameDataDir();
  testing::TempDir work, copy;
  CopyGame(game, copy);
  // The first file of the export has a folder in its place (which no user's rights get around).
  std::filesystem::create_directory(copy.File("FONT.PNG"));
  WriteScript(work, VIEWER_STARTS + DIALOGS + std::string(R"sh(
wait_for 'Sprite graphics loading done'
press_in "$window" F4
chooser=$(wait_dialog '^Where do you want to export the images') && press_in "$chooser" alt+s
answer_box Return
sleep 1
[ -n "$(boxes)" ] && answer_box Return
quit_viewer
)sh"));
  testing::ProgramResult result = RunUnderXvfb(work, copy.Path());
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadText(work.File("boxes.txt")), "box\n") << "one notice";
  EXPECT_EQ(ReadText(work.File("status.txt")), "0\n");
  std::string log = ReadText(work.File("log.txt"));
  EXPECT_NE(log.find("ERROR: Couldn't write " + copy.File("FONT.PNG") + ": a folder has that name\r\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("Couldn't write ", log.find("Couldn't write ") + 1), std::string::npos) << "once";
  EXPECT_EQ(ListDirectory(copy.Path()).size(), 5u) << "the game's four files and the folder, nothing more";
}

// Control+T says where it saved the tiles, in a notice and in log.txt.
TEST(RealWindow, SavingTheTilesetTellsWhereItWent) {
  if (std::string missing = MissingForRealWindow(); !missing.empty()) GTEST_SKIP() << missing;
  std::string game = testing::GameDataDir();
  testing::TempDir work, copy;
  CopyGame(game, copy);
  WriteScript(work, VIEWER_STARTS + DIALOGS + std::string(R"sh(
wait_for 'Sprite graphics loading done'
press_in "$window" ctrl+t
# The save requester offers Tileset.png in the game's folder: Enter takes it.
chooser=$(wait_dialog '^Save Tileset Bitmap as') && press_in "$chooser" Return
answer_box Return
quit_viewer
)sh"));
  testing::ProgramResult result = RunUnderXvfb(work, copy.Path());
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadText(work.File("boxes.txt")), "box\n") << "the notice";
  EXPECT_EQ(ReadText(work.File("status.txt")), "0\n");
  EXPECT_TRUE(std::filesystem::exists(copy.File("Tileset.png")));
  EXPECT_NE(
      ReadText(work.File("log.txt")).find("Tileset saved to " + copy.File("Tileset.png") + " (611 tiles)"),
      std::string::npos);
}

// A damaged level copied away from its game: two notices at start-up, one for the damage and one for
// the missing graphics files, and no more once the view runs.
TEST(RealWindow, ADamagedLevelWithoutItsGameIsToldAtStartUp) {
  if (std::string missing = MissingForRealWindow(); !missing.empty()) GTEST_SKIP() << missing;
  std::string game = testing::GameDataDir();
  testing::TempDir work, lonely;
  std::string level = ReadText(game + "/LEVEL01.CK1");
  lonely.Write("LEVEL01.CK1", level.substr(0, 700));
  WriteScript(work, VIEWER_STARTS + DIALOGS + std::string(R"sh(
answer_box Return
answer_box Return
wait_for 'Sprite graphics loading done'
sleep 1
[ -n "$(boxes)" ] && answer_box Return
quit_viewer
)sh"));
  testing::ProgramResult result = RunUnderXvfb(work, lonely.Path());
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadText(work.File("boxes.txt")), "box\nbox\n");
  EXPECT_EQ(ReadText(work.File("status.txt")), "0\n");
  EXPECT_NE(ReadText(work.File("log.txt")).find("  Looked for in " + lonely.Path() + "/: EGAHEAD.CK1"),
            std::string::npos);
}

// F and a query typed as a person types it (the F itself goes into no query), Enter searches every
// level, Down and Enter go to the second cell found: level 2's start.
TEST(RealWindow, TheFindKeySearchesTheLevelsAndGoesToTheCellChosen) {
  if (std::string missing = MissingForRealWindow(); !missing.empty()) GTEST_SKIP() << missing;
  testing::TempDir work;
  WriteScript(work, VIEWER_STARTS + std::string(R"sh(
loads() { grep -c "compression type of \"$1\"" log.txt 2>/dev/null; }
wait_until_loaded() { for i in $(seq 300); do [ "$(loads "$1")" -ge "$2" ] && return 0; sleep 0.1; done; return 1; }
wait_for 'Sprite graphics loading done'
press_in "$window" f; sleep 0.3
xdotool type --delay 120 'v 255'; sleep 0.3
xdotool key Return
# The search loads every level and then level 1 again.
wait_until_loaded LEVEL01.CK1 3 && echo searched > find.txt
sleep 0.3
xdotool key Down; sleep 0.3; xdotool key Return
wait_until_loaded LEVEL02.CK1 2 && echo "went to level 2" >> find.txt
sleep 0.3
quit_viewer
)sh"));
  testing::ProgramResult result = RunUnderXvfb(work, testing::GameDataDir());
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadText(work.File("find.txt")), "searched\nwent to level 2\n") << ReadText(work.File("log.txt"));
  EXPECT_EQ(ReadText(work.File("status.txt")), "0\n");
}

#endif

}  // namespace
}  // namespace zentrova
