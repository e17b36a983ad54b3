/*
 * Converts between bytes and base64 text through a 24-bit group that holds three bytes or four
 * 6-bit digits, most significant first. Encoding indexes the alphabet directly, while decoding
 * looks characters up in its inverse, a table built at compile time that also marks blanks and
 * foreign characters. No state is kept between calls.
 */
#include "codecs/base64.hpp"

#include <array>

namespace zentrova {

namespace {

constexpr std::string_view ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Both markers lie above 63, the highest digit value, so they cannot be mistaken for a digit.
constexpr uint8_t NOT_BASE64 = 0xFF;
constexpr uint8_t SKIPPED = 0xFE;
constexpr char PADDING = '=';

constexpr std::array<uint8_t, 256> DigitValues() {
  std::array<uint8_t, 256> values{};
  values.fill(NOT_BASE64);
  for (size_t i = 0; i < ALPHABET.size(); ++i)
    values[static_cast<uint8_t>(ALPHABET[i])] = static_cast<uint8_t>(i);
  for (char blank : {' ', '\t', '\r', '\n'}) values[static_cast<uint8_t>(blank)] = SKIPPED;
  return values;
}

constexpr std::array<uint8_t, 256> DIGIT_VALUES = DigitValues();

}  // namespace

std::string EncodeBase64(std::span<const uint8_t> bytes) {
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t at = 0; at < bytes.size(); at += 3) {
    const size_t count = std::min<size_t>(3, bytes.size() - at);
    uint32_t group = uint32_t{bytes[at]} << 16;
    if (count > 1) group |= uint32_t{bytes[at + 1]} << 8;
    if (count > 2) group |= bytes[at + 2];
    for (size_t digit = 0; digit < 4; ++digit) {
      // count bytes fill count + 1 digits: the single byte 0x4D gives digits 19 and 16, then
      // padding, "TQ==".
      text += digit <= count ? ALPHABET[(group >> (18 - 6 * digit)) & 63] : PADDING;
    }
  }
  return text;
}

std::optional<std::vector<uint8_t>> DecodeBase64(std::string_view text) {
  std::vector<uint8_t> bytes;
  bytes.reserve(text.size() / 4 * 3);
  uint32_t group = 0;
  size_t digits = 0, padding = 0;
  for (char c : text) {
    if (c == PADDING) {
      ++padding;
      continue;
    }
    const uint8_t value = DIGIT_VALUES[static_cast<uint8_t>(c)];
    if (value == SKIPPED) continue;
    // Blanks have already been passed over here, so they may also stand between or after padding
    // characters, but a digit may not.
    if (value == NOT_BASE64 || padding > 0) return std::nullopt;
    group = group << 6 | value;
    if (++digits % 4 == 0) {
      bytes.push_back(static_cast<uint8_t>(group >> 16));
      bytes.push_back(static_cast<uint8_t>(group >> 8));
      bytes.push_back(static_cast<uint8_t>(group));
      group = 0;
    }
  }
  // The last group: two digits make one byte, three make two; one digit makes none. Padding, when
  // written, fills the group to four.
  const size_t rest = digits % 4;
  if (rest == 1 || (padding > 0 && rest + padding != 4)) return std::nullopt;
  if (rest >= 2) {
    // Moves the digits to where a full group would have them: "TQ" gives 0x4D0, shifted by 12 to
    // 0x4D0000, whose top byte is 0x4D.
    group <<= 6 * (4 - rest);
    bytes.push_back(static_cast<uint8_t>(group >> 16));
    if (rest == 3) bytes.push_back(static_cast<uint8_t>(group >> 8));
  }
  return bytes;
}

}  // namespace zentrova
