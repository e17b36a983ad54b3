/*
 * Nests two scoped channels and checks that UserChannel() reaches the innermost one alive, then
 * the outer one again once the inner scope ends. With no scope alive, questions get No or Cancel
 * and messages vanish.
 */
#include "base/user_channel.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace zentrova {
namespace {

class TRecorder : public TNobodyThere {
 public:
  void Message(const std::string& text, bool serious) override {
    // The "!" keeps the serious flag in the same string, so one comparison covers text, flag and
    // order.
    seen.push_back((serious ? "!" : "") + text);
  }
  std::vector<std::string> seen;
};

TEST(UserChannel, ScopedChannelAnswersWhileItLivesAndNobodyBeforeAndAfter) {
  EXPECT_FALSE(UserChannel().AskYesNo("anyone?", true));
  EXPECT_EQ(UserChannel().AskYesNoCancel("anyone?"), Answer::Cancel);
  TRecorder outer, inner;
  {
    TScopedUserChannel scopeOuter(outer);
    UserChannel().Message("plain", false);
    {
      TScopedUserChannel scopeInner(inner);
      UserChannel().Message("grave", true);
    }
    UserChannel().Message("back", false);
  }
  UserChannel().Message("dropped", true);
  EXPECT_EQ(outer.seen, (std::vector<std::string>{"plain", "back"}));
  EXPECT_EQ(inner.seen, (std::vector<std::string>{"!grave"}));
}

}  // namespace
}  // namespace zentrova
