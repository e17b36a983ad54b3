// SIGINT and SIGTERM as a request to end the program. They are blocked in every thread but one of
// their own, which records the request that the program's polled loops see; when the program has not
// ended by itself shortly after (it waits in a system dialog that cannot be interrupted, or in long
// work), that thread ends it: the forced end (the log's closing line), then the processes it started
// (SDL shows its message box from a child), then the exit with status 128 + the signal.
#pragma once

#include <signal.h>

#include <atomic>
#include <functional>
#include <thread>

namespace zentrova {

class TTerminationWatch {
 public:
  // How long the program has to end by itself once asked; a second signal does not wait for it.
  static constexpr int GRACE_MS = 1000;

  // Before any other thread starts: threads inherit the blocked signals. Processes started later
  // get them unblocked.
  explicit TTerminationWatch(std::function<void()> forcedEnd);
  // Stops watching and gives the thread that made the watch its signal mask back.
  ~TTerminationWatch();
  TTerminationWatch(const TTerminationWatch&) = delete;
  TTerminationWatch& operator=(const TTerminationWatch&) = delete;

 private:
  void Watch();

  std::function<void()> fForcedEnd;
  sigset_t fPreviousMask;
  std::atomic<bool> fStopping{false};
  std::thread fThread;
};

// The signal that asked the program to end, 0 while none did.
int TerminationSignal();
// The same as a plain function, for code that only takes C function pointers.
bool TerminationRequested();

}  // namespace zentrova
