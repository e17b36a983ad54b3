// An independent PNG decoder for checking the pictures tests write: python3 with zlib and struct only,
// so a fault of the program's own PNG code cannot hide itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zentrova::testing {

bool HavePython();

// Three lines: "width height depth colour-type interlace", the palette as aarrggbb words (alpha from
// tRNS) and the samples; or the decoder's error (a failed CRC, a bad structure).
std::vector<std::string> RunPythonDecoder(const std::string& png);

// An indexed picture as the decoder read it. valid is false when it failed, when the picture is no
// 8-bit indexed one or when a pixel indexes beyond the palette; error then says why.
struct TIndependentPng {
  bool valid = false;
  std::string error;
  int32_t width = 0, height = 0;
  std::vector<uint32_t> palette;
  std::vector<uint8_t> pixels;
};
TIndependentPng ReadIndexedPng(const std::string& png);

}  // namespace zentrova::testing
