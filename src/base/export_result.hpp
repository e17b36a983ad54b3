// What an export did, and the one line that tells the user where its files went.
#pragma once

#include <string>
#include <vector>

namespace zentrova {

// The paths of the files an export wrote and of those it could not write, in the order it tried them.
struct TExportResult {
  std::vector<std::string> written;
  std::vector<std::string> failed;

  void Add(const TExportResult& other);
  bool Nothing() const { return written.empty() && failed.empty(); }
};

// "N files written to FOLDER", as the viewer's notice and the command-line program say it: the
// command-line contract fixes the words, so one file too is "1 files".
std::string ExportSummary(size_t count, const std::string& folder);

}  // namespace zentrova
