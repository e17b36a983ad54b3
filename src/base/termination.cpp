#include "base/termination.hpp"

#include <dirent.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>

namespace zentrova {

namespace {

std::atomic<int>& RequestingSignal() {
  static std::atomic<int> signal{0};
  return signal;
}

sigset_t EndSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  return signals;
}

// A process started from here must not inherit the blocked signals: it could not be ended by them.
void UnblockInChild() {
  sigset_t signals = EndSignals();
  pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
}

// The parent process of a process, from the fourth field of /proc/PID/stat (after the name, which
// may hold blanks and parentheses itself).
pid_t ParentOf(const std::string& pid) {
  std::ifstream in("/proc/" + pid + "/stat");
  std::string stat;
  std::getline(in, stat);
  size_t nameEnd = stat.rfind(')');
  if (nameEnd == std::string::npos || nameEnd + 4 >= stat.size()) return 0;
  return static_cast<pid_t>(std::atol(stat.c_str() + nameEnd + 4));
}

// Their signals may be blocked as ours are, so SIGKILL.
void EndChildProcesses() {
  DIR* proc = opendir("/proc");
  if (!proc) return;
  const pid_t self = getpid();
  while (dirent* entry = readdir(proc)) {
    std::string name = entry->d_name;
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    if (ParentOf(name) == self) kill(static_cast<pid_t>(std::atol(name.c_str())), SIGKILL);
  }
  closedir(proc);
}

}  // namespace

TTerminationWatch::TTerminationWatch(std::function<void()> forcedEnd) : fForcedEnd(std::move(forcedEnd)) {
  sigset_t signals = EndSignals();
  pthread_sigmask(SIG_BLOCK, &signals, &fPreviousMask);
  static const bool registered = pthread_atfork(nullptr, nullptr, UnblockInChild) == 0;
  (void)registered;
  fThread = std::thread([this] { Watch(); });
}

TTerminationWatch::~TTerminationWatch() {
  fStopping = true;
  pthread_kill(fThread.native_handle(), SIGTERM);  // wakes the wait, which then sees fStopping
  fThread.join();
  pthread_sigmask(SIG_SETMASK, &fPreviousMask, nullptr);
}

void TTerminationWatch::Watch() {
  sigset_t signals = EndSignals();
  int signal = 0;
  if (sigwait(&signals, &signal) != 0 || fStopping) return;
  RequestingSignal() = signal;
  timespec grace{GRACE_MS / 1000, (GRACE_MS % 1000) * 1000000L};
  while (sigtimedwait(&signals, nullptr, &grace) < 0 && errno == EINTR) {
  }
  if (fStopping) return;
  fForcedEnd();
  EndChildProcesses();
  _exit(128 + signal);
}

int TerminationSignal() {
  return RequestingSignal();
}

bool TerminationRequested() {
  return TerminationSignal() != 0;
}

}  // namespace zentrova
