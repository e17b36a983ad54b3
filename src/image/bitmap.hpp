// The program's in-memory image: one byte per pixel indexing a colour table (ARGB, alpha in the top
// byte). Colour tables are shared by reference, so a reader's palette change shows in its bitmaps.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "image/pixmap.hpp"

namespace zentrova {

using ColorTable = std::shared_ptr<std::vector<uint32_t>>;

class TBitmap;
class TMaskedBitmap;
using BitmapPtr = std::shared_ptr<TBitmap>;
using MaskedBitmapPtr = std::shared_ptr<TMaskedBitmap>;

class TBitmap {
 public:
  TBitmap() : fColorTable(std::make_shared<std::vector<uint32_t>>()) {}
  virtual ~TBitmap() = default;

  // Sizes and a zeroed 256-entry colour table and pixel array (negative sizes count as 0).
  virtual void Init(int32_t width, int32_t height);
  // A plain bitmap of width x height with a copy of the colour table; pixels outside this bitmap stay 0.
  virtual BitmapPtr Crop(int32_t x, int32_t y, int32_t width, int32_t height) const;
  // Copies pixels whose value is below limit; positions outside either bitmap are skipped.
  virtual void Paste(const BitmapPtr& source, int32_t sx, int32_t sy, int32_t width, int32_t height,
                     int32_t dx, int32_t dy, uint16_t limit);
  // Mirror every frame of the chain starting here; the new frames share their source's colour table.
  virtual BitmapPtr XFlip() const;
  virtual BitmapPtr YFlip() const;
  // RGBA with the table's alpha when alpha is set, else RGB. Values without a table entry draw as 0.
  PixmapPtr ToPixmap(bool alpha) const { return RowsToPixmap(alpha, 0, fHeight); }
  // The same for the rows from firstRow on, at most rowCount of them (none outside the bitmap): a
  // tall bitmap can go to the screen a band at a time instead of as one 32-bit copy.
  virtual PixmapPtr RowsToPixmap(bool alpha, int32_t firstRow, int32_t rowCount) const;
  // A masked copy that is transparent exactly where the pixel equals index.
  virtual MaskedBitmapPtr MaskColor(uint8_t index) const;
  virtual void ReduceTo16Colors();
  // In place, so every holder of the shared table sees it: each channel's low two bits copy its high two.
  virtual void ReduceTo6BitColors();
  // Copies of the table and pixels; the frame chain is not copied.
  virtual BitmapPtr Clone() const;
  // Lays the tiles (numbered row by row) out again perRow to a row; unchanged when the sizes do not divide.
  virtual void RearrangeTiles(int32_t tileWidth, int32_t tileHeight, int32_t perRow);
  // Remaps every pixel to the nearest colour of table and then shares that table.
  virtual void ApplyPalette(const ColorTable& table);
  virtual void ReplaceColor(uint8_t from, uint8_t to);
  // True for an empty table or one of zeros only.
  virtual bool PaletteIsEmpty() const;

  // Entry value of the colour table, 0 where the table has none.
  uint32_t ColorOf(uint8_t value) const;
  size_t PixelCount() const {
    return fWidth > 0 && fHeight > 0 ? static_cast<size_t>(fWidth) * static_cast<size_t>(fHeight) : 0;
  }

  int32_t fWidth = 0;
  int32_t fHeight = 0;
  ColorTable fColorTable;
  std::vector<uint8_t> fPixels;  // row-major, top row first
  BitmapPtr fNextFrame;
};

// A bitmap with a mask plane: non-zero mask bytes are opaque. The operations it inherits ignore the mask.
class TMaskedBitmap : public TBitmap {
 public:
  // As TBitmap::Init, and every pixel transparent.
  void Init(int32_t width, int32_t height) override;
  // Always RGBA: the table colour made opaque where the mask is set and transparent elsewhere.
  PixmapPtr RowsToPixmap(bool alpha, int32_t firstRow, int32_t rowCount) const override;
  BitmapPtr Clone() const override;

  std::vector<uint8_t> fMaskPixels;
};

// Paste for masked pixels: values below limit are opaque; from limit up (limit 255 aside) they are
// transparent, their low bits merged into what lies below.
void PasteMasked(TBitmap& destination, const BitmapPtr& source, int32_t sx, int32_t sy, int32_t width,
                 int32_t height, int32_t dx, int32_t dy, uint16_t limit);

// A bitmap of width x height sharing table (a new zeroed 256-entry table when table is empty), every
// pixel set to fill.
BitmapPtr CreateBitmap(int32_t width, int32_t height, const ColorTable& table, uint8_t fill);

// The index (among the first 256 entries) nearest to colour by red, green and blue; the lowest index
// wins a tie and an empty table gives 0.
uint8_t FindNearestColor(uint32_t colour, const std::vector<uint32_t>& table);

// Each pixel becomes the table entry nearest by all four channels (0 when none comes within 1000);
// the mask is set where the pixmap's alpha is 128 or more. Null for a null pixmap.
MaskedBitmapPtr PixmapToMaskedBitmap(const PixmapPtr& pixmap, const std::vector<uint32_t>& table);

// Pixel index of a row packed most significant bits first at depth 1, 2, 4 or 8 bits, as PNG and BMP
// files store them.
inline uint8_t PackedPixel(const uint8_t* row, int64_t index, int depth) {
  int64_t bit = index * depth;
  int shift = 8 - depth - static_cast<int>(bit % 8);
  return static_cast<uint8_t>((row[bit / 8] >> shift) & ((1 << depth) - 1));
}

}  // namespace zentrova
