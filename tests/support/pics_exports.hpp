// What the export of a PICS archive built by the fixture builder should write, and the check of a
// folder against it with the independent PNG decoder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/pics_builder.hpp"

namespace zentrova::testing {

// A picture an export should write, worked out from the fixture's own bitmaps.
struct TExpectedPicture {
  std::string file;
  int32_t width, height;
  std::vector<uint8_t> pixels;
};
// FONT.PNG and TILES.PNG (cells 16 to a row), PIC_name.PNG, SPR_name.PNG (colours left, mask right)
// under the names as built, in the order they are written.
std::vector<TExpectedPicture> ExpectedExports(const TPicsArchive& archive);
// Their file names, sorted as a folder listing is.
std::vector<std::string> SortedFileNames(const std::vector<TExpectedPicture>& pictures);
// Reads every expected picture from folder with the independent decoder: "" when each is a valid
// indexed PNG with a palette of paletteSize and the expected pixels, else what is wrong.
std::string CompareExports(const std::string& folder, const std::vector<TExpectedPicture>& expected,
                           size_t paletteSize);

}  // namespace zentrova::testing
