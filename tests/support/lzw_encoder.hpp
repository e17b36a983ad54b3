// The program's LZW encoder under the names the fixtures use.
#pragma once

#include "codecs/lzw_encoder.hpp"

namespace zentrova::testing {

using zentrova::EncodeLZW;
using zentrova::LZWHeader;
using zentrova::MsbBitWriter;

}  // namespace zentrova::testing
