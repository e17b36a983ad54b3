// The blocking value of one tile edge: its solid bits, and in extended tilesets a slope (bit 7) with
// its direction, steepness and start packed into the bits above them.
#pragma once

#include <cstdint>

namespace zentrova {

struct TSlope {
  bool slope = false;
  bool flip = false;
  int32_t shift = 0;
  int32_t offset = 0;
  int32_t solid = 0;
};

TSlope DecodeSlope(uint16_t edge);

}  // namespace zentrova
