// The links of the level on display, under the rule of its sprite section.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "app/viewer_state.hpp"

namespace zentrova {

// The target of info value v at (x, y) in CurrentMap, if v is a link source.
std::optional<std::pair<int32_t, int32_t>> FindLinkTarget(TViewerState& state, uint16_t v, int32_t x,
                                                          int32_t y);

// Replaces LinkList with the links of CurrentMap in row order.
int BuildLinkList(TViewerState& state);

}  // namespace zentrova
