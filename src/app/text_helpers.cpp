/*
 * Builds fixed-width number texts from the last digit backwards and reads fixed-length texts from
 * a stream.
 */
#include "app/text_helpers.hpp"

#include <vector>

namespace zentrova {

// With blanks, -7 in three digits gives a minus, two blanks and 7; 123 in two digits gives 23.
std::string FormatDecimal(int32_t value, uint8_t digits, bool zeroFill) {
  bool negative = value < 0;
  std::string text(digits, ' ');
  for (int i = 0; i < digits; ++i) {
    char& c = text[digits - 1 - i];
    if (value == 0 && !zeroFill && i > 0) {
      c = ' ';
    } else {
      int digit = value % 10;
      // The remainder of a negative value is negative, so the sign is taken off digit by digit;
      // negating the smallest int32_t as a whole would overflow.
      c = static_cast<char>('0' + (digit < 0 ? -digit : digit));
    }
    value /= 10;
  }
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

std::string ReadFixedString(TStream& stream, int32_t length) {
  if (length <= 0) return std::string();
  std::vector<char> bytes(static_cast<size_t>(length));
  if (stream.Read(bytes.data(), length) != length) return std::string();
  size_t end = 0;
  while (end < bytes.size() && bytes[end] != '\0') ++end;
  return std::string(bytes.data(), end);
}

}  // namespace zentrova
