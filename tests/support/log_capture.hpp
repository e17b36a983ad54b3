// Collects what the code under test logs, in a log file of its own in a temporary folder.
#pragma once

#include <string>
#include <vector>

#include "base/log.hpp"
#include "support/temp_dir.hpp"

namespace zentrova::testing {

class LogCapture {
 public:
  LogCapture() : fLog(fDir.File("log.txt")), fRedirect(fLog) {}

  // The lines written so far, without the four header lines.
  std::vector<std::string> Lines() const;
  bool Contains(const std::string& line) const;
  std::string Text() const;

 private:
  TempDir fDir;
  TLogFile fLog;
  TScopedLogRedirect fRedirect;
};

}  // namespace zentrova::testing
