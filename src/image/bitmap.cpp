/*
 * Implements bitmaps of one byte per pixel with a colour table, and their masked variant:
 * creating, cropping, pasting, flipping, recolouring and turning them into pixmaps and back.
 * Sizes, pixels and table are separate fields that can disagree, so code that reads pixels by
 * position first checks that there are enough of them. Colour tables are held by shared pointer:
 * some operations share the caller's table and others copy it, which decides whether a later
 * change to a table shows in other bitmaps. Negative sizes are turned into 0 on creation.
 */
#include "image/bitmap.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

namespace zentrova {

namespace {

// Pixels are bytes, so only the first 256 entries of a table can ever be selected.
constexpr size_t MAX_INDEXED = 256;

// Entries start as 0, which is black with alpha 0.
ColorTable NewTable(size_t entries) {
  return std::make_shared<std::vector<uint32_t>>(entries, 0u);
}

// Gives the new bitmap a table of its own, so changing one does not recolour the other. A null
// table becomes an empty one, never null.
ColorTable CopyTable(const ColorTable& table) {
  return std::make_shared<std::vector<uint32_t>>(table ? *table : std::vector<uint32_t>());
}

// Both channels become int before the subtraction; unsigned values would wrap when b is the
// larger.
int ChannelDiff(uint32_t a, uint32_t b, int shift) {
  return std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
}

// Blue + green + red difference, plus alphaWeight times the alpha difference.
int ColorDistance(uint32_t a, uint32_t b, int alphaWeight) {
  return ChannelDiff(a, b, 0) + ChannelDiff(a, b, 8) + ChannelDiff(a, b, 16) +
         alphaWeight * ChannelDiff(a, b, 24);
}

// An entry is taken only when strictly nearer than everything before it (and than startBest), so
// the lowest index wins a tie and nothing is taken that does not beat startBest.
uint8_t NearestIndex(uint32_t colour, const std::vector<uint32_t>& table, int alphaWeight, int startBest) {
  // Index 0 is also the answer when nothing beats startBest, as with an empty table.
  int best = startBest;
  size_t bestIndex = 0;
  size_t count = std::min(table.size(), MAX_INDEXED);
  // The search ends at an exact match, since no later entry could be strictly nearer.
  for (size_t i = 0; i < count && best > 0; ++i) {
    int d = ColorDistance(colour, table[i], alphaWeight);
    if (d < best) {
      best = d;
      bestIndex = i;
    }
  }
  return static_cast<uint8_t>(bestIndex);
}

// Guards the loops that index pixels. Extra pixels are accepted, too few are not.
bool HoldsPixels(const TBitmap& bm) {
  return bm.fWidth > 0 && bm.fHeight > 0 && bm.fPixels.size() >= bm.PixelCount();
}

// Rows lie one after another without padding. The 64-bit arguments keep the product from
// overflowing.
size_t Index(const TBitmap& bm, int64_t x, int64_t y) {
  return static_cast<size_t>(y * bm.fWidth + x);
}

// The rows of a band that lie within the bitmap.
struct TRowBand {
  int32_t first;
  int32_t count;
};
// Clamps the start first and then the count to what is left: in 100 rows, a band of 20 from row 90
// becomes 10 rows. A negative start becomes 0 without shortening the count.
TRowBand RowBand(const TBitmap& bm, int32_t firstRow, int32_t rowCount) {
  int32_t height = std::max(bm.fHeight, 0);
  int32_t first = std::clamp(firstRow, 0, height);
  return {first, std::clamp(rowCount, 0, height - first)};
}

// Mirrors every frame of the chain; horizontal picks columns, otherwise rows.
BitmapPtr FlipChain(const TBitmap* first, bool horizontal) {
  // head owns the new chain, each frame owning the next, so the bare pointer last stays valid
  // while frames are appended.
  BitmapPtr head;
  TBitmap* last = nullptr;
  for (const TBitmap* f = first; f; f = f->fNextFrame.get()) {
    // The flipped frame shares its source's table unless that is null or empty. A frame without
    // usable pixels still gets a zero-filled copy, so the chain keeps its length.
    BitmapPtr flipped = CreateBitmap(f->fWidth, f->fHeight, f->fColorTable, 0);
    if (HoldsPixels(*f)) {
      for (int64_t y = 0; y < f->fHeight; ++y) {
        for (int64_t x = 0; x < f->fWidth; ++x) {
          // In a frame 8 pixels wide, column 0 takes its pixel from column 7.
          int64_t sx = horizontal ? f->fWidth - 1 - x : x;
          int64_t sy = horizontal ? y : f->fHeight - 1 - y;
          flipped->fPixels[Index(*flipped, x, y)] = f->fPixels[Index(*f, sx, sy)];
        }
      }
    }
    if (last) {
      last->fNextFrame = flipped;
    } else {
      head = flipped;
    }
    last = flipped.get();
  }
  return head;
}

}  // namespace

void TBitmap::Init(int32_t width, int32_t height) {
  fWidth = std::max(width, 0);
  fHeight = std::max(height, 0);
  // The sizes must be set before this point, as PixelCount below depends on them.
  fColorTable = NewTable(256);
  fPixels.assign(PixelCount(), 0);
}

// The result has the requested size even where the source does not reach; pixels not copied stay 0
// from Init. Cropping 8 columns from x = 10 out of a width of 16 fills columns 0 to 5 and leaves 6
// and 7 at 0.
BitmapPtr TBitmap::Crop(int32_t x, int32_t y, int32_t width, int32_t height) const {
  auto result = std::make_shared<TBitmap>();
  result->Init(width, height);
  result->fColorTable = CopyTable(fColorTable);
  if (!HoldsPixels(*this)) return result;
  int64_t rows = std::min(result->fHeight, fHeight);
  int64_t cols = std::min(result->fWidth, fWidth);
  for (int64_t j = 0; j < rows; ++j) {
    int64_t sy = int64_t{y} + j;
    if (sy < 0 || sy >= fHeight) continue;
    for (int64_t i = 0; i < cols; ++i) {
      int64_t sx = int64_t{x} + i;
      if (sx < 0 || sx >= fWidth) continue;
      result->fPixels[Index(*result, i, j)] = fPixels[Index(*this, sx, sy)];
    }
  }
  return result;
}

namespace {

// The rectangle walk of the pastes: combineRow(destination pixels, source pixels, count) for each
// row of the part of the rectangle inside both bitmaps.
template <typename CombineRow>
void PasteWith(TBitmap& destination, const BitmapPtr& source, int32_t sx, int32_t sy, int32_t width,
               int32_t height, int32_t dx, int32_t dy, CombineRow combineRow) {
  if (!source || !HoldsPixels(*source) || !HoldsPixels(destination)) return;
  const TBitmap& src = *source;
  // The limits are relative to the rectangle, so clipping one side moves source and destination
  // alike. With sx = -2, dx = 0, width 10, a source 16 wide and a destination 6 wide, left is 2
  // and right is 6: source columns 0 to 3 go to destination columns 2 to 5. Working in 64 bits
  // keeps the negations and differences from overflowing.
  const int64_t left = std::max<int64_t>({0, -int64_t{sx}, -int64_t{dx}});
  const int64_t right =
      std::min<int64_t>({width, src.fWidth - int64_t{sx}, destination.fWidth - int64_t{dx}});
  const int64_t top = std::max<int64_t>({0, -int64_t{sy}, -int64_t{dy}});
  const int64_t bottom =
      std::min<int64_t>({height, src.fHeight - int64_t{sy}, destination.fHeight - int64_t{dy}});
  // count is unsigned, so an empty width has to leave before the subtraction. An empty height
  // simply never enters the loop.
  if (left >= right) return;
  const auto count = static_cast<size_t>(right - left);
  for (int64_t j = top; j < bottom; ++j) {
    combineRow(&destination.fPixels[Index(destination, dx + left, dy + j)],
               &src.fPixels[Index(src, sx + left, sy + j)], count);
  }
}

}  // namespace

// Source bytes at or above limit count as transparent and leave the destination as it was.
void TBitmap::Paste(const BitmapPtr& source, int32_t sx, int32_t sy, int32_t width, int32_t height,
                    int32_t dx, int32_t dy, uint16_t limit) {
  PasteWith(*this, source, sx, sy, width, height, dx, dy,
            [limit](uint8_t* to, const uint8_t* from, size_t count) {
              // Every byte is below a limit of 256: the row is copied whole.
              if (limit > 255) {
                std::memcpy(to, from, count);
                return;
              }
              for (size_t i = 0; i < count; ++i) {
                if (from[i] < limit) to[i] = from[i];
              }
            });
}

// Bytes below limit replace the destination, as in Paste. Of the others, the bits under limit are
// OR-ed in: with limit 16, a source byte of 0x13 adds 3 to whatever bits are there. That mask
// takes limit to be a power of two; 255 is the exception, where a byte of 255 is skipped outright.
void PasteMasked(TBitmap& destination, const BitmapPtr& source, int32_t sx, int32_t sy, int32_t width,
                 int32_t height, int32_t dx, int32_t dy, uint16_t limit) {
  PasteWith(destination, source, sx, sy, width, height, dx, dy,
            [limit](uint8_t* to, const uint8_t* from, size_t count) {
              for (size_t i = 0; i < count; ++i) {
                if (from[i] < limit) {
                  to[i] = from[i];
                } else if (limit != 255) {
                  to[i] = static_cast<uint8_t>(to[i] | (from[i] & (limit - 1)));
                }
              }
            });
}

BitmapPtr TBitmap::XFlip() const {
  return FlipChain(this, true);
}

BitmapPtr TBitmap::YFlip() const {
  return FlipChain(this, false);
}

// A value without a table entry gives 0, so short or missing tables need no check by callers.
uint32_t TBitmap::ColorOf(uint8_t value) const {
  return fColorTable && value < fColorTable->size() ? (*fColorTable)[value] : 0u;
}

PixmapPtr TBitmap::RowsToPixmap(bool alpha, int32_t firstRow, int32_t rowCount) const {
  const PixmapFormat format = alpha ? PixmapFormat::RGBA32 : PixmapFormat::RGB24;
  const TRowBand band = RowBand(*this, firstRow, rowCount);
  if (!HoldsPixels(*this)) return std::make_shared<TPixmap>(fWidth, band.count, format);
  // Looking up all 256 byte values once spares the pixel loop a bounds check per pixel.
  std::array<uint32_t, 256> colours;
  for (size_t value = 0; value < colours.size(); ++value)
    colours[value] = ColorOf(static_cast<uint8_t>(value));
  // The band's rows are contiguous, so one flat run over the pixels covers it.
  const uint8_t* values = fPixels.data() + Index(*this, 0, band.first);
  std::vector<uint32_t> pixels(static_cast<size_t>(fWidth) * static_cast<size_t>(band.count));
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = colours[values[i]];
  return std::make_shared<TPixmap>(fWidth, band.count, format, std::move(pixels));
}

MaskedBitmapPtr TBitmap::MaskColor(uint8_t index) const {
  auto result = std::make_shared<TMaskedBitmap>();
  result->fWidth = fWidth;
  result->fHeight = fHeight;
  result->fColorTable = CopyTable(fColorTable);
  result->fPixels = fPixels;
  result->fMaskPixels.resize(fPixels.size());
  // 1 marks a visible pixel, 0 one of the masked colour. The pixels themselves keep their index.
  for (size_t i = 0; i < fPixels.size(); ++i) result->fMaskPixels[i] = fPixels[i] != index ? 1 : 0;
  return result;
}

// Keeps the low four bits of each pixel and does not look for the nearest colour: 0x2B becomes 11,
// whatever entry 43 held. The new table leaves bitmaps that shared the old one unaffected.
void TBitmap::ReduceTo16Colors() {
  ColorTable reduced = NewTable(16);
  if (fColorTable)
    std::copy_n(fColorTable->begin(), std::min<size_t>(16, fColorTable->size()), reduced->begin());
  fColorTable = reduced;
  for (uint8_t& p : fPixels) p &= 15;
}

// Changes the table in place, so each bitmap sharing it is recoloured too.
void TBitmap::ReduceTo6BitColors() {
  if (!fColorTable) return;
  for (uint32_t& c : *fColorTable) {
    uint32_t rgb = c & 0x00FFFFFFu;
    // Each channel keeps its top six bits and repeats its top two at the bottom, so 0xFF stays
    // 0xFF and 0xAB becomes 0xAA. The masks drop bits shifted in from the neighbouring channel;
    // alpha is untouched.
    c = (c & 0xFF000000u) | (rgb & 0x00FCFCFCu) | ((rgb >> 6) & 0x00030303u);
  }
}

// Copies this frame alone; fNextFrame is not followed.
BitmapPtr TBitmap::Clone() const {
  auto result = std::make_shared<TBitmap>();
  result->fWidth = fWidth;
  result->fHeight = fHeight;
  result->fColorTable = CopyTable(fColorTable);
  result->fPixels = fPixels;
  return result;
}

// Reflows a sheet so that perRow tiles stand side by side, numbering tiles row by row in both
// layouts. For 16 x 16 tiles, a 64 x 32 sheet with perRow 8 becomes 128 x 16, and tile 5 moves
// from (16, 16) to (80, 0). Sizes that do not fit leave the bitmap unchanged.
void TBitmap::RearrangeTiles(int32_t tileWidth, int32_t tileHeight, int32_t perRow) {
  // Non-positive sizes cannot describe a grid; treat them like sizes that do not divide.
  if (tileWidth <= 0 || tileHeight <= 0 || perRow <= 0 || fWidth < 0 || fHeight < 0) return;
  if (fPixels.size() < PixelCount()) return;
  int64_t pixels = int64_t{fWidth} * fHeight;
  int64_t tiles = pixels / (int64_t{tileWidth} * tileHeight);
  // The tiles must also fill the last new row; this makes the height computed at the end an exact
  // division.
  if (fWidth % tileWidth != 0 || fHeight % tileHeight != 0 || tiles % perRow != 0) return;
  int64_t srcCols = fWidth / tileWidth;
  int64_t newWidth = int64_t{perRow} * tileWidth;
  if (newWidth > INT32_MAX) return;
  std::vector<uint8_t> arranged(static_cast<size_t>(pixels), 0);
  for (int64_t t = 0; t < tiles; ++t) {
    int64_t srcX = (t % srcCols) * tileWidth;
    int64_t srcY = (t / srcCols) * tileHeight;
    int64_t dstX = (t % perRow) * tileWidth;
    int64_t dstY = (t / perRow) * tileHeight;
    for (int64_t row = 0; row < tileHeight; ++row) {
      auto from = fPixels.begin() + static_cast<ptrdiff_t>((srcY + row) * fWidth + srcX);
      auto to = arranged.begin() + static_cast<ptrdiff_t>((dstY + row) * newWidth + dstX);
      std::copy_n(from, tileWidth, to);
    }
  }
  fPixels = std::move(arranged);
  fWidth = static_cast<int32_t>(newWidth);
  fHeight = static_cast<int32_t>(pixels / newWidth);
}

// Moves each pixel to the entry of the new table nearest its old colour. The map has to be built
// while the old table is still in place.
void TBitmap::ApplyPalette(const ColorTable& table) {
  ColorTable target = table ? table : NewTable(0);
  uint8_t map[256] = {};  // values without an old entry map to 0
  size_t oldCount = fColorTable ? std::min(fColorTable->size(), MAX_INDEXED) : 0;
  // Alpha outweighs any colour difference (at most 765); 0x3FFFF is beyond every possible distance.
  for (size_t i = 0; i < oldCount; ++i) map[i] = NearestIndex((*fColorTable)[i], *target, 1024, 0x3FFFF);
  for (uint8_t& p : fPixels) p = map[p];
  // The table is shared with the caller, not copied.
  fColorTable = target;
}

void TBitmap::ReplaceColor(uint8_t from, uint8_t to) {
  std::replace(fPixels.begin(), fPixels.end(), from, to);
}

// An empty table counts as empty too, but a single opaque black entry does not, as its alpha is
// not 0.
bool TBitmap::PaletteIsEmpty() const {
  return !fColorTable ||
         std::all_of(fColorTable->begin(), fColorTable->end(), [](uint32_t c) { return c == 0; });
}

void TMaskedBitmap::Init(int32_t width, int32_t height) {
  TBitmap::Init(width, height);
  // A mask of 0 makes the new bitmap fully transparent until the mask is set.
  fMaskPixels.assign(PixelCount(), 0);
}

// The result is RGBA whatever the first argument says, because the mask needs the alpha channel.
// Alpha comes from the mask, not the table, and masked pixels keep their colour bits.
PixmapPtr TMaskedBitmap::RowsToPixmap(bool, int32_t firstRow, int32_t rowCount) const {
  const TRowBand band = RowBand(*this, firstRow, rowCount);
  auto pixmap = std::make_shared<TPixmap>(fWidth, band.count, PixmapFormat::RGBA32);
  if (!HoldsPixels(*this)) return pixmap;
  for (int32_t y = 0; y < band.count; ++y) {
    for (int32_t x = 0; x < fWidth; ++x) {
      size_t i = Index(*this, x, band.first + y);
      // A mask shorter than the pixels counts as transparent beyond its end.
      bool opaque = i < fMaskPixels.size() && fMaskPixels[i] != 0;
      uint32_t rgb = ColorOf(fPixels[i]) & 0x00FFFFFFu;
      pixmap->SetPixel(x, y, opaque ? rgb | 0xFF000000u : rgb);
    }
  }
  return pixmap;
}

BitmapPtr TMaskedBitmap::Clone() const {
  auto result = std::make_shared<TMaskedBitmap>();
  result->fWidth = fWidth;
  result->fHeight = fHeight;
  result->fColorTable = CopyTable(fColorTable);
  result->fPixels = fPixels;
  result->fMaskPixels = fMaskPixels;
  return result;
}

// A table with entries is shared with the caller, so later changes to it show in this bitmap.
BitmapPtr CreateBitmap(int32_t width, int32_t height, const ColorTable& table, uint8_t fill) {
  auto bm = std::make_shared<TBitmap>();
  bm->fWidth = std::max(width, 0);
  bm->fHeight = std::max(height, 0);
  bm->fColorTable = table && !table->empty() ? table : NewTable(256);
  bm->fPixels.assign(bm->PixelCount(), fill);
  return bm;
}

// Alpha is ignored. The largest possible distance is then 765, below the starting 1000, so a table
// with entries always yields a real match.
uint8_t FindNearestColor(uint32_t colour, const std::vector<uint32_t>& table) {
  return NearestIndex(colour, table, 0, 1000);
}

// Alpha counts like a colour channel here, so distances reach 1020. A colour 1000 or more away
// from all entries gets index 0.
MaskedBitmapPtr PixmapToMaskedBitmap(const PixmapPtr& pixmap, const std::vector<uint32_t>& table) {
  if (!pixmap) return nullptr;
  auto bm = std::make_shared<TMaskedBitmap>();
  bm->fWidth = std::max(pixmap->Width(), 0);
  bm->fHeight = std::max(pixmap->Height(), 0);
  bm->fColorTable = std::make_shared<std::vector<uint32_t>>(table);
  bm->fPixels.assign(bm->PixelCount(), 0);
  bm->fMaskPixels.assign(bm->PixelCount(), 0);
  // Pictures hold few colours, mostly in runs: the last one's index is kept.
  uint32_t lastColour = 0;
  // Looked up for colour 0 in advance, so the first pixel needs no special case.
  uint8_t lastIndex = NearestIndex(lastColour, table, 1, 1000);
  for (int32_t y = 0; y < bm->fHeight; ++y) {
    for (int32_t x = 0; x < bm->fWidth; ++x) {
      uint32_t colour = pixmap->GetPixel(x, y);
      if (colour != lastColour) {
        lastColour = colour;
        lastIndex = NearestIndex(colour, table, 1, 1000);
      }
      size_t i = Index(*bm, x, y);
      bm->fPixels[i] = lastIndex;
      // The top bit of alpha decides: 128 and above is visible, 127 and below is masked.
      bm->fMaskPixels[i] = (colour & 0x80000000u) ? 1 : 0;
    }
  }
  return bm;
}

}  // namespace zentrova
