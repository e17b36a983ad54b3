/*
 * Writes the log of a run, flushing after each write. The file is made when something is first
 * logged, under the first numbered name that no other run holds, and starts with a header. A lock
 * kept on the open file tells other runs that the name is taken. After Close the log takes no more
 * text. The free functions write to the current log, which a TScopedLogRedirect swaps while it
 * lives.
 */
#include "base/log.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "base/application.hpp"

namespace zentrova {

namespace {

constexpr const char* LINE_END = "\r\n";

std::string FormatNow(const char* pattern) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buffer[64];
  // strftime returns 0 when the text does not fit, and the result is then empty.
  size_t n = std::strftime(buffer, sizeof(buffer), pattern, &local);
  return std::string(buffer, n);
}

// Runs at once in one folder before the names run out: log.txt, log-2.txt, ... log-9.txt.
constexpr int MAX_LOG_NUMBER = 9;

std::function<void(const std::string&)>& ProblemHandler() {
  static std::function<void(const std::string&)> handler;
  return handler;
}

// "log.txt" as "log-2.txt": the number goes before the extension.
std::string NumberedName(const std::string& path, int number) {
  if (number == 1) return path;
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  // A dot before the last slash belongs to a folder: "runs.old/log" becomes "runs.old/log-2".
  const size_t at =
      dot != std::string::npos && (slash == std::string::npos || dot > slash) ? dot : path.size();
  return path.substr(0, at) + "-" + std::to_string(number) + path.substr(at);
}

enum class TNameState { Free, InUse, NotAFile };

// Free also for a link (it is replaced) and for a file no run holds locked.
TNameState StateOf(const std::string& path) {
  struct stat info {};
  // lstat looks at a link itself, not at its target. A path that cannot be examined also counts as
  // free, and creating the file then reports the trouble.
  if (::lstat(path.c_str(), &info) != 0 || S_ISLNK(info.st_mode)) return TNameState::Free;
  if (!S_ISREG(info.st_mode)) return TNameState::NotAFile;
  // The name may have changed hands since lstat: O_NONBLOCK keeps a FIFO from holding up the open,
  // and O_NOFOLLOW refuses a link.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return TNameState::Free;
  // A shared lock is refused while a run holds its exclusive one, yet two runs asking at once do
  // not take each other for an owner. Closing the file gives the lock back.
  const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held ? TNameState::InUse : TNameState::Free;
}

// A new file, locked, renamed over path; -1 with errno set when the folder cannot take it.
int CreateLockedFile(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t name = slash == std::string::npos ? 0 : slash + 1;
  // In the same folder, because rename cannot cross file systems: "logs/log.txt" in process 42
  // gives "logs/.log.txt.42.tmp".
  const std::string temporary =
      path.substr(0, name) + "." + path.substr(name) + "." + std::to_string(::getpid()) + ".tmp";
  const int fd =
      ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  // Locked before it is renamed, so the log's name never shows a new file that looks free. The
  // lock belongs to the open file and survives the rename.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::rename(temporary.c_str(), path.c_str()) != 0) {
    // close and unlink may change errno, which the caller puts into its message.
    const int error = errno;
    ::close(fd);
    ::unlink(temporary.c_str());
    errno = error;
    return -1;
  }
  return fd;
}

}  // namespace

void TLogFile::SetProblemHandler(std::function<void(const std::string&)> handler) {
  ProblemHandler() = std::move(handler);
}

std::string LogDate() {
  return FormatNow("%d %b %Y");
}
std::string LogTime() {
  return FormatNow("%H:%M:%S");
}

// Each call tries again (the folder may be made later), but a problem is told once.
void TLogFile::TellProblem(const std::string& text) {
  if (fProblemTold) return;
  // Set before the handler runs, so a handler that logs cannot come back here without end.
  fProblemTold = true;
  if (ProblemHandler()) ProblemHandler()(text);
}

void TLogFile::SetPath(const std::string& path) {
  std::lock_guard<std::recursive_mutex> hold(fLock);
  // Once the file is open or closed, a new path is ignored.
  if (!fFile && !fClosed) fPath = path;
}

bool TLogFile::Create() {
  // A copy, because fPath takes the numbered name below while the messages still need the one
  // asked for.
  const std::string wanted = fPath;
  for (int number = 1; number <= MAX_LOG_NUMBER; ++number) {
    const std::string path = NumberedName(wanted, number);
    const TNameState state = StateOf(path);
    // Only a name held by another run leads on to the next number; any other obstacle ends the
    // attempt.
    if (state == TNameState::InUse) continue;
    if (state == TNameState::NotAFile) {
      TellProblem("No log written: " + path +
                  " is not a regular file (a FIFO, device or folder has its name).");
      return false;
    }
    const int fd = CreateLockedFile(path);
    if (fd < 0) {
      TellProblem("No log written: " + path + " cannot be created: " + std::strerror(errno) + ".");
      return false;
    }
    // The stream now owns the descriptor, so the lock lasts until Close.
    fFile = fdopen(fd, "ab");
    if (!fFile) {
      ::close(fd);
      return false;
    }
    fPath = path;
    if (number > 1) TellProblem(wanted + " is in use by another run; this run's log is " + path + ".");
    return true;
  }
  TellProblem("No log written: " + wanted + " and its numbered twins are all in use by other runs.");
  return false;
}

bool TLogFile::Open() {
  if (fFile) return true;
  // A closed log stays closed: its name is no longer locked, and creating it again would replace
  // the finished file.
  if (fClosed || !Create()) return false;
  std::string title = ApplicationTitle() + " - Log File";
  Write(title + LINE_END);
  Write(std::string(title.size(), '=') + LINE_END);
  Write("Created: " + LogDate() + " - " + LogTime() + LINE_END);
  Write(LINE_END);
  fAtLineStart = true;
  return true;
}

void TLogFile::Write(const std::string& text) {
  // Needs an open file, so callers check fFile or call Open first.
  std::fwrite(text.data(), 1, text.size(), fFile);
  std::fflush(fFile);
}

void TLogFile::LogLine(const std::string& text) {
  std::lock_guard<std::recursive_mutex> hold(fLock);
  if (!Open()) return;
  Write(text + LINE_END);
  // Must be worked out before fAtLineStart changes. After LogText, an empty line only ends the
  // text begun; the next one is the first truly blank line.
  fLastLineBlank = fAtLineStart && text.empty();
  fAtLineStart = true;
}

void TLogFile::LogText(const std::string& text) {
  std::lock_guard<std::recursive_mutex> hold(fLock);
  if (!Open()) return;
  Write(text);
  fAtLineStart = false;
  fLastLineBlank = false;
}

void TLogFile::LogParagraph() {
  std::lock_guard<std::recursive_mutex> hold(fLock);
  // A paragraph break alone does not create the log.
  if (!fFile) return;
  while (!fLastLineBlank) LogLine("");
}

void TLogFile::Close() {
  std::lock_guard<std::recursive_mutex> hold(fLock);
  if (!fFile) return;
  // Takes the lock a second time in this thread, as LogLine does within LogParagraph, hence the
  // recursive mutex.
  LogParagraph();
  Write("Closed: " + LogDate() + " - " + LogTime() + LINE_END);
  std::fclose(fFile);
  fFile = nullptr;
  fClosed = true;
}

namespace {
TLogFile*& CurrentLog() {
  static TLogFile log("log.txt");
  // Both statics are set up on first use, so logging works even while other static objects are
  // being built.
  static TLogFile* current = &log;
  return current;
}
}  // namespace

TLogFile& ProcessLog() {
  return *CurrentLog();
}

// Redirects must end in the reverse order of their making, as each puts back the log it found, and
// the log given must outlive its redirect.
TScopedLogRedirect::TScopedLogRedirect(TLogFile& log) : fPrevious(CurrentLog()) {
  CurrentLog() = &log;
}
TScopedLogRedirect::~TScopedLogRedirect() {
  CurrentLog() = fPrevious;
}

void LogLine(const std::string& text) {
  ProcessLog().LogLine(text);
}
void LogText(const std::string& text) {
  ProcessLog().LogText(text);
}
void LogParagraph() {
  ProcessLog().LogParagraph();
}
void CloseLog() {
  ProcessLog().Close();
}

}  // namespace zentrova
