/*
 * Merges the path lists of several exports, each in its order, and words the summary line from a
 * count.
 */
#include "base/export_result.hpp"

namespace zentrova {

void TExportResult::Add(const TExportResult& other) {
  written.insert(written.end(), other.written.begin(), other.written.end());
  failed.insert(failed.end(), other.failed.begin(), other.failed.end());
}

std::string ExportSummary(size_t count, const std::string& folder) {
  return std::to_string(count) + " files written to " + folder;
}

}  // namespace zentrova
