// SIGTERM and SIGINT as a request to end, in a process of their own (death tests): the request the
// program's loops see, and the end the watch makes itself when the program does not end.
#include "base/termination.hpp"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>

namespace zentrova {
namespace {

class Termination : public ::testing::Test {
 protected:
  // The watch starts a thread; a forked child of a threaded process must start afresh.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// A program that polls sees the request and ends by itself, with its own status.
[[noreturn]] void EndWhenAsked(int signal) {
  TTerminationWatch watch([] { std::fputs("forced end\n", stderr); });
  kill(getpid(), signal);
  while (!TerminationRequested()) usleep(1000);
  std::fprintf(stderr, "asked by %d\n", TerminationSignal());
  std::exit(0);
}

// A program that never looks (a system dialog open) is ended by the watch.
[[noreturn]] void NeverLook(int signal) {
  TTerminationWatch watch([] { std::fputs("forced end\n", stderr); });
  kill(getpid(), signal);
  for (;;) pause();
}

TEST_F(Termination, AProgramThatPollsSeesTheRequestAndEndsItself) {
  EXPECT_EXIT(EndWhenAsked(SIGTERM), ::testing::ExitedWithCode(0), "^asked by 15\n$");
  EXPECT_EXIT(EndWhenAsked(SIGINT), ::testing::ExitedWithCode(0), "^asked by 2\n$");
}

TEST_F(Termination, AProgramThatDoesNotEndIsEndedWithTheForcedEndAndStatus128PlusTheSignal) {
  EXPECT_EXIT(NeverLook(SIGTERM), ::testing::ExitedWithCode(128 + SIGTERM), "^forced end\n$");
  EXPECT_EXIT(NeverLook(SIGINT), ::testing::ExitedWithCode(128 + SIGINT), "^forced end\n$");
}

TEST_F(Termination, WithoutASignalNothingIsRequestedAndTheWatchGivesTheMaskBack) {
  sigset_t before, after;
  pthread_sigmask(SIG_SETMASK, nullptr, &before);
  {
    TTerminationWatch watch([] {});
  }
  pthread_sigmask(SIG_SETMASK, nullptr, &after);
  EXPECT_EQ(TerminationSignal(), 0);
  EXPECT_FALSE(TerminationRequested());
  for (int signal : {SIGINT, SIGTERM}) EXPECT_EQ(sigismember(&after, signal), sigismember(&before, signal));
}

}  // namespace
}  // namespace zentrova
