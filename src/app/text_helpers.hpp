// Fixed-width number texts and fixed-length texts of game headers.
#pragma once

#include <cstdint>
#include <string>

#include "streams/stream.hpp"

namespace zentrova {

// Exactly `digits` characters (plus "-" for negatives); blanks instead of leading zeros unless
// zeroFill is set; digits beyond the width are dropped.
std::string FormatDecimal(int32_t value, uint8_t digits, bool zeroFill);
// Exactly `digits` upper-case hex digits of the low bits.
std::string FormatHex(uint64_t value, uint8_t digits);
// Reads exactly `length` bytes; the text up to the first zero byte, or "" when fewer bytes came.
std::string ReadFixedString(TStream& stream, int32_t length);

}  // namespace zentrova
