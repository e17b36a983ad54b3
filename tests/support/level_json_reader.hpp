// The level a "zentrova-level" JSON document describes, read here with the JSON library alone, so
// that tests can write it back and compare the file with the one the document was made from.
#pragma once

#include <string>

#include "level/vorticon_map.hpp"

namespace zentrova::testing {

// Throws (the JSON library's errors, or std::runtime_error) for a document that is not one.
TVorticonMap LevelFromJson(const std::string& text);

}  // namespace zentrova::testing
