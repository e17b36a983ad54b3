// Number texts: fixed-width ones as the log, the information line and the export names write numbers,
// and the 16-bit cell values a person types; lists of names as the notices write them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zentrova {

// Exactly `digits` characters (plus "-" for negatives); blanks instead of leading zeros unless
// zeroFill is set; digits beyond the width are dropped.
std::string FormatDecimal(int32_t value, uint8_t digits, bool zeroFill);
// Exactly `digits` upper-case hex digits of the low bits.
std::string FormatHex(uint64_t value, uint8_t digits);
// The names one after the other, ", " between them.
std::string ListText(const std::vector<std::string>& names);

// A 16-bit value written in decimal, or in hexadecimal after "$" or "0x" (as the configuration and
// the levels' editors write them); none for anything else, a sign or a value above 65535.
std::optional<uint16_t> ParseWordValue(std::string_view text);

}  // namespace zentrova
