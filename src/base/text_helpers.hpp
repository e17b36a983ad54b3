// Fixed-width number texts, as the log, the information line and the export names write numbers, and
// lists of names as the notices write them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zentrova {

// Exactly `digits` characters (plus "-" for negatives); blanks instead of leading zeros unless
// zeroFill is set; digits beyond the width are dropped.
std::string FormatDecimal(int32_t value, uint8_t digits, bool zeroFill);
// Exactly `digits` upper-case hex digits of the low bits.
std::string FormatHex(uint64_t value, uint8_t digits);
// The names one after the other, ", " between them.
std::string ListText(const std::vector<std::string>& names);

}  // namespace zentrova
