// What a level file holds beyond the cells of its planes 0 and 1, as custom properties of its Tiled map:
// the header words (the size the plane size was stored for among them), the 16 bytes after them, the
// padding words after the cells, planes 2 and 3, and the stored form the reader kept (compression, the
// run threshold of the RLEW writer, the bytes after the planes), so that a map brought back unchanged
// gives the file it came from byte for byte. One table of the properties is walked both ways.
#pragma once

#include <cstdint>

#include "level/vorticon_map.hpp"
#include "tiled/tiled_map.hpp"

namespace zentrova {

TTiledProperties LevelMapProperties(const TVorticonMap& map);

// The level that a map of width x height cells with these properties stands for, its planes 0 and 1
// still 0 in every cell: the header, plane size and padding words as the properties keep them while
// the map keeps the size they were stored for (else the size and plane size the game gives a new level
// and no padding), planes 2 and 3, the stored form. A map without them gets what a new level has.
// TiledFormatError names a property whose value is not one a level file can hold.
TVorticonMap LevelFromMapProperties(const TTiledProperties& properties, uint16_t width, uint16_t height);

}  // namespace zentrova
