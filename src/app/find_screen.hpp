// The view's find key: a screen that asks for a tile or an info value (or a range of them), lists
// every cell of the game's levels where it is used, and gives back the cell chosen with Enter.
#pragma once

#include <optional>

#include "app/level_finder.hpp"
#include "app/viewer_state.hpp"

namespace zentrova {

// Typing edits the query and Enter searches; once the list shows the query's cells, the arrows,
// Page keys, wheel and mouse choose one and Enter (or a click) gives it back. Escape or the close
// request gives none. The search covers every level of a numbered game (the level on display is
// loaded again), else the level on display. Needs the window services.
std::optional<TFoundCell> RunFindScreen(TViewerState& state);

}  // namespace zentrova
