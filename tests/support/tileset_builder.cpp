/*
 * Turns tile pixels, or a fixed pattern, into tileset files byte by byte. An empty field gets a
 * predictable default from the same method a test calls for its expected values, so file and
 * expectation agree. Overridden header fields change only what the header says, not where the data
 * lies, which is how contradictory files are made.
 */
#include "support/tileset_builder.hpp"

#include <algorithm>

namespace zentrova::testing {

namespace {

constexpr size_t TILE_PIXELS = 256;
constexpr size_t HEADER_SIZE = 22;

void PutWord(Bytes& bytes, size_t at, uint16_t value) {
  bytes[at] = static_cast<uint8_t>(value);
  bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

// Keeps the low 32 bits, so 0xFFFFFFFF is stored as four 0xFF bytes, a -1 to a signed reader.
void PutLong(Bytes& bytes, size_t at, int64_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
}

// Frame after frame, each shifted by one tile: 3 tiles give 0 1 2, then 1 2 0, then 2 0 1.
std::vector<uint16_t> CyclingAnims(int frames, uint16_t tiles) {
  std::vector<uint16_t> anims;
  for (int f = 0; f < frames; ++f) {
    for (int t = 0; t < tiles; ++t) anims.push_back(static_cast<uint16_t>((t + f) % tiles));
  }
  return anims;
}

}  // namespace

Bytes TilePattern(int tiles) {
  Bytes pixels(TILE_PIXELS * static_cast<size_t>(tiles));
  for (size_t i = 0; i < pixels.size(); ++i) {
    // Index 273 is tile 1, row 1, column 1, so its colour is (3 + 1 + 2) mod 16 = 6.
    size_t t = i / TILE_PIXELS, y = (i / 16) % 16, x = i % 16;
    pixels[i] = static_cast<uint8_t>((3 * t + x + 2 * y) % 16);
  }
  return pixels;
}

Bytes EncodeTilePlanes(const Bytes& pixels) {
  const size_t planeSize = pixels.size() / 8;
  Bytes planes(4 * planeSize, 0);
  for (size_t i = 0; i < pixels.size(); ++i) {
    for (size_t p = 0; p < 4; ++p) {
      // Pixel 9 with colour 5 sets bit 0x40 of byte 1 in planes 0 and 2. The pixel count must be a
      // multiple of 8, or the last pixels would land outside their plane.
      if (pixels[i] & (1 << p)) planes[p * planeSize + i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
    }
  }
  return planes;
}

Bytes THeadedTileset::Attributes() const {
  if (!attributes.empty()) return attributes;
  Bytes table(5 * static_cast<size_t>(tiles));
  for (size_t k = 0; k < 5; ++k) {
    for (size_t t = 0; t < tiles; ++t) {
      // Table 0 gives tile 0 the byte 0xFF and tile 1 the byte 0xFE, -1 and -2 when read as
      // signed. Values wrap at 256 in large sets.
      table[k * tiles + t] = static_cast<uint8_t>(k == 0 ? -static_cast<int>(t + 1) : 16 * k + t + 1);
    }
  }
  return table;
}

std::vector<uint16_t> THeadedTileset::Anims() const {
  return anims.empty() ? CyclingAnims(Frames(), tiles) : anims;
}

Bytes THeadedTileset::Build() const {
  const Bytes table = Attributes();
  const std::vector<uint16_t> frames = Anims();
  // Planes given outright win over pixels, and pixels over the pattern. They are taken as they
  // are, so plane sizes that are no whole number of tiles can be built.
  const Bytes tileData =
      !planes.empty() ? planes : EncodeTilePlanes(pixels.empty() ? TilePattern(tiles) : pixels);
  const size_t attributeAt = HEADER_SIZE;
  // For 2 tiles and 4 frames: attributes at 22, animations at 22 + 10 = 32, tiles at 32 + 16 = 48,
  // end at 48 + 256 = 304.
  const size_t animationAt = attributeAt + table.size();
  const size_t tilesAt = animationAt + 2 * frames.size();
  const int64_t truePlaneSize = static_cast<int64_t>(tileData.size() / 4);

  Bytes file(tilesAt + tileData.size(), 0);
  PutWord(file, 0, tiles);
  PutWord(file, 2, animations);
  // 0 is a real override; only a negative number asks for the true value.
  PutWord(file, 4, static_cast<uint16_t>(planeSize >= 0 ? planeSize : truePlaneSize));
  PutLong(file, 6, attributeOffset >= 0 ? attributeOffset : static_cast<int64_t>(attributeAt));
  PutLong(file, 10, animationOffset >= 0 ? animationOffset : static_cast<int64_t>(animationAt));
  PutLong(file, 14, tilesOffset >= 0 ? tilesOffset : static_cast<int64_t>(tilesAt));
  PutLong(file, 18, endOffset >= 0 ? endOffset : static_cast<int64_t>(tilesAt + tileData.size()));
  std::copy(table.begin(), table.end(), file.begin() + static_cast<std::ptrdiff_t>(attributeAt));
  // The shift multiplies by 32, the bytes one tile takes in a plane. Numbers from 2048 on would
  // lose their top bits.
  for (size_t i = 0; i < frames.size(); ++i)
    PutWord(file, animationAt + 2 * i, static_cast<uint16_t>(frames[i] << 5));
  std::copy(tileData.begin(), tileData.end(), file.begin() + static_cast<std::ptrdiff_t>(tilesAt));
  return file;
}

std::vector<uint16_t> THeaderlessTileset::TileInfo() const {
  if (!tileinfo.empty()) return tileinfo;
  std::vector<uint16_t> words(6 * static_cast<size_t>(tiles));
  for (size_t t = 0; t < tiles; ++t) {
    words[t] = 1;
    words[tiles + t] = static_cast<uint16_t>(t + 1);
    for (size_t k = 0; k < 4; ++k) words[(2 + k) * tiles + t] = static_cast<uint16_t>(10 + k);
  }
  return words;
}

std::vector<uint16_t> THeaderlessTileset::Anims() const {
  return anims.empty() ? CyclingAnims(4, tiles) : anims;
}

Bytes THeaderlessTileset::Build() const {
  const size_t n = tiles;
  // 12 bytes of TILEINFO and 128 of planes make 140 a tile; the animation table goes into the last
  // 5600.
  Bytes file(5600 + 140 * n, 0);
  const std::vector<uint16_t> words = TileInfo();
  for (size_t i = 0; i < words.size(); ++i) PutWord(file, 2 * i, words[i]);
  const Bytes tileData = EncodeTilePlanes(pixels.empty() ? TilePattern(tiles) : pixels);
  std::copy(tileData.begin(), tileData.end(), file.begin() + static_cast<std::ptrdiff_t>(12 * n));
  const std::vector<uint16_t> frames = Anims();
  // The table takes 8 bytes a tile, so 5600 bytes hold 700 tiles. For more tiles the words that do
  // not fit are dropped.
  for (size_t i = 0; i < frames.size() && 140 * n + 2 * i + 1 < file.size(); ++i) {
    PutWord(file, 140 * n + 2 * i, static_cast<uint16_t>(frames[i] << 5));
  }
  return file;
}

Bytes TilesetList(const std::vector<std::string>& names, int lastEntry) {
  Bytes list;
  for (const std::string& name : names) {
    Bytes entry(16, 0);
    std::copy_n(name.begin(), std::min<size_t>(name.size(), 16), entry.begin());
    list.insert(list.end(), entry.begin(), entry.end());
  }
  // Two names with lastEntry 4 leave 32 - 16 + 4 = 20 bytes.
  if (!names.empty()) list.resize(list.size() - 16 + static_cast<size_t>(lastEntry));
  return list;
}

}  // namespace zentrova::testing
