// Levels are addressed by number 0..99: the file of level n is prefix + two digits + game extension,
// the prefix coming from the configuration ("LEVEL" by default).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/viewer_state.hpp"

namespace zentrova {

inline constexpr int32_t LEVEL_SLOTS = 100;

std::string LevelFileName(TViewerState& state, int32_t n);
// The level number whose file name (or its alias) the file part of path is, if any.
std::optional<int32_t> ParseLevelNumber(TViewerState& state, const std::string& path);
// Entry n of LevelList = LevelFileName(n) when that file can be opened, "" otherwise.
int BuildLevelList(TViewerState& state);

}  // namespace zentrova
