/*
 * Checks the GTK requesters in two ways: the conversion of filter patterns into glob patterns that
 * ignore case, and the fallback to the requester drawn in the window when there is no display. The
 * fallback runs through the native dialogs with scripted input.
 */
#if defined(ZENTROVA_HAVE_GTK) && defined(ZENTROVA_HAVE_HEADLESS)

#include "platform/gtk/gtk_requesters.hpp"

#include <gtest/gtest.h>

#include "platform/headless/manual_clock.hpp"
#include "platform/headless/offscreen_graphics.hpp"
#include "platform/headless/scripted_input.hpp"
#include "platform/sdl/native_dialogs.hpp"
#include "support/scoped_env.hpp"
#include "support/temp_dir.hpp"

namespace zentrova {
namespace {

TEST(GtkDialogs, FilterPatternsIgnoreCase) {
  // Each letter becomes a set of its two cases and digits stay as they are. A question mark or
  // bracket is put in a set of its own, because a glob would otherwise read it as special; the
  // star keeps its meaning.
  const std::pair<const char*, const char*> cases[] = {
      {"*.png", "*.[pP][nN][gG]"},
      {"*.ck1", "*.[cC][kK]1"},
      {"level*.ck1", "[lL][eE][vV][eE][lL]*.[cC][kK]1"},
      {"*", "*"},
      {"*.a?", "*.[aA][?]"},
      {"*.[x]", "*.[[][xX][]]"},
  };
  for (const auto& [filterPattern, gtkPattern] : cases) {
    EXPECT_EQ(CaseInsensitivePattern(filterPattern), gtkPattern);
  }
}

TEST(GtkDialogs, WithoutADisplayTheRequesterIsDrawnInTheWindow) {
  testing::ScopedNoDisplay noDisplay;
  if (GtkAvailable()) GTEST_SKIP() << "GTK was already started on a display in this process";

  testing::TempDir dir;
  TManualClock clock;
  TOffscreenGraphics graphics(clock);
  ASSERT_TRUE(graphics.OpenWindow(320, 240, 0, 0));
  TScriptedInput input;
  input.SetCloseWhenDone(true);
  input.Type("tiles.png");
  input.EndPass();
  input.Tap(vk::RETURN);
  TNativeDialogs dialogs(&graphics, &input, &clock);
  EXPECT_EQ(dialogs.FileRequester("Save Tileset Bitmap as ...", "PNG Images:png", true, dir.Path() + "/"),
            dir.File("tiles.png"));
  // The first requester has used up the script, so this one sees the window close and returns an
  // empty path.
  EXPECT_EQ(dialogs.FolderRequester("Where do you want to export the images?", dir.Path()), "");  // cancelled
}

}  // namespace
}  // namespace zentrova

#endif
