// Extended tileset files built in code. Tiles are 16x16 and stored as four bit planes over one column
// of tiles (two bytes a row, leftmost pixel in the top bit). The headed form is laid out as header
// (22 bytes), five byte tables, animation table, tile planes; the headerless form as TILEINFO words,
// tile planes, a four-frame animation table, padded to 5600 + 140 bytes a tile.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zentrova::testing {

using Bytes = std::vector<uint8_t>;

// Colour indices of a column of tiles, tile after tile: pixel (x, y) of tile t is (3t + x + 2y) mod 16,
// so every plane and every bit position of a byte is used.
Bytes TilePattern(int tiles);
// The four planes of a column of tiles 16 pixels wide, plane p holding bit p of each colour index.
Bytes EncodeTilePlanes(const Bytes& pixels);

struct THeadedTileset {
  uint16_t tiles = 2;       // N, the size of the tables
  uint16_t animations = 4;  // as stored; the table holds 8 frames whenever this is not 4
  Bytes pixels;             // empty: TilePattern(tiles)
  Bytes planes;             // the stored tile data; empty: EncodeTilePlanes(pixels)
  // 5 x N bytes: behaviour (signed), block down, left, up, right. Empty: table k of tile t holds
  // 16k + t + 1, except behaviour, which is -(t + 1).
  Bytes attributes;
  // frames x N tile numbers, stored times 32. Empty: frame f of tile t shows (t + f) mod N.
  std::vector<uint16_t> anims;
  // Header fields as stored; -1 stands for the true value of the layout.
  int64_t planeSize = -1;
  int64_t attributeOffset = -1;
  int64_t animationOffset = -1;
  int64_t tilesOffset = -1;
  int64_t endOffset = -1;

  int Frames() const { return animations == 4 ? 4 : 8; }
  Bytes Attributes() const;
  std::vector<uint16_t> Anims() const;
  Bytes Build() const;
};

struct THeaderlessTileset {
  uint16_t tiles = 3;
  Bytes pixels;  // empty: TilePattern(tiles)
  // 6 x N words of a TILEINFO table. Empty: numframes 1, behaviour t + 1, blocking 10 + k (k = 0..3).
  std::vector<uint16_t> tileinfo;
  // 4 x N tile numbers, stored times 32 (as far as the file holds them). Empty: (t + f) mod N.
  std::vector<uint16_t> anims;

  std::vector<uint16_t> TileInfo() const;
  std::vector<uint16_t> Anims() const;
  Bytes Build() const;
};

// A list file of 16-byte entries, each name cut to 16 bytes and padded with zeros; the last entry is
// cut to lastEntry bytes when that is given.
Bytes TilesetList(const std::vector<std::string>& names, int lastEntry = 16);

}  // namespace zentrova::testing
