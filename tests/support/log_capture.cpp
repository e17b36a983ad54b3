/*
 * Reads the captured log file back and splits it into lines for tests to compare. Lines and
 * Contains read the file anew on each call, so they include what was written to it in the
 * meantime.
 */
#include "support/log_capture.hpp"

#include <algorithm>

namespace zentrova::testing {

std::string LogCapture::Text() const {
  std::vector<uint8_t> bytes = fDir.Read("log.txt");
  return std::string(bytes.begin(), bytes.end());
}

std::vector<std::string> LogCapture::Lines() const {
  std::string text = Text();
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  if (start < text.size()) lines.push_back(text.substr(start));  // a pending LogText
  // Drops the log's header; with fewer than four lines, everything is returned.
  if (lines.size() >= 4) lines.erase(lines.begin(), lines.begin() + 4);
  return lines;
}

bool LogCapture::Contains(const std::string& line) const {
  std::vector<std::string> lines = Lines();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace zentrova::testing
