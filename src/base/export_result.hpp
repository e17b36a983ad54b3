// What an export did, and the lines that tell the user where its files went.
#pragma once

#include <string>
#include <vector>

namespace zentrova {

// The paths of the files an export wrote and of those it could not write, in the order it tried them.
// Exports stop at the first file they cannot write, so failed holds that one file.
struct TExportResult {
  std::vector<std::string> written;
  std::vector<std::string> failed;
  std::string failure;  // why failed.front() could not be written ("" when not known)
  // The levels exported from damaged files, each with what it lacked ("LEVEL01.CK1 (7120 bytes
  // missing)").
  std::vector<std::string> incomplete;

  void Add(const TExportResult& other);
  void Fail(const std::string& path, const std::string& reason);
  bool Nothing() const { return written.empty() && failed.empty(); }
};

// "N files written to FOLDER", as the viewer's notice and the command-line program say it: the
// command-line contract fixes the words, so one file too is "1 files".
std::string ExportSummary(size_t count, const std::string& folder);

// "Couldn't write PATH: REASON" (without the reason when none is known).
std::string UnwrittenText(const std::string& path, const std::string& reason);

// The line that follows the summary when levels came from damaged files: "Incomplete level:
// LEVEL01.CK1 (7120 bytes missing)"; "" when none did.
std::string IncompleteLevelsText(const std::vector<std::string>& incomplete);

}  // namespace zentrova
