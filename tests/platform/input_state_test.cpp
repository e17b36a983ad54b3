#include "platform/input_state.hpp"

#include <gtest/gtest.h>

namespace zentrova {
namespace {

// The abstract Poll is the only thing a back end adds.
class TestInput : public TInputState {
 public:
  void Poll() override {}
};

TEST(InputState, AHitIsReportedOnceAndHeldIsSeparate) {
  TestInput input;
  input.OnKeyDown(vk::DOWN);
  EXPECT_TRUE(input.KeyDown(vk::DOWN));
  EXPECT_TRUE(input.KeyHit(vk::DOWN));
  EXPECT_FALSE(input.KeyHit(vk::DOWN));
  input.OnKeyDown(vk::DOWN);  // auto-repeat while held is no new press
  EXPECT_FALSE(input.KeyHit(vk::DOWN));
  input.OnKeyUp(vk::DOWN);
  EXPECT_FALSE(input.KeyDown(vk::DOWN));
  input.OnKeyDown(vk::DOWN);
  input.OnKeyUp(vk::DOWN);  // a press and release between two checks still counts
  EXPECT_TRUE(input.KeyHit(vk::DOWN));
}

TEST(InputState, CodesOutsideTheTableAreIgnored) {
  TestInput input;
  for (int key : {-1, 256, 100000}) {
    input.OnKeyDown(key);
    EXPECT_FALSE(input.KeyHit(key));
    EXPECT_FALSE(input.KeyDown(key));
  }
  input.OnKeyDown(0);  // unknown SDL keys arrive as 0; harmless
  input.OnMouseButton(0, true);
  input.OnMouseButton(9, true);
  EXPECT_FALSE(input.MouseHit(0));
  EXPECT_FALSE(input.MouseHit(9));
}

TEST(InputState, FlushDiscardsPressesAndTypedTextButNotWhatIsHeld) {
  TestInput input;
  input.OnKeyDown(vk::RETURN);
  input.OnChar('a');
  input.FlushKeys();
  EXPECT_FALSE(input.KeyHit(vk::RETURN));
  EXPECT_TRUE(input.KeyDown(vk::RETURN));
  EXPECT_EQ(input.GetChar(), 0);
}

TEST(InputState, TypedCharactersComeInOrderUpToALimit) {
  TestInput input;
  input.OnChar('h');
  input.OnChar(0xE9);
  input.OnChar(0);  // not a character
  EXPECT_EQ(input.GetChar(), 'h');
  EXPECT_EQ(input.GetChar(), 0xE9);
  EXPECT_EQ(input.GetChar(), 0);
  for (size_t i = 0; i < TInputState::MAX_PENDING_CHARS + 10; ++i) input.OnChar('x');
  size_t read = 0;
  while (input.GetChar() != 0) ++read;
  EXPECT_EQ(read, TInputState::MAX_PENDING_CHARS);
}

TEST(InputState, MouseButtonsWheelCloseAndSuspension) {
  TestInput input;
  input.OnMouseMove(12, 34);
  input.OnMouseButton(1, true);
  EXPECT_EQ(input.MouseX(), 12);
  EXPECT_EQ(input.MouseY(), 34);
  EXPECT_TRUE(input.MouseHit(1));
  EXPECT_FALSE(input.MouseHit(1));
  EXPECT_FALSE(input.MouseHit(2));
  input.OnWheel(2);
  input.OnWheel(-3);
  EXPECT_EQ(input.MouseWheel(), -1);
  EXPECT_EQ(input.MouseWheel(), 0);
  EXPECT_FALSE(input.CloseRequested());
  input.OnCloseRequest();
  EXPECT_TRUE(input.CloseRequested());
  EXPECT_TRUE(input.CloseRequested());  // stays set: every loop in between ends on it
  input.SetSuspended(true);
  EXPECT_TRUE(input.Suspended());
}

}  // namespace
}  // namespace zentrova
