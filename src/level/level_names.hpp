// Levels are addressed by number 0..99: the file of level n is prefix + two digits + game extension,
// the prefix coming from the configuration ("LEVEL" by default).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "config/ini_parser.hpp"

namespace zentrova {

inline constexpr int32_t LEVEL_SLOTS = 100;

// The file name of level n in the game of extension gameExt (".CK1"), with the configured prefix.
std::string LevelFileName(TIniParser& config, const std::string& gameExt, int32_t n);
// The level number whose file name (or its alias) the file part of path is, if any.
std::optional<int32_t> ParseLevelNumber(TIniParser& config, const std::string& gameExt,
                                        const std::string& path);

}  // namespace zentrova
