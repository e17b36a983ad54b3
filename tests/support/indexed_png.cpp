/*
 * Turns the text output of DecodePng into a picture and checks that it is a usable 8-bit indexed
 * one. Parsing comes first and the checks follow, so a rejected picture still carries the fields
 * that were read. Only a picture that passes them all gets valid set.
 */
#include "support/indexed_png.hpp"

#include <sstream>

#include "support/png_check.hpp"

namespace zentrova::testing {

TIndependentPng ReadIndexedPng(const std::string& png) {
  TIndependentPng result;
  std::vector<std::string> lines = DecodePng(png);
  // Success means exactly three lines: header numbers, palette and samples. For another count the
  // last line serves as the error text.
  if (lines.size() != 3) {
    result.error = lines.empty() ? "no output from the decoder" : lines.back();
    return result;
  }
  int depth = 0, colourType = 0, interlace = 0;
  std::istringstream(lines[0]) >> result.width >> result.height >> depth >> colourType >> interlace;
  std::istringstream palette(lines[1]);
  for (std::string word; palette >> word;) {
    result.palette.push_back(static_cast<uint32_t>(std::stoul(word, nullptr, 16)));
  }
  std::istringstream samples(lines[2]);
  for (int value; samples >> value;) result.pixels.push_back(static_cast<uint8_t>(value));
  if (depth != 8 || colourType != 3) {
    result.error = "not an 8-bit indexed picture: " + lines[0];
  } else if (result.pixels.size() != static_cast<size_t>(result.width) * static_cast<size_t>(result.height)) {
    result.error = "the samples do not fill the picture";
  } else {
    for (uint8_t pixel : result.pixels) {
      // With 4 palette entries the highest usable pixel value is 3.
      if (pixel >= result.palette.size()) {
        result.error = "pixel value " + std::to_string(pixel) + " lies beyond the palette";
        return result;
      }
    }
    result.valid = true;
  }
  return result;
}

}  // namespace zentrova::testing
