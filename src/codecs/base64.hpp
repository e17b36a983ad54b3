// Base64 text (RFC 4648, the standard alphabet with "=" padding), as map editors store binary layer
// data in their XML and JSON files.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zentrova {

std::string EncodeBase64(std::span<const uint8_t> bytes);

// The bytes, or none when the text is not base64: a character outside the alphabet, padding before the
// end, or a length that no whole number of bytes gives. Whitespace between characters is skipped, as
// editors break long data into lines.
std::optional<std::vector<uint8_t>> DecodeBase64(std::string_view text);

}  // namespace zentrova
