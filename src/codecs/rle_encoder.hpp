// Flag run-length encoders for the tools that write compressed level and sprite files: the 4-byte
// little-endian decoded size, then units where runs of three or more equal units, and every unit
// equal to the flag, become the triple flag, count, value.
#pragma once

#include <cstdint>
#include <vector>

namespace zentrova {

// Words are written low byte first; the count is 2 bytes per word.
std::vector<uint8_t> EncodeRLEW(const std::vector<uint16_t>& words, uint16_t flag = 0xFEFE);
std::vector<uint8_t> EncodeRLEB(const std::vector<uint8_t>& bytes, uint8_t flag = 0xFE);

}  // namespace zentrova
