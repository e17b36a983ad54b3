/*
 * Writes the log through one current TLogFile, which the free functions look up at each call and a
 * scoped redirect can swap. A log opens itself at its first line or text, writes its header and
 * then tracks whether the last output ended a line and whether that line was blank. LogParagraph
 * relies on these two flags to add no more blank lines than needed. Once closed, a log drops
 * whatever is still sent to it.
 */
#include "base/log.hpp"

#include <fcntl.h>
#include <unistd.h>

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
  size_t n = std::strftime(buffer, sizeof(buffer), pattern, &local);
  return std::string(buffer, n);
}

}  // namespace

std::string LogDate() {
  return FormatNow("%d %b %Y");
}
std::string LogTime() {
  return FormatNow("%H:%M:%S");
}

bool TLogFile::Open() {
  if (fFile) return true;
  // Reopening would truncate the finished log, so a closed one stays closed.
  if (fClosed) return false;
  // Emptied once, then written in append mode: when a second run in the same folder empties the file
  // under this one, these lines go on after its lines instead of at the old offset behind a run of
  // NUL bytes.
  int fd = ::open(fPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  fFile = fdopen(fd, "ab");
  if (!fFile) {
    ::close(fd);
    return false;
  }
  std::string title = ApplicationTitle() + " - Log File";
  Write(title + LINE_END);
  Write(std::string(title.size(), '=') + LINE_END);
  Write("Created: " + LogDate() + " - " + LogTime() + LINE_END);
  Write(LINE_END);
  fAtLineStart = true;
  return true;
}

void TLogFile::Write(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), fFile);
  std::fflush(fFile);
}

void TLogFile::LogLine(const std::string& text) {
  if (!Open()) return;
  Write(text + LINE_END);
  // Reads fAtLineStart before it is set below: after LogText("abc"), LogLine("") only ends that
  // line, and a second one makes the blank line.
  fLastLineBlank = fAtLineStart && text.empty();
  fAtLineStart = true;
}

void TLogFile::LogText(const std::string& text) {
  if (!Open()) return;
  Write(text);
  fAtLineStart = false;
  fLastLineBlank = false;
}

// Writes one line after a full line and two after unfinished text, none after a blank line. An
// unopened log is left alone, since LogLine would create it.
void TLogFile::LogParagraph() {
  if (!fFile) return;
  while (!fLastLineBlank) LogLine("");
}

void TLogFile::Close() {
  if (!fFile) return;
  // Must run while fFile is still set, or it would do nothing.
  LogParagraph();
  Write("Closed: " + LogDate() + " - " + LogTime() + LINE_END);
  std::fclose(fFile);
  fFile = nullptr;
  fClosed = true;
}

namespace {
TLogFile*& CurrentLog() {
  static TLogFile log("log.txt");
  static TLogFile* current = &log;
  return current;
}
}  // namespace

TLogFile& ProcessLog() {
  return *CurrentLog();
}

// The former log is saved before the body replaces it, so nested redirects unwind correctly in
// reverse order.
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
