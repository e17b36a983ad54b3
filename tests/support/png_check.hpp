// An independent PNG decoder for the pictures tests write: python3 with zlib and struct only.
#pragma once

#include <string>
#include <vector>

#include "support/temp_dir.hpp"

namespace zentrova::testing {

// Checks every CRC, inflates, undoes filter 0 and gives three lines: "w h depth colourtype interlace",
// the palette as AARRGGBB values (alpha from tRNS) and the samples; an assertion text when the file
// is broken.
std::vector<std::string> RunPythonDecoder(const TempDir& dir, const std::string& png);
std::vector<std::string> DecodePng(const std::string& png);
bool HavePython();

}  // namespace zentrova::testing
