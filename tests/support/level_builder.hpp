// Level files built in code: a header and planes of words, written by the program's level writer.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "level/vorticon_map.hpp"

namespace zentrova::testing {

struct TLevelFixture {
  uint16_t width = 4;
  uint16_t height = 3;
  uint16_t planeCount = 2;
  uint16_t planeSize = 0;  // 0: exactly width * height * 2
  uint16_t portX = 0, portY = 0, portW = 40, portH = 25;
  // Cell value of plane p at word i; planes are filled from it.
  uint16_t (*value)(int plane, int index) = [](int plane, int index) {
    return static_cast<uint16_t>(plane * 1000 + index);
  };

  uint16_t PlaneSize() const { return planeSize ? planeSize : static_cast<uint16_t>(width * height * 2); }
  // The level with the stored form of a map built in code.
  TVorticonMap Map() const;
  std::vector<uint8_t> PlainBytes() const;
  std::vector<uint8_t> RlewBytes() const;
};

// The file the level writer makes of the map.
std::vector<uint8_t> LevelFileBytes(const TVorticonMap& map,
                                    std::optional<LevelFileForm> form = std::nullopt);

std::vector<uint8_t> WordsToBytes(const std::vector<uint16_t>& words);

}  // namespace zentrova::testing
