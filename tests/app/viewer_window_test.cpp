// The viewer's window as the desktop shows it: a caption that follows the level on display, and the
// program's icon.
#include "app/viewer_window.hpp"

#include <gtest/gtest.h>

#include "app/viewer_main.hpp"
#include "base/application.hpp"
#include "support/headless_view.hpp"
#include "support/level_builder.hpp"
#include "support/temp_dir.hpp"

namespace zentrova {
namespace {

TEST(ViewerWindow, TheCaptionFollowsTheLevelOnDisplay) {
  testing::TempDir work, game;
  testing::ScopedWorkingDirectory cd(work.Path());
  for (const char* name : {"LEVEL03.CK1", "LEVEL04.CK1", "MYLEVEL.CK1"}) {
    game.Write(name, testing::TLevelFixture().PlainBytes());
  }
  struct Case {
    const char* opened;
    std::vector<int> keys;
    const char* caption;
  };
  // NEXT goes on to the following numbered level and wraps round: with only LEVEL03 and LEVEL04 in
  // the folder, two taps lead back to LEVEL03. MYLEVEL.CK1 is not among the levels visited.
  const Case cases[] = {
      {"LEVEL03.CK1", {}, "LEVEL03.CK1 \u2013 ZENTROVA Level Viewer v1.6"},
      {"LEVEL03.CK1", {vk::NEXT}, "LEVEL04.CK1 \u2013 ZENTROVA Level Viewer v1.6"},
      {"LEVEL03.CK1", {vk::NEXT, vk::NEXT}, "LEVEL03.CK1 \u2013 ZENTROVA Level Viewer v1.6"},
      {"MYLEVEL.CK1", {}, "MYLEVEL.CK1 \u2013 ZENTROVA Level Viewer v1.6"},
  };
  for (const Case& c : cases) {
    TManualClock clock;
    TScriptedInput input;
    TOffscreenGraphics graphics{clock};
    TScriptedDialogs dialogs;
    TViewerPlatform platform{graphics, input, dialogs, clock};
    TViewerSession session(platform);
    ASSERT_TRUE(session.Start(game.File(c.opened)));
    for (int key : c.keys) {
      input.Tap(key);
      // Each tap gets a pass of its own, so two taps of the same key count as two.
      input.EndPass();
    }
    // Set once the keys are queued; Run returns when the script is used up.
    input.SetCloseWhenDone(true);
    TViewLoop(session.State()).Run();
    EXPECT_EQ(ApplicationTitle(), c.caption) << c.opened << " and " << c.keys.size() << " keys";
  }
}

TEST(ViewerWindow, TheIconIsTheProgramsPictureWithItsTransparentCorners) {
  PixmapPtr icon = ProgramIcon();
  // Skipping returns from the test, so a null icon is not used below.
  if (!icon) GTEST_SKIP() << "built without rsvg-convert or Python: no icon";
  EXPECT_EQ(icon->Width(), 48);
  EXPECT_EQ(icon->Height(), 48);
  EXPECT_EQ(icon->Format(), PixmapFormat::RGBA32);
  // A pixel value holds alpha in its top byte, then red, with blue in the lowest byte.
  EXPECT_EQ(icon->GetPixel(0, 0) >> 24, 0u) << "outside the rounded square";
  EXPECT_EQ(icon->GetPixel(24, 24) >> 24, 255u) << "inside it";
  // The view of tiles in the middle: blue sky (#6fa0ee, #5d8fe0), blended at the edges of its cells.
  uint32_t sky = icon->GetPixel(10, 10) & 0xFFFFFF;
  // Low byte against bits 16 to 23: for #6fa0ee that is 238 against 111. Blending rules out a
  // check for an exact colour.
  EXPECT_GT(sky & 0xFF, (sky >> 16) & 0xFF) << std::hex << sky << ": more blue than red";
}

}  // namespace
}  // namespace zentrova
