// Writes the latch and sprite archives of the Vorticons engine (EGAHEAD, EGALATCH, EGASPRIT) from
// bitmaps. The header has one compression flag for both data files, so they are either both
// LZW-compressed or both plain.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "image/bitmap.hpp"
#include "streams/stream.hpp"

namespace zentrova {

// Content the archive format cannot hold, or a file that cannot be written.
class GameFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TNamedImage {
  std::string Name;  // pictures keep up to 8 characters, sprites up to 12
  BitmapPtr Image;   // width a multiple of 8
};

struct TLatchArchiveSet {
  BitmapPtr Font;   // a column of 8 x 8 glyphs, 8 pixels wide; null for none
  BitmapPtr Tiles;  // a column of 16 x 16 tiles, 16 pixels wide; at least one tile
  std::vector<TNamedImage> Pictures;
  // Pixels as the reader gives them back: 16 + colour where the mask bit makes the pixel transparent.
  std::vector<TNamedImage> Sprites;
  bool Compressed = true;
};

// Writes dir + "EGAHEAD" + ext, dir + "EGALATCH" + ext and dir + "EGASPRIT" + ext (dir ending in "/").
// Font, tiles and pictures take colours 0 to 15, sprites 0 to 31; every plane must fit the 64 KiB
// of an EGA plane. Throws GameFileError.
void WriteLatchArchives(const TLatchArchiveSet& set, const std::string& dir, const std::string& ext);

// Creates or replaces the file and lets write fill it through a little-endian stream. Throws
// GameFileError when the file cannot be created or written in full.
void WriteGameFile(const std::string& path, const std::function<void(const StreamPtr&)>& write);
void WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace zentrova
