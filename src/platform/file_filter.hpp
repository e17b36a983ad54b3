// Requester filters written as "Description:ext,ext;Other:ext" ("PNG Images:png"). An empty text
// means all files.
#pragma once

#include <string>
#include <vector>

namespace zentrova {

struct TFileFilter {
  std::string description;
  std::vector<std::string> extensions;  // lower case, without the dot; "*" matches every name
};

// Groups without extensions are dropped; a group without a description is named after its extensions.
std::vector<TFileFilter> ParseFileFilter(const std::string& text);

// Case-insensitive match of the name's extension against any of the filters; true for no filters.
bool MatchesFileFilter(const std::string& name, const std::vector<TFileFilter>& filters);

}  // namespace zentrova
