// The plain-text log "log.txt": created on first use (so a run that logs nothing leaves an older
// log alone), flushed after every call, closed with a time stamp when the process ends. It is always
// a new file renamed over the name (a link planted there is replaced, never written through), and
// a run holds it locked: a second run in the same folder writes "log-2.txt" instead.
#pragma once

#include <cstdio>
#include <functional>
#include <mutex>
#include <string>

namespace zentrova {

class TLogFile {
 public:
  explicit TLogFile(std::string path) : fPath(std::move(path)) {}
  ~TLogFile() { Close(); }
  TLogFile(const TLogFile&) = delete;
  TLogFile& operator=(const TLogFile&) = delete;

  // Safe to call from any thread: a program that is made to end closes its log from another one.
  void LogLine(const std::string& text);
  void LogText(const std::string& text);
  void LogParagraph();
  // Writes the closing line; the log is never reopened afterwards.
  void Close();
  bool IsOpen() const { return fFile != nullptr; }
  // Where the lines go: the path given, or the numbered name taken when another run holds it.
  const std::string& Path() const { return fPath; }
  // Another place for a log not yet opened (the programs choose it before the first line).
  void SetPath(const std::string& path);

  // Told once when the log cannot be written where it should (a FIFO, device or folder under its
  // name, a folder that cannot be written) or goes to another name; the programs say it on standard
  // error. The process runs on without a log then.
  static void SetProblemHandler(std::function<void(const std::string&)> handler);

 private:
  bool Open();
  bool Create();
  void TellProblem(const std::string& text);
  void Write(const std::string& text);

  std::recursive_mutex fLock;
  std::string fPath;
  std::FILE* fFile = nullptr;
  bool fClosed = false;
  bool fProblemTold = false;
  bool fAtLineStart = false;
  bool fLastLineBlank = false;
};

// The process's log, log.txt in the working directory unless the program sets another path; its
// closing line is written by CloseLog, which the programs run on every way out.
TLogFile& ProcessLog();
void LogLine(const std::string& text);
void LogText(const std::string& text);
void LogParagraph();
void CloseLog();

// Sends the process's log lines to another log while it exists (tests read them from there).
class TScopedLogRedirect {
 public:
  explicit TScopedLogRedirect(TLogFile& log);
  ~TScopedLogRedirect();
  TScopedLogRedirect(const TScopedLogRedirect&) = delete;
  TScopedLogRedirect& operator=(const TScopedLogRedirect&) = delete;

 private:
  TLogFile* fPrevious;
};

// "%d %b %Y" and "%H:%M:%S" of the local time, as the log's time stamps use them.
std::string LogDate();
std::string LogTime();

}  // namespace zentrova
