// An independent check of the PNG files the program writes, built on zlib and the rules of the format
// alone (not on the program's own reader): every CRC, a usable header, sides that are not 0, image
// data that inflates to exactly its rows with known filter types, and in an indexed picture a palette
// of 1 to 256 entries that names every pixel's colour.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/temp_dir.hpp"

namespace zentrova::testing {

// "" for a valid file, else the first problem found.
std::string PngProblem(const std::string& path);

// An 8-bit indexed picture as this check reads it: the palette (alpha from tRNS, else opaque) and the
// index of every pixel, row by row.
struct TCheckedPicture {
  uint32_t width = 0, height = 0;
  int colorType = 0;
  std::vector<uint32_t> palette;
  std::vector<uint8_t> pixels;  // the samples, of every channel
};
// "" and the picture for a valid 8-bit indexed file, else the first problem found.
std::string ReadIndexedPng(const std::string& path, TCheckedPicture& picture);

// An 8-bit indexed, RGB or RGBA picture (as other programs write them) as AARRGGBB colours, row by row.
struct TColourPicture {
  uint32_t width = 0, height = 0;
  std::vector<uint32_t> argb;
};
// "" and the picture for a valid file of those kinds, else the first problem found.
std::string ReadColourPng(const std::string& path, TColourPicture& picture);

// "name: problem" for every file in the folder and below whose name ends in .png (any case) and is
// not valid, named from the folder on; empty when all are. count, when given, receives the number of
// PNG files checked.
std::vector<std::string> InvalidPngFiles(const std::string& folder, size_t* count = nullptr);

// A second decoder, python3 with zlib and struct only, for what a picture holds: three lines, "w h
// depth colourtype interlace", the palette as AARRGGBB values (alpha from tRNS) and the samples; an
// assertion text when the file is broken.
std::vector<std::string> RunPythonDecoder(const TempDir& dir, const std::string& png);
std::vector<std::string> DecodePng(const std::string& png);
bool HavePython();

// An 8-bit RGB picture (a frame the program drew) as the python decoder reads it; no pixels when it
// is none.
struct TFrame {
  explicit TFrame(const std::string& path);
  uint32_t Colour(int x, int y) const;  // opaque ARGB
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

}  // namespace zentrova::testing
