// A real SDL window under Xvfb: the test binary runs itself again under an X server of its own, and the child
// opens the window, draws, reads the frame back and receives a key typed by xdotool.
#ifdef ZENTROVA_HAVE_HEADLESS

#include "platform/sdl/sdl_window.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "base/application.hpp"
#include "platform/sdl/sdl_clock.hpp"
#include "platform/sdl/sdl_dialogs.hpp"
#include "platform/sdl/sdl_input.hpp"
#include "support/frames.hpp"
#include "support/run_program.hpp"

namespace zentrova {
namespace {

constexpr const char* CHILD_VARIABLE = "ZENTROVA_XVFB_CHILD";

bool OnPath(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// In the test process: runs this one test again in a child under its own X server; true there.
bool InXvfbChild(const std::string& test, const std::string& serverOptions) {
  if (std::getenv(CHILD_VARIABLE) != nullptr) return true;
  if (!OnPath("Xvfb")) {
    ADD_FAILURE() << "Xvfb is not installed (scripts/install-deps)";
    return false;
  }
  char self[4096];
  ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
  EXPECT_GT(length, 0);
  if (length <= 0) return false;
  self[length] = '\0';
  std::string command = std::string(CHILD_VARIABLE) + "=1 " + testing::PrivateXvfb() +
                        " -s '-screen 0 800x600x24 " + serverOptions + "' '" + self +
                        "' --gtest_filter=" + test;
  int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  return false;
}

TEST(SdlWindow, OpensDrawsAndReadsKeysUnderXvfb) {
  if (!InXvfbChild("SdlWindow.OpensDrawsAndReadsKeysUnderXvfb", "")) return;

  alarm(60);  // a dialog that never gets its key ends the child instead of hanging the test run
  SetApplicationTitle("Zentrova window test");
  TSdlClock clock;
  TSdlWindowGraphics graphics(clock);
  ASSERT_TRUE(graphics.OpenWindow(320, 240, 0, 60));
  EXPECT_EQ(graphics.Width(), 320);
  EXPECT_NE(graphics.Window(), nullptr);
  std::string renderer = graphics.RendererName();
  EXPECT_TRUE(renderer == "opengl" || renderer == "software") << renderer;
  std::printf("renderer: %s\n", renderer.c_str());

  graphics.SetClearColor(128, 0, 128);
  graphics.Clear();
  graphics.SetColor(255, 0, 0);
  graphics.SetScale(2, 2);
  graphics.DrawRect(20, 20, 1, 1);
  PixmapPtr frame = graphics.ReadFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(testing::FindColour(*frame, testing::RED), testing::Filled(20, 20, 21, 21));
  EXPECT_EQ(testing::FindColour(*frame, 0xFF800080u).count, 320 * 240 - 4);
  graphics.Present();

  // A full-screen mode the display does not have is refused, leaving no window.
  TSdlWindowGraphics fullScreen(clock);
  EXPECT_FALSE(fullScreen.OpenWindow(1234, 567, 32, 60));
  EXPECT_EQ(fullScreen.Width(), 0);

  TSdlInput input;
  for (int i = 0; i < 10; ++i) {
    input.Poll();
    SDL_Delay(10);
  }
  if (!OnPath("xdotool") || !OnPath("xwininfo")) return;
  std::string type =
      "xdotool search --name 'Zentrova window test' windowfocus --sync key --delay 50 Page_Down";
  ASSERT_EQ(std::system(type.c_str()), 0);
  bool hit = false;
  for (int i = 0; i < 200 && !hit; ++i) {
    input.Poll();
    hit = input.KeyHit(vk::NEXT);
    SDL_Delay(10);
  }
  EXPECT_TRUE(hit);

  // Questions: Return picks the default Yes, Escape the No or Cancel button.
  SetApplicationTitle("Zentrova question");
  TSdlDialogs dialogs(&graphics, &input, &clock);
  // The box is a window of its own; xdotool cannot find it by name, xwininfo can.
  auto answerWith = [](const char* key) {
    std::string command =
        std::string("(for i in $(seq 100); do id=$(xwininfo -root -tree | grep '\"Zentrova question\"'") +
        " | awk '{print $1}' | tail -1); [ -n \"$id\" ] && break; sleep 0.05; done; " +
        "xdotool windowfocus --sync $id key " + key + ") >/dev/null 2>&1 &";
    ASSERT_EQ(std::system(command.c_str()), 0);
  };
  answerWith("Return");
  EXPECT_TRUE(dialogs.AskYesNo("Yes?", false));
  answerWith("Escape");
  EXPECT_FALSE(dialogs.AskYesNo("No?", true));
  answerWith("Escape");
  EXPECT_EQ(dialogs.AskYesNoCancel("Cancel?"), Answer::Cancel);
  answerWith("Return");
  dialogs.MessageBox("Done.", false);
}

// An X server without the core fonts (only its two built-in ones), where SDL's own box cannot be
// shown: the box is drawn in the window and the keys typed there answer it.
TEST(SdlWindow, WithoutTheXCoreFontsBoxesAreDrawnInTheWindow) {
  if (!InXvfbChild("SdlWindow.WithoutTheXCoreFontsBoxesAreDrawnInTheWindow", "-fp built-ins")) return;
  if (!OnPath("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  alarm(60);
  SetApplicationTitle("Zentrova drawn box");
  TSdlClock clock;
  TSdlWindowGraphics graphics(clock);
  ASSERT_TRUE(graphics.OpenWindow(320, 240, 0, 60));
  TSdlInput input;
  TSdlDialogs dialogs(&graphics, &input, &clock);
  auto typeLater = [](const char* keys) {
    std::string command =
        std::string("(sleep 0.5; xdotool search --name 'Zentrova drawn box' windowfocus --sync ") +
        "key --delay 100 " + keys + ") >/dev/null 2>&1 &";
    ASSERT_EQ(std::system(command.c_str()), 0);
  };
  typeLater("Return");
  EXPECT_TRUE(dialogs.AskYesNo("Yes?", false));
  typeLater("Right Return");
  EXPECT_FALSE(dialogs.AskYesNo("No?", false));
  typeLater("Escape");
  EXPECT_EQ(dialogs.AskYesNoCancel("Cancel?"), Answer::Cancel);
  typeLater("Right Return");
  EXPECT_EQ(dialogs.AskYesNoCancel("No?"), Answer::No);
  typeLater("Return");
  dialogs.MessageBox("Level 1:\tLEVEL01.CK1", false);
}

}  // namespace
}  // namespace zentrova

#endif  // ZENTROVA_HAVE_HEADLESS
