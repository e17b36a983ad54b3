// An independent check of the PNG files the program writes, built on zlib and the rules of the format
// alone (not on the program's own reader): every CRC, a usable header, sides that are not 0, image
// data that inflates to exactly its rows with known filter types, and in an indexed picture a palette
// of 1 to 256 entries that names every pixel's colour.
#pragma once

#include <string>
#include <vector>

namespace zentrova::testing {

// "" for a valid file, else the first problem found.
std::string PngProblem(const std::string& path);

// "name: problem" for every file in the folder and below whose name ends in .png (any case) and is
// not valid, named from the folder on; empty when all are. count, when given, receives the number of
// PNG files checked.
std::vector<std::string> InvalidPngFiles(const std::string& folder, size_t* count = nullptr);

}  // namespace zentrova::testing
