// Requester filters written as "Description:ext,ext;Other:ext" ("PNG Images:png"); an entry with a
// "*" is a pattern of the whole name instead ("Levels:level*.ck1"). An empty text means all files.
#pragma once

#include <string>
#include <vector>

namespace zentrova {

struct TFileFilter {
  std::string description;
  // Lower-case patterns of whole names, "*" standing for any characters: "*.png", "level*.ck1", "*".
  std::vector<std::string> patterns;
};

// Groups without entries are dropped; a group without a description is named after its entries.
std::vector<TFileFilter> ParseFileFilter(const std::string& text);

// Case-insensitive match of the name against any pattern of the filters; true for no filters.
bool MatchesFileFilter(const std::string& name, const std::vector<TFileFilter>& filters);

}  // namespace zentrova
