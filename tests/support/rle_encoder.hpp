// The program's flag run-length encoders under the names the fixtures use, and a variant for files
// that promise more or less than they hold.
#pragma once

#include <cstdint>
#include <vector>

#include "codecs/rle_encoder.hpp"

namespace zentrova::testing {

using zentrova::EncodeRLEB;
using zentrova::EncodeRLEW;

// EncodeRLEW with a count that need not match the data.
std::vector<uint8_t> EncodeRLEWWithCount(const std::vector<uint16_t>& words, int32_t count,
                                         uint16_t flag = 0xFEFE);

}  // namespace zentrova::testing
