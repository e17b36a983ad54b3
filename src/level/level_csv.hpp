// A level as CSV tables: its header words, each plane as rows of cells, its objects and its links.
// The words a plane holds beyond its cells and the stored form are only in the JSON document.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "level/level_data.hpp"

namespace zentrova {

struct TCsvTable {
  std::string Name;              // what follows the file base: " Header", " Plane ", " Objects", " Links"
  std::optional<int64_t> Plane;  // the number after " Plane "
  std::string Text;  // rows ending in line breaks, the first one naming the columns (not in planes)
};

// " Header" (field,value), " Plane N" (Height rows of Width decimal values), " Objects"
// (x,y,value,sprite,pixel_x,pixel_y,width,height) and " Links" (from_x,from_y,to_x,to_y).
std::vector<TCsvTable> LevelCsvTables(const TLevelData& data);

}  // namespace zentrova
