/*
 * Collects what exports wrote and failed to write, and words the result for the user.
 */
#include "base/export_result.hpp"

#include "base/text_helpers.hpp"

namespace zentrova {

void TExportResult::Add(const TExportResult& other) {
  // Must come before the lists are joined: failure explains failed.front(), so the other's reason
  // counts only while this list is still empty.
  if (failed.empty() && !other.failed.empty()) failure = other.failure;
  written.insert(written.end(), other.written.begin(), other.written.end());
  failed.insert(failed.end(), other.failed.begin(), other.failed.end());
  incomplete.insert(incomplete.end(), other.incomplete.begin(), other.incomplete.end());
}

void TExportResult::Fail(const std::string& path, const std::string& reason) {
  // Only the first failure's reason is kept; later ones add just their path.
  if (failed.empty()) failure = reason;
  failed.push_back(path);
}

std::string ExportSummary(size_t count, const std::string& folder) {
  return std::to_string(count) + " files written to " + folder;
}

std::string UnwrittenText(const std::string& path, const std::string& reason) {
  return "Couldn't write " + path + (reason.empty() ? "" : ": " + reason);
}

std::string IncompleteLevelsText(const std::vector<std::string>& incomplete) {
  if (incomplete.empty()) return "";
  return (incomplete.size() == 1 ? "Incomplete level: " : "Incomplete levels: ") + ListText(incomplete);
}

}  // namespace zentrova
