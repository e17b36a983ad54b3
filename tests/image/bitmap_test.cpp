/*
 * Checks palette bitmaps, whose pixels are one-byte indexes into a shared 32-bit ARGB colour
 * table, by comparing whole pixel vectors with hand-worked results. Two helpers build the inputs:
 * one wraps colours in a shared table, the other creates a bitmap and swaps in literal pixels.
 * Comparing table pointers shows whether an operation shares the table or copies it, while
 * comparing dereferenced tables checks only the colours. Table-driven cases carry a name that is
 * printed on failure, and those that modify a bitmap build a new one per case, so no case depends
 * on another's writes.
 */
#include "image/bitmap.hpp"

#include <gtest/gtest.h>

namespace zentrova {
namespace {

ColorTable Table(std::vector<uint32_t> colours) {
  return std::make_shared<std::vector<uint32_t>>(std::move(colours));
}

// The caller must pass exactly width * height values in row order, because the vector replaces the
// pixels that CreateBitmap allocated and its length is not checked here. Leaving the table out
// passes null, which makes CreateBitmap supply its own 256-entry table.
BitmapPtr Make(int32_t width, int32_t height, std::vector<uint8_t> pixels, ColorTable table = nullptr) {
  auto bm = CreateBitmap(width, height, table, 0);
  bm->fPixels = std::move(pixels);
  return bm;
}

// A 4 x 4 bitmap whose pixel (x, y) is 10 * y + x.
BitmapPtr Counting4x4() {
  std::vector<uint8_t> pixels;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) pixels.push_back(static_cast<uint8_t>(10 * y + x));
  // Pixel values run up to 33 while the table has two entries. Crop moves index values without
  // looking them up, so the short table does no harm and keeps the later table comparison simple.
  return Make(4, 4, pixels, Table({0xFF000000, 0xFF112233}));
}

TEST(Bitmap, NewAndInitialised) {
  TBitmap fresh;
  EXPECT_EQ(fresh.fWidth, 0);
  EXPECT_TRUE(fresh.fColorTable->empty());
  EXPECT_TRUE(fresh.PaletteIsEmpty());
  EXPECT_EQ(fresh.fNextFrame, nullptr);

  TBitmap bm;
  bm.Init(3, 2);
  EXPECT_EQ(bm.fColorTable->size(), 256u);
  EXPECT_EQ(bm.fPixels, std::vector<uint8_t>(6, 0));
  EXPECT_TRUE(bm.PaletteIsEmpty());
  (*bm.fColorTable)[5] = 0xFF000000;  // opaque black
  // The entry has no colour bits set, so this shows that alpha alone is enough for a palette to
  // count as filled.
  EXPECT_FALSE(bm.PaletteIsEmpty());

  TMaskedBitmap masked;
  masked.Init(2, 2);
  EXPECT_EQ(masked.fMaskPixels, std::vector<uint8_t>(4, 0));

  // This reuses a bitmap that already holds six pixels, so Init must also discard old contents
  // when the new size is empty.
  bm.Init(-5, 3);  // a negative size holds no pixels
  EXPECT_EQ(bm.fWidth, 0);
  EXPECT_TRUE(bm.fPixels.empty());
}

TEST(Bitmap, CreateBitmapSharesTheTable) {
  auto table = Table({0xFFFF0000, 0xFF00FF00});
  auto bm = CreateBitmap(2, 3, table, 7);
  // Comparing shared pointers compares addresses, so this proves that the same table object is
  // held. ReduceTo6BitColors relies on such sharing to reach several bitmaps at once.
  EXPECT_EQ(bm->fColorTable, table);
  EXPECT_EQ(bm->fPixels, std::vector<uint8_t>(6, 7));
  // A table with no entries is treated like a null one: the bitmap gets 256 blank entries instead
  // of the empty table it was given.
  auto fallback = CreateBitmap(1, 1, Table({}), 0);
  EXPECT_EQ(fallback->fColorTable->size(), 256u);
  EXPECT_TRUE(fallback->PaletteIsEmpty());
  EXPECT_EQ(CreateBitmap(2, 2, nullptr, 0)->fColorTable->size(), 256u);
}

TEST(Bitmap, Crop) {
  auto src = Counting4x4();
  struct Case {
    const char* name;
    int32_t x, y, w, h;
    std::vector<uint8_t> expected;
  };
  // The output always has the requested size, and positions outside the source become 0. For the
  // right half, source columns 2 and 3 fill the first two places of each row and columns 4 and 5
  // do not exist, giving 2, 3, 0, 0. The case at (3, 3) finds one real pixel, 10 * 3 + 3 = 33,
  // followed by four zeros.
  const Case cases[] = {
      {"right half, padded with 0", 2, 0, 4, 4, {2, 3, 0, 0, 12, 13, 0, 0, 22, 23, 0, 0, 32, 33, 0, 0}},
      {"inner square", 1, 1, 2, 2, {11, 12, 21, 22}},
      {"negative corner", -1, -1, 2, 2, {0, 0, 0, 0}},
      {"larger than the source", 3, 3, 5, 1, {33, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    auto out = src->Crop(c.x, c.y, c.w, c.h);
    EXPECT_EQ(out->fWidth, c.w) << c.name;
    EXPECT_EQ(out->fHeight, c.h) << c.name;
    EXPECT_EQ(out->fPixels, c.expected) << c.name;
  }
  auto out = src->Crop(0, 0, 1, 1);
  EXPECT_EQ(*out->fColorTable, *src->fColorTable);
  // A separate table means that changing the palette of the cropped bitmap leaves the source
  // alone.
  EXPECT_NE(out->fColorTable, src->fColorTable);  // its own copy
}

TEST(Bitmap, Paste) {
  // Source row: values 0, 16, 255, 3; pasted onto a 3 x 2 field of 9s.
  auto src = Make(4, 1, {0, 16, 255, 3});
  struct Case {
    const char* name;
    int32_t sx, sy, w, h, dx, dy;
    // Sixteen bits are needed because 256, the limit that lets every byte value through, does not
    // fit in a uint8_t.
    uint16_t limit;
    std::vector<uint8_t> expected;
  };
  // A source value is written only if it is below the limit; otherwise the destination keeps its
  // 9. Clipping drops pixels without shifting the others: with sx = -1, column -1 is skipped, 0
  // lands at x = 1, 16 at x = 2, and 255 would land at x = 3, outside the field. With dx = -2, the
  // first two source pixels fall off the left and 255 lands at x = 0.
  const Case cases[] = {
      {"limit 0 writes nothing", 0, 0, 3, 1, 0, 0, 0, {9, 9, 9, 9, 9, 9}},
      {"limit 256 copies all", 0, 0, 3, 1, 0, 1, 256, {9, 9, 9, 0, 16, 255}},
      {"limit 255 leaves holes", 0, 0, 3, 1, 0, 0, 255, {0, 16, 9, 9, 9, 9}},
      {"limit 16 copies 0 to 15", 0, 0, 3, 1, 0, 0, 16, {0, 9, 9, 9, 9, 9}},
      {"off the destination", 0, 0, 4, 1, 1, 0, 256, {9, 0, 16, 9, 9, 9}},
      {"off the source", 2, 0, 3, 2, 0, 0, 256, {255, 3, 9, 9, 9, 9}},
      {"source left of its bitmap", -1, 0, 4, 1, 0, 1, 256, {9, 9, 9, 9, 0, 16}},
      {"destination left of its bitmap", 0, 0, 4, 1, -2, 0, 256, {255, 3, 9, 9, 9, 9}},
  };
  for (const Case& c : cases) {
    auto dst = CreateBitmap(3, 2, nullptr, 9);
    dst->Paste(src, c.sx, c.sy, c.w, c.h, c.dx, c.dy, c.limit);
    EXPECT_EQ(dst->fPixels, c.expected) << c.name;
  }
  auto dst = CreateBitmap(2, 2, nullptr, 9);
  // A null source is accepted and leaves the destination as it was.
  dst->Paste(nullptr, 0, 0, 2, 2, 0, 0, 256);
  EXPECT_EQ(dst->fPixels, std::vector<uint8_t>(4, 9));
}

TEST(Bitmap, PasteMaskedMergesTheLowBitsOfMaskedPixels) {
  // Source row: opaque 3, masked 16 (colour 0) and 21 (colour 5), 255, opaque 15; onto 9s (binary 1001).
  auto src = Make(5, 1, {3, 16, 21, 255, 15});
  struct Case {
    const char* name;
    int32_t sx, dx, dy;
    uint16_t limit;
    std::vector<uint8_t> expected;
  };
  // Below limit 255, values under the limit are copied and the rest are ORed in after masking with
  // limit - 1. At limit 16, 21 & 15 = 5 and 9 | 5 = 13, while 16 & 15 = 0 leaves the 9. At limit
  // 8, 21 still gives 13, and 255 & 7 = 7 gives 9 | 7 = 15. Limits 255 and 256 do not merge: 16
  // and 21 are copied whole, and 255 is skipped at 255 but copied at 256.
  const Case cases[] = {
      {"limit 16: masked pixels OR their low four bits", 0, 0, 0, 16, {3, 9, 13, 9, 9, 9}},
      {"limit 16, the rest of the row", 3, 0, 1, 16, {9, 9, 9, 15, 15, 9}},
      {"limit 8 keeps three bits", 1, 0, 0, 8, {9, 13, 15, 9, 9, 9}},
      {"limit 255 skips only 255", 1, 0, 0, 255, {16, 21, 9, 9, 9, 9}},
      {"limit 256 copies everything", 2, 0, 0, 256, {21, 255, 15, 9, 9, 9}},
      {"left of the destination is clipped", 0, -2, 1, 16, {9, 9, 9, 13, 15, 15}},
      {"right of the destination is clipped, not wrapped", 0, 2, 0, 16, {9, 9, 3, 9, 9, 9}},
      {"below the destination writes nothing", 0, 0, 2, 16, {9, 9, 9, 9, 9, 9}},
      {"left of the source is skipped", -1, 0, 0, 256, {9, 3, 16, 9, 9, 9}},
  };
  for (const Case& c : cases) {
    auto dst = CreateBitmap(3, 2, nullptr, 9);
    // The source row and the 5 x 1 area are fixed, so each case varies only the horizontal source
    // offset, the destination and the limit. Five columns exceed the three-wide destination, so
    // clipping is exercised throughout.
    PasteMasked(*dst, src, c.sx, 0, 5, 1, c.dx, c.dy, c.limit);
    EXPECT_EQ(dst->fPixels, c.expected) << c.name;
  }
  auto dst = CreateBitmap(2, 2, nullptr, 9);
  PasteMasked(*dst, nullptr, 0, 0, 2, 2, 0, 0, 16);
  EXPECT_EQ(dst->fPixels, std::vector<uint8_t>(4, 9));
}

TEST(Bitmap, FlipsWalkTheChain) {
  auto table = Table({0xFF000000});
  auto first = Make(3, 1, {1, 2, 3}, table);
  // The three frames differ in size, so a flip that used the first frame's width or height for the
  // whole chain would give wrong pixels.
  first->fNextFrame = Make(2, 2, {4, 5, 6, 7});
  first->fNextFrame->fNextFrame = Make(1, 2, {8, 9});

  auto x = first->XFlip();
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->fPixels, (std::vector<uint8_t>{3, 2, 1}));
  // Flipping only moves indexes, so the result shares the source's table, unlike Crop and Clone,
  // which copy it.
  EXPECT_EQ(x->fColorTable, table);
  ASSERT_NE(x->fNextFrame, nullptr);
  EXPECT_EQ(x->fNextFrame->fPixels, (std::vector<uint8_t>{5, 4, 7, 6}));
  ASSERT_NE(x->fNextFrame->fNextFrame, nullptr);
  EXPECT_EQ(x->fNextFrame->fNextFrame->fPixels, (std::vector<uint8_t>{8, 9}));
  EXPECT_EQ(x->fNextFrame->fNextFrame->fNextFrame, nullptr);

  auto y = first->YFlip();
  EXPECT_EQ(y->fPixels, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(y->fNextFrame->fPixels, (std::vector<uint8_t>{6, 7, 4, 5}));
  EXPECT_EQ(y->fNextFrame->fNextFrame->fPixels, (std::vector<uint8_t>{9, 8}));
  EXPECT_EQ(y->fNextFrame->fNextFrame->fNextFrame, nullptr);

  EXPECT_EQ(first->fPixels, (std::vector<uint8_t>{1, 2, 3}));  // source unchanged
  EXPECT_EQ(first->fNextFrame->fPixels, (std::vector<uint8_t>{4, 5, 6, 7}));

  TMaskedBitmap masked;
  masked.Init(2, 1);
  masked.fPixels = {1, 2};
  auto flipped = masked.XFlip();
  EXPECT_EQ(dynamic_cast<TMaskedBitmap*>(flipped.get()), nullptr);  // masks are not carried over
  EXPECT_EQ(flipped->fPixels, (std::vector<uint8_t>{2, 1}));
}

TEST(Bitmap, ToPixmap) {
  // Colour 3 is pure red with alpha 0; value 7 has no entry in the 4-entry table.
  auto bm = Make(3, 1, {3, 1, 7}, Table({0, 0xFF00FF00, 0, 0x00FF0000}));
  auto rgb = bm->ToPixmap(false);
  EXPECT_EQ(rgb->Format(), PixmapFormat::RGB24);
  // Only the colour bits are compared here, as the pixmap has no alpha channel. Red shows up
  // although its table entry has alpha 0.
  EXPECT_EQ(rgb->GetPixel(0, 0) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(rgb->GetPixel(1, 0) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(rgb->GetPixel(2, 0) & 0xFFFFFF, 0u);

  auto rgba = bm->ToPixmap(true);
  EXPECT_EQ(rgba->Format(), PixmapFormat::RGBA32);
  EXPECT_EQ(rgba->GetPixel(0, 0), 0x00FF0000u);  // fully transparent red
  EXPECT_EQ(rgba->GetPixel(1, 0), 0xFF00FF00u);
  EXPECT_EQ(rgba->GetPixel(2, 0), 0u);

  TMaskedBitmap masked;
  masked.Init(3, 1);
  masked.fColorTable = bm->fColorTable;
  masked.fPixels = {3, 3, 1};
  masked.fMaskPixels = {1, 0, 5};
  // The flag makes no difference for a masked bitmap: the format is RGBA32 either way. Alpha comes
  // from the mask, not from the table, as the first two pixels both use colour 3 and differ only
  // in mask 1 and 0.
  for (bool flag : {false, true}) {
    auto out = masked.ToPixmap(flag);
    EXPECT_EQ(out->Format(), PixmapFormat::RGBA32);
    EXPECT_EQ(out->GetPixel(0, 0), 0xFFFF0000u);  // opaque red where the mask is set
    EXPECT_EQ(out->GetPixel(1, 0), 0x00FF0000u);
    EXPECT_EQ(out->GetPixel(2, 0), 0xFF00FF00u);
  }
}

TEST(Bitmap, MaskColorCloneAndReplace) {
  auto zeros = CreateBitmap(2, 2, nullptr, 0);
  auto mask = zeros->MaskColor(0);
  EXPECT_EQ(mask->fMaskPixels, std::vector<uint8_t>(4, 0));

  auto bm = Make(3, 1, {4, 2, 4}, Table({0xFF010203}));
  bm->fNextFrame = CreateBitmap(1, 1, nullptr, 0);
  // Mask bytes are 0 where the pixel equals the given colour and 1 elsewhere, so 4, 2, 4 masked by
  // 4 gives 0, 1, 0. The pixels themselves stay as they are.
  auto masked = bm->MaskColor(4);
  EXPECT_EQ(masked->fPixels, bm->fPixels);
  EXPECT_EQ(masked->fMaskPixels, (std::vector<uint8_t>{0, 1, 0}));
  EXPECT_NE(masked->fColorTable, bm->fColorTable);
  EXPECT_EQ(*masked->fColorTable, *bm->fColorTable);

  auto clone = bm->Clone();
  EXPECT_EQ(clone->fPixels, bm->fPixels);
  EXPECT_NE(clone->fColorTable, bm->fColorTable);
  EXPECT_EQ(clone->fNextFrame, nullptr);
  clone->fPixels[0] = 9;
  EXPECT_EQ(bm->fPixels[0], 4);

  // Clone returns a plain BitmapPtr, so the cast checks that the object behind it is still masked.
  // This differs from the flips, which give an unmasked bitmap.
  auto maskedClone = std::dynamic_pointer_cast<TMaskedBitmap>(masked->Clone());
  ASSERT_NE(maskedClone, nullptr);
  EXPECT_EQ(maskedClone->fMaskPixels, masked->fMaskPixels);

  bm->ReplaceColor(4, 1);
  EXPECT_EQ(bm->fPixels, (std::vector<uint8_t>{1, 2, 1}));
}

TEST(Bitmap, ReduceColors) {
  auto bm = Make(2, 1, {0x2B, 0x03}, Table({1, 2, 3, 4}));
  // The table is padded with zeros to 16 entries and each pixel keeps its low four bits, so 0x2B
  // becomes 0x0B without any search for a similar colour.
  bm->ReduceTo16Colors();
  std::vector<uint32_t> expected(16, 0);
  expected[0] = 1, expected[1] = 2, expected[2] = 3, expected[3] = 4;
  EXPECT_EQ(*bm->fColorTable, expected);
  EXPECT_EQ(bm->fPixels, (std::vector<uint8_t>{0x0B, 0x03}));

  // The change happens in the shared table, so every bitmap holding it sees it.
  auto table = Table({0xFF123456, 0x803F4080, 0x00C0FF00});
  auto a = CreateBitmap(1, 1, table, 0);
  auto b = CreateBitmap(1, 1, table, 0);
  a->ReduceTo6BitColors();
  // Each colour channel keeps its top six bits, and the top two of those fill the freed low bits:
  // 0x56 >> 2 = 21, then (21 << 2) | (21 >> 4) = 85 = 0x55. This keeps 0xFF at 0xFF. Alpha is not
  // touched.
  EXPECT_EQ(*b->fColorTable, (std::vector<uint32_t>{0xFF103455, 0x803C4182, 0x00C3FF00}));
}

TEST(Bitmap, RearrangeTiles) {
  struct Case {
    const char* name;
    int32_t width, height, tw, th, perRow;
    int32_t expectW, expectH;
  };
  // Only the first case is rearranged: 416 / 16 = 26 tiles make two full rows of 13, so the size
  // becomes 13 * 16 = 208 by 2 * 16 = 32. The others leave the size alone, since 16 tiles are not
  // a multiple of 13, 15 is not a multiple of 16, and a tile width of 0 cannot divide anything.
  const Case cases[] = {
      {"26 tiles, 13 per row", 16, 416, 16, 16, 13, 208, 32},
      {"16 tiles do not fill rows of 13", 16, 256, 16, 16, 13, 16, 256},
      {"width not a multiple", 15, 32, 16, 16, 1, 15, 32},
      {"zero tile size", 16, 16, 0, 16, 1, 16, 16},
  };
  for (const Case& c : cases) {
    auto bm = CreateBitmap(c.width, c.height, nullptr, 1);
    bm->RearrangeTiles(c.tw, c.th, c.perRow);
    EXPECT_EQ(bm->fWidth, c.expectW) << c.name;
    EXPECT_EQ(bm->fHeight, c.expectH) << c.name;
    EXPECT_EQ(bm->fPixels.size(), size_t(c.width) * c.height) << c.name;
  }
  // A column of four 2 x 1 tiles (a, b, c, d), two per row:  ab / cd.
  auto bm = Make(2, 4, {1, 2, 3, 4, 5, 6, 7, 8});
  // Tiles one pixel high already lie in the right order when two are joined per row, so only the
  // width and height change.
  bm->RearrangeTiles(2, 1, 2);
  EXPECT_EQ(bm->fWidth, 4);
  EXPECT_EQ(bm->fHeight, 2);
  EXPECT_EQ(bm->fPixels, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  // A 4 x 2 grid of 2 x 2 tiles (a b) laid out one per row: a above b.
  auto grid = Make(4, 2, {1, 2, 3, 4, 5, 6, 7, 8});
  // Here pixels do move: tile a takes 1, 2 from the first row and 5, 6 from the second, and must
  // be stored completely before tile b's 3, 4, 7, 8.
  grid->RearrangeTiles(2, 2, 1);
  EXPECT_EQ(grid->fWidth, 2);
  EXPECT_EQ(grid->fHeight, 4);
  EXPECT_EQ(grid->fPixels, (std::vector<uint8_t>{1, 2, 5, 6, 3, 4, 7, 8}));
}

TEST(Bitmap, ApplyPalette) {
  // Old colours: 0 opaque red, 1 opaque 0x101010, 2 transparent blue.
  auto bm = Make(4, 1, {0, 1, 2, 200}, Table({0xFFFF0000, 0xFF101010, 0x000000FF}));
  // New: 0 opaque black, 1 a transparent exact copy of red, 2 opaque white, 3 transparent black.
  auto table = Table({0xFF000000, 0x00FF0000, 0xFFFFFFFF, 0x00000000});
  // Each pixel is translated through the old table to a colour and then to an index in the new
  // one, so the old table has to stay available until the mapping is known.
  bm->ApplyPalette(table);
  // Red goes to opaque black (alpha counts more than colour), 0x101010 to black, transparent blue to
  // transparent black, and a value with no old entry to 0.
  EXPECT_EQ(bm->fPixels, (std::vector<uint8_t>{0, 0, 3, 0}));
  EXPECT_EQ(bm->fColorTable, table);  // shared, not copied

  auto tie = Make(1, 1, {0}, Table({0xFF808080}));
  tie->ApplyPalette(Table({0xFF7F7F7F, 0xFF818181}));  // equally near: the lower index
  EXPECT_EQ(tie->fPixels[0], 0);
  auto empty = Make(1, 1, {0}, Table({0xFF808080}));
  empty->ApplyPalette(Table({}));
  EXPECT_EQ(empty->fPixels[0], 0);
}

TEST(Bitmap, FindNearestColor) {
  struct Case {
    const char* name;
    uint32_t colour;
    std::vector<uint32_t> table;
    uint8_t expected;
  };
  // Distance is the sum of the absolute red, green and blue differences. In the last case 0x64 is
  // 100, so white is 3 * 155 = 465 away, black 300 and 0x50 only 3 * 20 = 60. In the tie, entries
  // 1 and 2 are both 3 away.
  const Case cases[] = {
      {"empty table", 0xFF123456, {}, 0},
      {"tie gives the lower index", 0xFF808080, {0xFF000000, 0xFF7F7F7F, 0xFF818181}, 1},
      {"alpha is ignored", 0x00102030, {0xFF000000, 0xFF102030}, 1},
      {"exact match stops the search", 0xFF0000AA, {0, 0xFF0000AA, 0xFF0000AA}, 1},
      {"nearest by channel sum", 0xFF646464, {0xFFFFFFFF, 0xFF000000, 0xFF505050}, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(FindNearestColor(c.colour, c.table), c.expected) << c.name;
  std::vector<uint32_t> large(300, 0xFFFFFFFF);
  large[280] = 0xFF000000;  // out of a byte's reach
  // The exact match at 280 cannot be returned in a uint8_t, where it would wrap to 24. The
  // reachable entries are all white and equally far, so the first one wins.
  EXPECT_EQ(FindNearestColor(0xFF000000, large), 0);
}

TEST(Bitmap, PixmapToMaskedBitmap) {
  EXPECT_EQ(PixmapToMaskedBitmap(nullptr, {}), nullptr);
  auto pixmap = std::make_shared<TPixmap>(4, 1, PixmapFormat::RGBA32);
  pixmap->SetPixel(0, 0, 0x7FFF0000);  // alpha 127
  pixmap->SetPixel(1, 0, 0x80FF0000);  // alpha 128
  pixmap->SetPixel(2, 0, 0xFF00FF00);
  pixmap->SetPixel(3, 0, 0x00000000);
  // Alpha counts in the distance: half-transparent red is still nearest to opaque red (128 away), and
  // transparent black ties red and green at 510, so the lower index wins.
  std::vector<uint32_t> table{0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00};
  auto bm = PixmapToMaskedBitmap(pixmap, table);
  ASSERT_NE(bm, nullptr);
  EXPECT_EQ(bm->fPixels, (std::vector<uint8_t>{1, 1, 2, 1}));
  // The mask is set from alpha 128 upwards, independently of the colour search: the last pixel
  // gets index 1 but mask 0.
  EXPECT_EQ(bm->fMaskPixels, (std::vector<uint8_t>{0, 1, 1, 0}));
  EXPECT_EQ(*bm->fColorTable, table);

  // Transparent black lies 1020 from entry 0 and 1019 from entry 1: neither comes within 1000, so 0.
  auto far = PixmapToMaskedBitmap(pixmap, {0xFFFFFFFF, 0xFEFFFFFF});
  // Without the bound on distance the answer would be 1, the nearer of the two entries.
  EXPECT_EQ(far->fPixels[3], 0);
}

}  // namespace
}  // namespace zentrova
