/*
 * Turns a filter text into lower-case name patterns and tests file names against them.
 * ParseFileFilter cuts the text into groups at ";" and entries at ",", and MatchesFileFilter
 * lowers the name once before trying the patterns, which makes the comparison ignore case.
 */
#include "platform/file_filter.hpp"

#include <algorithm>

#include "base/file_system.hpp"

namespace zentrova {

namespace {

// Keeps empty parts and returns at least one, so callers must skip blanks themselves.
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

// "*" stands for any characters, everything else for itself (as the GTK chooser is given it).
bool MatchesPattern(const std::string& pattern, const std::string& name) {
  size_t p = 0, n = 0;
  size_t star = std::string::npos, resume = 0;  // the last "*" and where its match would grow
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() && pattern[p] == name[n]) {
      ++p;
      ++n;
    } else if (star != std::string::npos) {
      // On a mismatch the last "*" takes one more character and matching restarts behind it. For
      // "*.png" and "a.b.png", the dot at 1 fails on "b", then resume reaches 3 and ".png" fits.
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Pattern left over means the name ended too soon: "level*.ck1" fails on "level1", while
  // "level*" accepts "level".
  return p == pattern.size();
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
      std::string entry = LowerCase(Trim(item));
      if (!entry.empty() && entry[0] == '.') entry.erase(0, 1);
      if (entry.empty()) continue;
      // "png" and ".PNG" both become "*.png"; "level*.ck1" stays as it is.
      filter.patterns.push_back(entry.find('*') == std::string::npos ? "*." + entry : entry);
    }
    if (filter.patterns.empty()) continue;
    if (filter.description.empty()) filter.description = Trim(list);
    filters.push_back(std::move(filter));
  }
  return filters;
}

bool MatchesFileFilter(const std::string& name, const std::vector<TFileFilter>& filters) {
  // Tested first because any_of over no filters would be false.
  if (filters.empty()) return true;
  const std::string lower = LowerCase(name);
  return std::any_of(filters.begin(), filters.end(), [&](const TFileFilter& filter) {
    return std::any_of(filter.patterns.begin(), filter.patterns.end(),
                       [&](const std::string& pattern) { return MatchesPattern(pattern, lower); });
  });
}

}  // namespace zentrova
