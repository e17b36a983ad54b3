// PICS picture archives built from bitmaps: the header (with or without its counts), the image and
// sprite tables, and the planes one after another, each holding the font, the tiles, the pictures
// and the sprites (each sprite's colours, then its mask) in that order.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "image/bitmap.hpp"

namespace zentrova::testing {

// Where the header keeps each position (segmented: offset in the paragraph, then the paragraph).
enum PicsField : size_t {
  PICS_FONT_START = 0,
  PICS_TILE_START = 4,
  PICS_IMAGE_START = 8,
  PICS_SPRITE_START = 12,
  PICS_IMAGE_ENTRIES = 16,
  PICS_SPRITE_ENTRIES = 20,
  PICS_BLUE_PLANE = 24,
  PICS_GREEN_PLANE = 28,
  PICS_RED_PLANE = 32,
  PICS_INTENSITY_PLANE = 36,
  PICS_COUNTS = 40,
};

struct TPicsPicture {
  std::string name;
  BitmapPtr pixels;  // width a multiple of the pixels in a plane byte
};

struct TPicsSprite {
  std::string name;
  BitmapPtr colours;
  BitmapPtr mask;  // same size; 0 where the sprite is opaque
  uint64_t hitBox = 0;
};

struct TPicsArchive {
  uint8_t planes = 4;  // 4 and 1 bit a pixel for EGA; 1 and 2 (CGA) or 8 (VGA)
  uint8_t bitsPerPixel = 1;
  bool counts = true;    // false: the reader works them out from the positions
  BitmapPtr font = {};   // a column of 8 x 8 glyphs; null for none
  BitmapPtr tiles = {};  // a column of 16 x 16 tiles; null for none
  std::vector<TPicsPicture> pictures = {};
  std::vector<TPicsSprite> sprites = {};

  std::vector<uint8_t> Build() const;
};

// Value as a segmented position: value % 16 within the paragraph, then value / 16.
void PutSegmented(std::vector<uint8_t>& bytes, size_t at, uint32_t value);
uint32_t GetSegmented(const std::vector<uint8_t>& bytes, size_t at);

// A small Dave 2 picture archive: 64 glyphs, 16 tiles (tile t colour t with a frame of colour 15 - t),
// the pictures TITLE and SIGN and the sprites DAVE and ZOMBIE with their masks.
TPicsArchive Dave2Archive();
// A Dave 2 game in folder: EGAPICS.DD2 from archive, LEVEL01.DD2 (16 x 3 cells showing tiles 0 to 15,
// then 15 to 0, then 0 to 15, with info value 1 at cell 2, 1) and a Zentrova.ini that shows value 1 as sprite
// 0.
void WriteDave2Game(const std::string& folder, const TPicsArchive& archive);

// A bitmap of width x height, pixel (x, y) colour(x, y), with the EGA palette.
BitmapPtr PatternBitmap(int32_t width, int32_t height,
                        const std::function<uint8_t(int32_t x, int32_t y)>& colour);

}  // namespace zentrova::testing
