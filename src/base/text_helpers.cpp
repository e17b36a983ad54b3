/*
 * Turns numbers into fixed-width text and typed cell values back into numbers, and joins names
 * into a list, with no state between calls.
 */
#include "base/text_helpers.hpp"

#include <charconv>

namespace zentrova {

std::string FormatDecimal(int32_t value, uint8_t digits, bool zeroFill) {
  bool negative = value < 0;
  std::string text(digits, ' ');
  for (int i = 0; i < digits; ++i) {
    char& c = text[digits - 1 - i];
    if (value == 0 && !zeroFill && i > 0) {
      c = ' ';
    } else {
      // The remainder carries value's sign, so the digit is made positive here; negating value
      // beforehand would overflow for the lowest int32_t.
      int digit = value % 10;
      c = static_cast<char>('0' + (digit < 0 ? -digit : digit));
    }
    value /= 10;
  }
  // The sign goes before the padding: -7 with three blank-filled digits gives "-  7".
  return negative ? "-" + text : text;
}

std::string FormatHex(uint64_t value, uint8_t digits) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  std::string text(digits, '0');
  for (int i = digits - 1; i >= 0; --i) {
    text[i] = HEX[value & 15];
    value >>= 4;
  }
  return text;
}

std::optional<uint16_t> ParseWordValue(std::string_view text) {
  int base = 10;
  if (text.starts_with("$")) {
    text.remove_prefix(1);
    base = 16;
  } else if (text.starts_with("0x") || text.starts_with("0X")) {
    text.remove_prefix(2);
    base = 16;
  }
  uint32_t value = 0;
  // The 32-bit result lets 65536 parse and then fail the range check; "12a" fails because end
  // stops at the "a".
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value > 0xFFFF) {
    return std::nullopt;
  }
  return static_cast<uint16_t>(value);
}

std::string ListText(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

}  // namespace zentrova
