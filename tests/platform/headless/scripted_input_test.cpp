/*
 * Checks the scripted input that stands in for a user. Events are queued into passes divided by
 * EndPass, and each Poll delivers one pass, after which the usual key, mouse and text queries see
 * it. Running out of passes can be made to request a close, which ends loops that wait for the
 * user.
 */
#ifdef ZENTROVA_HAVE_HEADLESS

#include "platform/headless/scripted_input.hpp"

#include <gtest/gtest.h>

namespace zentrova {
namespace {

TEST(ScriptedInput, EachPollHandsOutOnePassOfEvents) {
  TScriptedInput input;
  input.Press(vk::RIGHT);
  input.MoveMouse(100, 50);
  input.EndPass();
  input.Release(vk::RIGHT);
  // No EndPass follows, yet this last pass is still delivered by the second Poll.
  input.Tap(vk::TAB);
  EXPECT_FALSE(input.KeyDown(vk::RIGHT));  // nothing before the first poll

  input.Poll();
  EXPECT_TRUE(input.KeyHit(vk::RIGHT));
  EXPECT_TRUE(input.KeyDown(vk::RIGHT));
  EXPECT_EQ(input.MouseX(), 100);
  EXPECT_FALSE(input.KeyHit(vk::TAB));
  EXPECT_FALSE(input.Finished());

  input.Poll();
  EXPECT_FALSE(input.KeyDown(vk::RIGHT));
  EXPECT_TRUE(input.KeyHit(vk::TAB));
  // A tap is a press and a release in one pass, so it leaves a hit but no held key.
  EXPECT_FALSE(input.KeyDown(vk::TAB));
  EXPECT_TRUE(input.Finished());
  EXPECT_FALSE(input.CloseRequested());
}

TEST(ScriptedInput, TextClicksWheelAndClose) {
  TScriptedInput input;
  // The two UTF-8 bytes C3 A9 arrive as one character, 0xE9.
  input.Type("a\xC3\xA9");
  input.Click(1);
  input.Wheel(-2);
  input.RequestClose();
  input.Poll();
  EXPECT_EQ(input.GetChar(), 'a');
  EXPECT_EQ(input.GetChar(), 0xE9);
  EXPECT_TRUE(input.MouseHit(1));
  EXPECT_EQ(input.MouseWheel(), -2);
  EXPECT_TRUE(input.CloseRequested());
}

TEST(ScriptedInput, CloseWhenDoneEndsADrivenLoop) {
  TScriptedInput input;
  input.SetCloseWhenDone(true);
  input.Tap(vk::F5);
  input.EndPass();
  input.Tap(vk::F6);
  int passes = 0;
  // The limit keeps the test from hanging if the close request never comes. It should come with
  // the second Poll, the one that delivers F6.
  while (!input.CloseRequested() && passes < 100) {
    input.Poll();
    ++passes;
  }
  EXPECT_EQ(passes, 2);
  EXPECT_TRUE(input.KeyHit(vk::F6));  // the last pass's keys still arrive
}

TEST(ScriptedInput, SuspensionLastsAGivenNumberOfQueries) {
  TScriptedInput input;
  EXPECT_FALSE(input.Suspended());
  input.SuspendFor(2);
  EXPECT_TRUE(input.Suspended());
  EXPECT_TRUE(input.Suspended());
  EXPECT_FALSE(input.Suspended());
}

}  // namespace
}  // namespace zentrova

#endif  // ZENTROVA_HAVE_HEADLESS
