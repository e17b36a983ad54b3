/*
 * Turns filter text into groups of bare lower-case extensions and checks file names against them.
 * Parsing splits at semicolons, then at a group's first colon, then at commas; since matching
 * lowers the name's extension too, plain string comparison is enough.
 */
#include "platform/file_filter.hpp"

#include <algorithm>

#include "base/file_system.hpp"

namespace zentrova {

namespace {

// Keeps empty pieces: "a;;b" gives "a", "" and "b", and empty text gives one empty piece, which
// ParseFileFilter then drops.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

}  // namespace

std::vector<TFileFilter> ParseFileFilter(const std::string& text) {
  std::vector<TFileFilter> filters;
  for (const std::string& group : Split(text, ';')) {
    size_t colon = group.find(':');
    TFileFilter filter;
    std::string list = colon == std::string::npos ? group : group.substr(colon + 1);
    filter.description = colon == std::string::npos ? "" : Trim(group.substr(0, colon));
    for (const std::string& item : Split(list, ',')) {
      std::string extension = LowerCase(Trim(item));
      // The forms "*.PNG", ".png" and "png" all end as "png", and "*.*" ends as the catch-all "*".
      if (extension.starts_with("*.")) extension.erase(0, 2);
      if (!extension.empty() && extension[0] == '.') extension.erase(0, 1);
      if (!extension.empty()) filter.extensions.push_back(extension);
    }
    if (filter.extensions.empty()) continue;
    if (filter.description.empty()) filter.description = Trim(list);
    filters.push_back(std::move(filter));
  }
  return filters;
}

bool MatchesFileFilter(const std::string& name, const std::vector<TFileFilter>& filters) {
  if (filters.empty()) return true;
  std::string extension = LowerCase(ExtensionPart(name));
  // One matching extension in one group is enough.
  return std::any_of(filters.begin(), filters.end(), [&](const TFileFilter& filter) {
    return std::any_of(filter.extensions.begin(), filter.extensions.end(),
                       [&](const std::string& e) { return e == "*" || e == extension; });
  });
}

}  // namespace zentrova
