/*
 * Checks that Notify passes its text and seriousness to the installed handler, and does nothing
 * without one.
 */
#include "platform/notify.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace zentrova {
namespace {

TEST(Notify, GoesToTheInstalledHandler) {
  std::vector<std::string> seen;
  NotificationHandler previous = SetNotificationHandler(
      [&](const std::string& text, bool serious) { seen.push_back((serious ? "!" : "") + text); });
  Notify("plain", false);
  Notify("grave", true);
  SetNotificationHandler(nullptr);
  Notify("dropped", true);  // without a handler nothing happens
  // The handler outlives the test and the lambda refers to the local list, so the previous one is
  // put back.
  SetNotificationHandler(previous);
  EXPECT_EQ(seen, (std::vector<std::string>{"plain", "!grave"}));
}

}  // namespace
}  // namespace zentrova
