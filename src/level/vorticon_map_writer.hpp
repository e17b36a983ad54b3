// Level files written back, the mirror of ReadVorticonMap: the header and the planes of a map and what
// its stored form kept, plain or RLEW-compressed, so that an unchanged level comes back byte for byte
// and an edit changes only the cells edited.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>

#include "level/vorticon_map.hpp"
#include "streams/stream.hpp"

namespace zentrova {

// A map that its own header cannot describe, or a level whose cells do not fit a plane.
class LevelWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The plane the game's levels store: their cells rounded up to whole 16-byte paragraphs.
inline constexpr int32_t LEVEL_PLANE_ROUNDING = 16;

// A level as the game's editor starts one: the rounded plane size, every cell 0 and the stored
// form's defaults (RLEW with the game's run threshold, no bytes after the planes). Throws
// LevelWriteError when the cells do not fit a plane.
TVorticonMap NewVorticonMap(uint16_t width, uint16_t height, uint16_t planeCount);

// Writes the map in the form its stored form names, or in `form`: the header, PlaneCount planes of
// PlaneSize / 2 words each (a plane shorter than that, as a partial read leaves it, goes on with 0),
// then the bytes the reader kept after the planes. Other header values are written as they are,
// valid or not. Throws LevelWriteError for a PlaneCount above MAXPLANES, more planes than PlaneCount,
// a plane longer than PlaneSize holds, or a read that could not keep all the bytes after the planes;
// StreamWriteError when out takes fewer bytes.
void WriteVorticonMap(TStream& out, const TVorticonMap& map,
                      std::optional<LevelFileForm> form = std::nullopt);

}  // namespace zentrova
