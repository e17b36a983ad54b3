// A level as one JSON document (format "zentrova-level", version LEVEL_JSON_VERSION): the header
// words and the 16 bytes after them, every plane's words, how the file stores them (compression, the
// RLEW count and run threshold, the bytes after the planes), the objects and the links. A reader of
// the document can write the level file back byte for byte.
#pragma once

#include <string>

#include "level/level_data.hpp"

namespace zentrova {

// A new version only when a field changes its meaning or goes away; fields are added within one.
inline constexpr int LEVEL_JSON_VERSION = 1;

// The document on one line, ending in a line break.
std::string LevelJson(const TLevelData& data);

}  // namespace zentrova
