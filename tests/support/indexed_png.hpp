// Indexed pictures as the independent PNG decoder reads them, for comparing exports with fixtures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zentrova::testing {

// valid is false when the decoder failed, when the picture is no 8-bit indexed one or when a pixel
// indexes beyond the palette; error then says why.
struct TIndependentPng {
  bool valid = false;
  std::string error;
  int32_t width = 0, height = 0;
  std::vector<uint32_t> palette;
  std::vector<uint8_t> pixels;
};
TIndependentPng ReadIndexedPng(const std::string& png);

}  // namespace zentrova::testing
