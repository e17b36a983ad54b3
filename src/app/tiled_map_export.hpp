// The level on display, or every level, as Tiled maps with the tilesets they share.
#pragma once

#include <string>

#include "app/commands.hpp"
#include "app/viewer_state.hpp"
#include "tiled/layer_data.hpp"
#include "tiled/level_tiled_export.hpp"

namespace zentrova {

// What the files of one level's map are named after: "LEVEL01" for level 1, the file's own name
// otherwise.
std::string TiledMapName(TViewerState& state);

// The files of the maps of the current level or of every level, made in memory for WriteTiledFiles.
// Throws TiledExportError, its text starting with the level's file name, for a level that no map can
// show.
TTiledFiles MakeTiledMaps(TViewerState& state, bool allLevels, TLayerEncoding encoding,
                          const TProgress& progress);

}  // namespace zentrova
