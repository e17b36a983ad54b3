// A level file's header and planes decoded here on their own, straight from the bytes (the RLEW
// form by its own small decoder), so that tests can count what the program reports against them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zentrova::testing {

struct TLevelWords {
  bool compressed = false;
  uint16_t width = 0, height = 0, planeCount = 0, planeSize = 0;
  std::vector<uint16_t> header;               // the sixteen words of the 32-byte header
  std::vector<std::vector<uint16_t>> planes;  // PlaneSize / 2 words each, as far as the file has them
  std::vector<uint8_t> uncompressed;          // the whole uncompressed form (header, planes, the rest)

  // Cell (x, y) of plane p, 0 where the plane has none.
  uint16_t Cell(size_t p, int32_t x, int32_t y) const;
};

// The file is taken as RLEW-compressed when its first four bytes count at least a header's worth
// of bytes and the header they decode to names exactly that many bytes (or fewer, with a rest);
// otherwise as plain. Empty (width 0) for a file that is neither.
TLevelWords ReadLevelWords(const std::string& path);

}  // namespace zentrova::testing
