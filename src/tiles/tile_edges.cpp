/*
 * Unpacks an edge value into solid bits and slope fields: 0xD5 gives solid 1, flip, shift 1,
 * offset 8.
 */
#include "tiles/tile_edges.hpp"

namespace zentrova {

TSlope DecodeSlope(uint16_t edge) {
  TSlope slope;
  slope.solid = edge & 3;
  if (edge & 0x80) {
    slope.slope = true;
    slope.flip = (edge & 0x40) != 0;
    slope.shift = (edge & 0x30) >> 4;
    slope.offset = (edge & 0x0C) + (slope.flip ? 4 : 0);
  }
  return slope;
}

}  // namespace zentrova
