/*
 * Decodes a level file straight from its bytes. The file is first tried as RLEW and the result
 * kept if its header is plausible; otherwise the file itself must pass the same test as the plain
 * form. Header words and planes are then cut from the form that passed, and a file failing both
 * gives an empty level.
 */
#include "support/level_words.hpp"

#include <fstream>
#include <iterator>

namespace zentrova::testing {

namespace {

using Bytes = std::vector<uint8_t>;

// Little-endian word, 0 when either byte lies past the end, so the callers can read on in a
// truncated file.
uint16_t Word(const Bytes& bytes, size_t at) {
  return at + 1 < bytes.size() ? static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8) : 0;
}

// RLEW with the flag word 0xFEFE: flag, count, value repeats value count times.
Bytes DecodeRlew(const Bytes& file, uint32_t count) {
  Bytes out;
  // Starts behind the four length bytes. FE FE 03 00 07 00 gives the word 7 three times, six bytes
  // in all.
  for (size_t at = 4; at + 1 < file.size() && out.size() < count;) {
    uint16_t word = Word(file, at);
    at += 2;
    uint16_t repeat = 1;
    if (word == 0xFEFE) {
      repeat = Word(file, at);
      word = Word(file, at + 2);
      at += 4;
    }
    for (uint16_t i = 0; i < repeat && out.size() < count; ++i) {
      out.push_back(static_cast<uint8_t>(word));
      out.push_back(static_cast<uint8_t>(word >> 8));
    }
  }
  // Output grows by two bytes at a time, so an odd count is overshot by one byte, which is cut off
  // here.
  out.resize(std::min<size_t>(out.size(), count));
  return out;
}

bool Plausible(const Bytes& form) {
  if (form.size() < 32) return false;
  const uint16_t width = Word(form, 0), height = Word(form, 2), planes = Word(form, 4), size = Word(form, 14);
  return width >= 3 && height >= 3 && planes >= 1 && planes <= 4 && size >= 2u * width * height;
}

}  // namespace

uint16_t TLevelWords::Cell(size_t p, int32_t x, int32_t y) const {
  if (p >= planes.size()) return 0;
  const size_t i = static_cast<size_t>(y) * width + static_cast<size_t>(x);
  return i < planes[p].size() ? planes[p][i] : 0;
}

TLevelWords ReadLevelWords(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const Bytes file{std::istreambuf_iterator<char>(in), {}};
  TLevelWords level;
  const uint32_t count =
      file.size() >= 4 ? file[0] | file[1] << 8 | file[2] << 16 | uint32_t{file[3]} << 24 : 0;
  // A plain file can pass this range too: width 4 and height 3 read as 4 + 3 * 65536 = 196612. The
  // header test on the decoded bytes is what decides.
  Bytes decoded = count >= 32 && count < (1u << 24) ? DecodeRlew(file, count) : Bytes();
  if (Plausible(decoded)) {
    level.compressed = true;
    level.uncompressed = decoded;
  } else if (Plausible(file)) {
    level.uncompressed = file;
  } else {
    return level;
  }
  const Bytes& form = level.uncompressed;
  for (size_t i = 0; i < 16; ++i) level.header.push_back(Word(form, 2 * i));
  level.width = level.header[0];
  level.height = level.header[1];
  level.planeCount = level.header[2];
  level.planeSize = level.header[7];
  for (size_t p = 0; p < level.planeCount; ++p) {
    std::vector<uint16_t> plane;
    const size_t start = 32 + p * level.planeSize;
    // A plane that the file cuts short keeps the whole words it has.
    for (size_t i = 0; i < level.planeSize / 2u && start + 2 * i + 1 < form.size(); ++i)
      plane.push_back(Word(form, start + 2 * i));
    level.planes.push_back(plane);
  }
  return level;
}

}  // namespace zentrova::testing
