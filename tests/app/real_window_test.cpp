// The viewer in a real window under Xvfb, driven with xdotool as a user would drive it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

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

// The start and end of every script: the viewer on the level "$2", its window found; Escape ends it
// (or, when it did not end on Escape, a menu or requester still open, the script does, so that the
// test cannot hang) and its exit status is written to status.txt.
const std::string VIEWER_STARTS = R"(
viewer="$1"; level="$2"
"$viewer" "$level" & pid=$!
logged() { grep -q "$1" log.txt 2>/dev/null; }
# Waits are long (a loaded machine starts the viewer slowly) and end as soon as the thing is there.
wait_for() { for i in $(seq 300); do logged "$1" && return 0; sleep 0.1; done; return 1; }
window_named() { xdotool search --name "$1" 2>/dev/null | head -n 1; }
for i in $(seq 300); do
  window=$(window_named '^ZENTROVA Level Viewer v1.6 - .CK1$')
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

// For the scripts that answer the viewer's dialogs. Its message boxes and questions are top-level
// windows of their own named as the viewer's window (xdotool's search does not find them, xwininfo
// lists them); keys are held as long as a person holds them.
const std::string DIALOGS = R"sh(
# Each box as "ID GEOMETRY": a box that follows another may get its window id, but not its size.
boxes() {
  local name; name=$(xdotool getwindowname "$window")
  xwininfo -root -children 2>/dev/null | grep -F "\"$name\":" | awk '{print $1, $(NF-1)}' | while read -r w shape; do
    [ "$(printf %d "$w")" != "$window" ] && echo "$(printf %d "$w") $shape"
  done
}
wait_box() { for i in $(seq 100); do b=$(boxes | head -n 1); [ -n "$b" ] && { echo "$b"; return 0; }; sleep 0.1; done; return 1; }
wait_gone() { for i in $(seq 100); do boxes | grep -qxF "$1" || return 0; sleep 0.1; done; return 1; }
wait_window() { for i in $(seq 300); do w=$(window_named "$1"); [ -n "$w" ] && { echo "$w"; return 0; }; sleep 0.1; done; return 1; }
hold() { xdotool windowfocus --sync "$1" 2>/dev/null; xdotool keydown "$2"; sleep 0.15; xdotool keyup "$2"; }
# Answers the box that is open with a key, and counts the boxes answered in boxes.txt.
answer_box() { b=$(wait_box) || return 1; hold "${b%% *}" "$1"; echo box >> boxes.txt; wait_gone "$b"; }
)sh";

// The game's files that the viewer reads for a level of it, copied where a test may change them.
void CopyGame(const std::string& from, const testing::TempDir& to) {
  for (const char* name : {"EGAHEAD.CK1", "EGALATCH.CK1", "EGASPRIT.CK1", "LEVEL01.CK1"}) {
    std::filesystem::copy_file(from + "/" + name, to.File(name));
  }
}

testing::ProgramResult RunUnderXvfb(const testing::TempDir& work, const std::string& level) {
  return testing::RunProgram("/usr/bin/env",
                             {testing::PrivateXvfb(), "-s", "-screen 0 1024x768x24", "bash", "drive.sh",
                              ZENTROVA_VIEWER_PATH, level},
                             work.Path());
}

TEST(RealWindow, KeysDriveTheViewerAndEscapeEndsIt) {
  std::string game = testing::GameDataDir();
  if (game.empty()) GTEST_SKIP() << "the shareware game files are not present";
  for (const char* tool : {"Xvfb", "xdotool", "xwd", "python3"}) {
    if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  testing::TempDir work;
  // Page Down steps to level 2; Enter, held as long as a person holds it, opens the menu; Down and
  // Enter pick level 3. The menu is seen on the screen (its selection colour) before Down is typed,
  // and nothing is pressed twice.
  work.Write("shows_menu.py", std::string(R"(
import struct, sys
data = open(sys.argv[1], "rb").read()
f = struct.unpack(">25I", data[:100])
header, width, height, order, bpp, line, ncolours = f[0], f[4], f[5], f[7], f[11], f[12], f[19]
masks = f[14:17]
pixels = data[header + 12 * ncolours:]
shift = lambda m: (m & -m).bit_length() - 1
wanted, step = (0xAA, 0xAA, 0xFF), bpp // 8
for y in range(height):
    for x in range(width):
        v = int.from_bytes(pixels[y * line + x * step:y * line + (x + 1) * step], "little" if order == 0 else "big")
        if tuple((v & m) >> shift(m) for m in masks) == wanted:
            sys.exit(0)
sys.exit(1)
)"));
  work.Write("drive.sh", VIEWER_STARTS + std::string(R"(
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
  xwd -id "$window" -silent > screen.xwd 2>/dev/null && python3 shows_menu.py screen.xwd && { menu=yes; break; }
  sleep 0.1
done
echo $menu > menu.txt
xdotool key Down; sleep 0.3; xdotool key Return
wait_for 'LEVEL03.CK1'
quit_viewer
)"));
  testing::ProgramResult result = RunUnderXvfb(work, game + "/LEVEL01.CK1");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadText(work.File("title.txt")), "ZENTROVA Level Viewer v1.6 - .CK1\n");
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
  std::string game = testing::GameDataDir();
  if (game.empty()) GTEST_SKIP() << "the shareware game files are not present";
  for (const char* tool : {"Xvfb", "xdotool"}) {
    if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  testing::TempDir work;
  work.Write("drive.sh", VIEWER_STARTS + std::string(R"sh(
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
  testing::ProgramResult result = RunUnderXvfb(work, game + "/LEVEL01.CK1");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadText(work.File("requester.txt")), "opened\n") << "the requester, and only once";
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
  std::string game = testing::GameDataDir();
  if (game.empty()) GTEST_SKIP() << "the shareware game files are not present";
  for (const char* tool : {"Xvfb", "xdotool", "xwininfo", "python3"}) {
    if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  testing::TempDir work, copy;
  CopyGame(game, copy);
  work.Write("close_window.py", CLOSE_WINDOW);
  work.Write("drive.sh", VIEWER_STARTS + DIALOGS + std::string(R"sh(
wait_for 'Sprite graphics loading done'
hold "$window" F2
# The folder requester opens in the game's folder: Select (Alt+S) takes it.
chooser=$(wait_window '^Where do you want to save the level pictures') && hold "$chooser" alt+s
answer_box Escape
sleep 1
[ -n "$(boxes)" ] && { echo "a box after the question" >> boxes.txt; answer_box Return; }
hold "$window" F3
chooser=$(wait_window '^Where do you want to save the level pictures') && hold "$chooser" alt+s
b=$(wait_box) && python3 close_window.py "${b%% *}" && wait_gone "$b" && echo closed >> boxes.txt
sleep 1
[ -n "$(boxes)" ] && { echo "a box after the question" >> boxes.txt; answer_box Return; }
quit_viewer
)sh"));
  testing::ProgramResult result = RunUnderXvfb(work, copy.File("LEVEL01.CK1"));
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
  std::string game = testing::GameDataDir();
  if (game.empty()) GTEST_SKIP() << "the shareware game files are not present";
  for (const char* tool : {"Xvfb", "xdotool", "xwininfo"}) {
    if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  testing::TempDir work, copy;
  CopyGame(game, copy);
  // The first file of the export has a folder in its place (which no user's rights get around).
  std::filesystem::create_directory(copy.File("FONT.PNG"));
  work.Write("drive.sh", VIEWER_STARTS + DIALOGS + std::string(R"sh(
wait_for 'Sprite graphics loading done'
hold "$window" F4
chooser=$(wait_window '^Where do you want to export the images') && hold "$chooser" alt+s
answer_box Return
sleep 1
[ -n "$(boxes)" ] && answer_box Return
quit_viewer
)sh"));
  testing::ProgramResult result = RunUnderXvfb(work, copy.File("LEVEL01.CK1"));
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
  std::string game = testing::GameDataDir();
  if (game.empty()) GTEST_SKIP() << "the shareware game files are not present";
  for (const char* tool : {"Xvfb", "xdotool", "xwininfo"}) {
    if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  testing::TempDir work, copy;
  CopyGame(game, copy);
  work.Write("drive.sh", VIEWER_STARTS + DIALOGS + std::string(R"sh(
wait_for 'Sprite graphics loading done'
hold "$window" ctrl+t
# The save requester offers Tileset.png in the game's folder: Enter takes it.
chooser=$(wait_window '^Save Tileset Bitmap as') && hold "$chooser" Return
answer_box Return
quit_viewer
)sh"));
  testing::ProgramResult result = RunUnderXvfb(work, copy.File("LEVEL01.CK1"));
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
  std::string game = testing::GameDataDir();
  if (game.empty()) GTEST_SKIP() << "the shareware game files are not present";
  for (const char* tool : {"Xvfb", "xdotool", "xwininfo"}) {
    if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  testing::TempDir work, lonely;
  std::string level = ReadText(game + "/LEVEL01.CK1");
  lonely.Write("LEVEL01.CK1", level.substr(0, 700));
  work.Write("drive.sh", VIEWER_STARTS + DIALOGS + std::string(R"sh(
answer_box Return
answer_box Return
wait_for 'Sprite graphics loading done'
sleep 1
[ -n "$(boxes)" ] && answer_box Return
quit_viewer
)sh"));
  testing::ProgramResult result = RunUnderXvfb(work, lonely.File("LEVEL01.CK1"));
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadText(work.File("boxes.txt")), "box\nbox\n");
  EXPECT_EQ(ReadText(work.File("status.txt")), "0\n");
  EXPECT_NE(ReadText(work.File("log.txt")).find("  Looked for in " + lonely.Path() + "/: EGAHEAD.CK1"),
            std::string::npos);
}

#endif

}  // namespace
}  // namespace zentrova
