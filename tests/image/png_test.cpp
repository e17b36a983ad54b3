/*
 * Runs the PNG reader and writer against files built chunk by chunk in memory, against each other
 * and against checkers from the test support code. The first tests load indexed bitmaps and
 * compare pixel indices and colour tables; the last ones read every colour type into ARGB pixels
 * and compare the exact message of the PngError thrown. Loading a bitmap answers an unsupported or
 * damaged picture with null, but a chunk that runs past the end of the file with StreamReadError.
 * The tests that write do so in a temporary folder of their own, then look at chunks, reasons and
 * leftover files.
 */
#include "image/png.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "base/file_system.hpp"
#include "image/bitmap_loader.hpp"
#include "support/image_fixtures.hpp"
#include "support/log_capture.hpp"
#include "support/png_check.hpp"
#include "support/temp_dir.hpp"

namespace zentrova {
namespace {

using testing::Bytes;
using testing::BytesStream;
using testing::Deflate;
using testing::HavePython;
using testing::PngChunk;
using testing::PngFile;
using testing::PngIhdr;
using testing::RunPythonDecoder;

BitmapPtr LoadBytes(const Bytes& file) {
  return LoadPNG(BytesStream(file));
}

// Pixel values below 2^depth in a pattern that uses every value and differs between rows.
Bytes Pattern(uint32_t width, uint32_t height, int depth) {
  Bytes pixels(width * height);
  // The second term shifts the pattern from row to row. At width 13 and depth 2, row 1 starts with
  // (13 * 7 + 1 * 3) % 4 = 2, where row 0 starts with 0.
  for (uint32_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t((i * 7 + i / width * 3) % (1u << depth));
  return pixels;
}

std::vector<uint32_t> GreyRamp(int entries) {
  std::vector<uint32_t> palette;
  // The factor copies the level into all three channels: entry 3 is 0xFF030303.
  for (int i = 0; i < entries; ++i) palette.push_back(0xFF000000u | uint32_t(i) * 0x010101u);
  return palette;
}

// Each written chunk as "TYPE:length" with its CRC checked.
std::vector<std::string> ChunkLayout(const Bytes& file) {
  std::vector<std::string> layout;
  for (const auto& chunk : testing::PngChunks(file)) {
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(chunk.crcOk) << chunk.type;
    layout.push_back(chunk.type + ":" + std::to_string(chunk.data.size()));
  }
  return layout;
}

TEST(Png, WrittenChunksAndRoundTrip) {
  auto table = std::make_shared<std::vector<uint32_t>>();
  // Each entry has its own alpha, from 0 up to 240, and none is opaque, so an alpha that is lost
  // or moved to another entry shows. Entry 15 is 0xF0E1D2C3.
  for (uint32_t i = 0; i < 16; ++i) table->push_back((i * 16) << 24 | i * 0x0F0E0D);
  auto bm = CreateBitmap(3, 2, table, 0);
  bm->fPixels = {0, 5, 15, 7, 8, 1};
  testing::TempDir dir;

  for (bool transparency : {false, true}) {
    std::string path = dir.File(transparency ? "t.png" : "o.png");
    ASSERT_TRUE(SavePNG(bm, path, transparency));
    Bytes file = dir.Read(transparency ? "t.png" : "o.png");
    auto layout = ChunkLayout(file);
    ASSERT_EQ(layout.size(), transparency ? 5u : 4u);
    EXPECT_EQ(layout[0], "IHDR:13");
    EXPECT_EQ(layout[1], "PLTE:48");
    if (transparency) {
      EXPECT_EQ(layout[2], "tRNS:16");
    }
    EXPECT_EQ(layout.back(), "IEND:0");
    // Only the type is compared, since the length depends on how well the data was compressed.
    EXPECT_EQ(layout[layout.size() - 2].substr(0, 5), "IDAT:");

    auto back = LoadPNG(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->fWidth, 3);
    EXPECT_EQ(back->fHeight, 2);
    EXPECT_EQ(back->fPixels, bm->fPixels);
    ASSERT_EQ(back->fColorTable->size(), 16u);
    for (uint32_t i = 0; i < 16; ++i) {
      // Without a tRNS chunk the file holds no alpha, and the reader makes every entry opaque.
      uint32_t expected = transparency ? (*table)[i] : ((*table)[i] | 0xFF000000u);
      EXPECT_EQ((*back->fColorTable)[i], expected) << i;
    }
  }
}

TEST(Png, EveryDepthDecodesAndRoundTrips) {
  for (int depth : {1, 2, 4, 8}) {
    for (bool interlaced : {false, true}) {
      SCOPED_TRACE("depth " + std::to_string(depth) + (interlaced ? " interlaced" : ""));
      const uint32_t w = 13, h = 11;  // not a multiple of any pass step or of a byte at depth < 8
      Bytes pixels = Pattern(w, h, depth);
      auto palette = GreyRamp(1 << depth);
      auto bm = LoadBytes(testing::IndexedPng(pixels, w, h, depth, palette, interlaced, {0, 1, 2, 3, 4}));
      ASSERT_NE(bm, nullptr);
      EXPECT_EQ(bm->fPixels, pixels);
      EXPECT_EQ(*bm->fColorTable, palette);

      auto memory = std::make_shared<TDynamicMemoryStream>();
      ASSERT_TRUE(SavePNG(bm, memory, false));
      // Reading starts at the stream's position, so it has to go back to the start of what was
      // just written.
      memory->Seek(0);
      auto again = LoadPNG(memory);
      ASSERT_NE(again, nullptr);
      EXPECT_EQ(again->fPixels, pixels);
      // The table must keep its length as well: 2 entries at depth 1 and not a table filled up to
      // 256.
      EXPECT_EQ(*again->fColorTable, palette);
    }
  }
}

// One 8-bit greyscale image, rows 10 20 30 / 15 40 20; the first row unfiltered, the second stored
// with each filter type (bytes worked out by hand, mod 256).
TEST(Png, EachFilterTypeDecodes) {
  struct Case {
    const char* name;
    Bytes secondRow;  // filter byte, then the stored bytes
  };
  // Sub stores 15, 40 - 15 = 25 and 20 - 40 = -20, which is 236 mod 256. For the third Paeth byte,
  // left is 40, up 30 and upper left 20: the estimate 40 + 30 - 20 = 50 is nearest to left, so
  // again 20 - 40 gives 236.
  const Case cases[] = {
      {"none", {0, 15, 40, 20}},
      {"sub: minus the left byte", {1, 15, 25, 236}},
      {"up: minus the byte above", {2, 5, 20, 246}},
      {"average: minus (left + up) / 2 = 5, 17, 35", {3, 10, 23, 241}},
      {"paeth: predictors up, up, left", {4, 5, 20, 236}},
      {"unknown type 7 predicts 0", {7, 15, 40, 20}},
  };
  for (const Case& c : cases) {
    Bytes raw = c.secondRow;
    raw.insert(raw.begin(), {0, 10, 20, 30});
    // Greyscale needs no PLTE, and its 8-bit levels come back as pixel indices, so the decoded
    // bytes can be compared directly.
    auto bm = LoadBytes(PngFile({PngIhdr(3, 2, 8, 0), PngChunk("IDAT", Deflate(raw)), PngChunk("IEND", {})}));
    ASSERT_NE(bm, nullptr) << c.name;
    EXPECT_EQ(bm->fPixels, (Bytes{10, 20, 30, 15, 40, 20})) << c.name;
  }
  // Paeth ties: row 10 15 12 above; second column has L=0, U=15, C=10 (L and C equally near: L wins),
  // third has L=20, U=12, C=15 (C nearest).
  Bytes raw{0, 10, 15, 12, 4, 246, 20, 1};
  // In the second column the estimate is 0 + 15 - 10 = 5, at distance 5 from both L and C. L gives
  // 0 + 20 = 20; if C won the tie, the pixel would be 30. In the third it is 20 + 12 - 15 = 17, at
  // distance 2 from C, which gives 15 + 1 = 16.
  auto bm = LoadBytes(PngFile({PngIhdr(3, 2, 8, 0), PngChunk("IDAT", Deflate(raw)), PngChunk("IEND", {})}));
  ASSERT_NE(bm, nullptr);
  EXPECT_EQ(bm->fPixels, (Bytes{10, 15, 12, 0, 20, 16}));
}

// A 3 x 3 image interlaced: passes 2 and 3 are empty; pass 1 holds (0,0), pass 4 (2,0), pass 5
// (0,2) (2,2), pass 6 (1,0) then (1,2), pass 7 all of row 1. Pass 5 uses the Up filter on its first
// row (so it must see zeros above, not the last row of pass 4); pass 6 filters its second row Up.
TEST(Png, Adam7PassesLandInPlace) {
  // An empty pass takes up no bytes at all, not even a filter byte. A reader that expected one for
  // pass 2 would be out of step from the third byte on.
  Bytes raw{
      0, 1,        // pass 1: a
      0, 2,        // pass 4: b
      2, 3, 4,     // pass 5: c d (Up on a first row adds nothing)
      0, 5,        // pass 6, row 0: e
      2, 1,        // pass 6, row 2: f = e + 1
      0, 7, 8, 9,  // pass 7: g h i
  };
  auto bm =
      LoadBytes(PngFile({PngIhdr(3, 3, 8, 0, 1), PngChunk("IDAT", Deflate(raw)), PngChunk("IEND", {})}));
  ASSERT_NE(bm, nullptr);
  // The last row is c f d, that is 3 6 4. If pass 5 took the last row of pass 4 as the row above,
  // c would be 3 + 2 = 5.
  EXPECT_EQ(bm->fPixels, (Bytes{1, 5, 2, 7, 8, 9, 3, 6, 4}));

  for (uint32_t size : {1u, 2u, 4u, 9u}) {  // narrow and low images have empty passes
    // At size 1 the picture is 1 x 2 and only passes 1 and 7 hold a pixel. The extra row also
    // keeps width and height different, so swapping them shows.
    Bytes pixels = Pattern(size, size + 1, 8);
    auto plain = LoadBytes(testing::IndexedPng(pixels, size, size + 1, 8, GreyRamp(256), false));
    auto interlaced = LoadBytes(testing::IndexedPng(pixels, size, size + 1, 8, GreyRamp(256), true));
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(interlaced, nullptr);
    EXPECT_EQ(interlaced->fPixels, plain->fPixels) << size;
  }
}

TEST(Png, OneBitRowsIgnoreTheirLastBits) {
  // Width 10: each row is 2 bytes; the low six bits of the second byte are padding.
  Bytes raw{0, 0b10110011, 0b10111111, 0, 0b00000000, 0b01000001};
  // The padding is 111111 in the first row and 000001 in the second, so bits read past the width
  // would put ones where the next pixels belong.
  auto bm = LoadBytes(PngFile({PngIhdr(10, 2, 1, 3), PngChunk("PLTE", {0, 0, 0, 255, 255, 255}),
                               PngChunk("IDAT", Deflate(raw)), PngChunk("IEND", {})}));
  ASSERT_NE(bm, nullptr);
  EXPECT_EQ(bm->fPixels, (Bytes{1, 0, 1, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(bm->fColorTable->size(), 2u);
}

TEST(Png, ChunkHandling) {
  Bytes raw{0, 1, 2, 0, 3, 4};  // 2 x 2, 8-bit
  Bytes packed = Deflate(raw);
  // The cut falls inside the zlib stream, so neither half inflates by itself.
  Bytes firstHalf(packed.begin(), packed.begin() + packed.size() / 2);
  Bytes secondHalf(packed.begin() + packed.size() / 2, packed.end());
  // A complete stream of the right size, so only its place in the file keeps it from being used;
  // if it were read, the pixels would be 9.
  Bytes otherImage = Deflate({0, 9, 9, 0, 9, 9});
  const Bytes expected{1, 2, 3, 4};

  // Split IDATs are joined; a chunk of another type between PLTE and IDAT is skipped; an IDAT after a
  // chunk that followed the first run is ignored; a file without IEND still loads.
  auto split =
      LoadBytes(PngFile({PngIhdr(2, 2, 8, 3), PngChunk("PLTE", Bytes(15, 1)), PngChunk("teXt", {'a', 0, 'b'}),
                         PngChunk("IDAT", firstHalf), PngChunk("IDAT", secondHalf),
                         PngChunk("tIME", Bytes(7, 0)), PngChunk("IDAT", otherImage), PngChunk("IEND", {})}));
  ASSERT_NE(split, nullptr);
  EXPECT_EQ(split->fPixels, expected);
  // 15 bytes of PLTE at 3 bytes an entry.
  EXPECT_EQ(split->fColorTable->size(), 5u);

  // LoadPNGColours is stricter than this reader: there a missing IEND and indices without a
  // palette are both errors.
  auto noEnd = LoadBytes(PngFile({PngIhdr(2, 2, 8, 3), PngChunk("IDAT", packed)}));
  ASSERT_NE(noEnd, nullptr);
  EXPECT_EQ(noEnd->fPixels, expected);

  // A PLTE of 7 bytes gives 2 entries; tRNS bytes beyond the table are skipped.
  auto palette = LoadBytes(
      PngFile({PngIhdr(2, 2, 8, 3), PngChunk("PLTE", {1, 2, 3, 4, 5, 6, 7}),
               PngChunk("tRNS", {0x10, 0x20, 0x30}), PngChunk("IDAT", packed), PngChunk("IEND", {})}));
  // The pixels go up to 4 while the table holds 2 entries, and the file still loads. Whoever looks
  // up colours in a loaded bitmap cannot take it that each index is within the table.
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(*palette->fColorTable, (std::vector<uint32_t>{0x10010203, 0x20040506}));

  // Without image data the pixels stay 0: a palette-only file still gives its palette.
  auto paletteOnly =
      LoadBytes(PngFile({PngIhdr(4, 4, 8, 3), PngChunk("PLTE", {9, 8, 7}), PngChunk("IEND", {})}));
  ASSERT_NE(paletteOnly, nullptr);
  EXPECT_EQ(paletteOnly->fPixels, Bytes(16, 0));
  EXPECT_EQ(*paletteOnly->fColorTable, (std::vector<uint32_t>{0xFF090807}));
}

TEST(Png, GreyscaleKeepsLevelsAsIndices) {
  Bytes raw{0, 0, 128, 255};
  auto bm = LoadBytes(PngFile({PngIhdr(3, 1, 8, 0), PngChunk("IDAT", Deflate(raw)), PngChunk("IEND", {})}));
  ASSERT_NE(bm, nullptr);
  EXPECT_EQ(bm->fPixels, (Bytes{0, 128, 255}));
  // The table has 256 entries and yet the palette counts as empty, so the table's size does not
  // tell whether the file brought colours of its own.
  EXPECT_TRUE(bm->PaletteIsEmpty());
  EXPECT_EQ(bm->fColorTable->size(), 256u);
}

TEST(Png, RefusedFiles) {
  Bytes raw{0, 1, 2, 0, 3, 4};
  Bytes good = Deflate(raw);
  // A zlib stream ends with a 4-byte checksum, so cutting 5 bytes also takes one from the
  // compressed data.
  Bytes truncated(good.begin(), good.end() - 5);
  Bytes corrupt = good;
  // Byte 3 lies behind the 2-byte zlib header, so the damage is in the compressed data.
  corrupt[3] ^= 0xFF;
  Bytes signature = PngFile({});
  auto idat = [](const Bytes& data) { return PngChunk("IDAT", data); };
  auto iend = PngChunk("IEND", {});
  struct Case {
    const char* name;
    Bytes file;
  };
  // RGB, RGBA and 16-bit grey are valid PNG kinds that do not fit an indexed bitmap;
  // LoadPNGColours reads them. The smaller image's data is 6 bytes, while 2 x 3 pixels need 3 rows
  // of 1 + 2 bytes, which is 9.
  const Case cases[] = {
      {"empty file", {}},
      {"one byte", {137}},
      {"wrong signature",
       [&] {
         Bytes f = PngFile({PngIhdr(2, 2, 8, 3), idat(good), iend});
         f[1] = 'Q';
         return f;
       }()},
      {"RGB", PngFile({PngIhdr(2, 2, 8, 2), idat(good), iend})},
      {"RGBA", PngFile({PngIhdr(2, 2, 8, 6), idat(good), iend})},
      {"16-bit grey", PngFile({PngIhdr(2, 2, 16, 0), idat(good), iend})},
      {"depth 3", PngFile({PngIhdr(2, 2, 3, 3), idat(good), iend})},
      {"depth 0", PngFile({PngIhdr(2, 2, 0, 3), idat(good), iend})},
      {"width beyond 2^31", PngFile({PngIhdr(0x80000002u, 2, 8, 3), idat(good), iend})},
      {"PLTE before IHDR", PngFile({PngChunk("PLTE", {1, 2, 3}), PngIhdr(2, 2, 8, 3), idat(good), iend})},
      {"100000 x 100000 in a tiny file", PngFile({PngIhdr(100000, 100000, 8, 3), idat(good), iend})},
      {"truncated zlib stream", PngFile({PngIhdr(2, 2, 8, 3), idat(truncated), iend})},
      {"corrupt zlib stream", PngFile({PngIhdr(2, 2, 8, 3), idat(corrupt), iend})},
      {"empty IDAT", PngFile({PngIhdr(2, 2, 8, 3), idat({}), iend})},
      {"data for a smaller image", PngFile({PngIhdr(2, 3, 8, 3), idat(good), iend})},
  };
  for (const Case& c : cases) {
    BitmapPtr bm;
    // bm would also be null after an exception, so the comparison below cannot tell a refusal from
    // a throw without this check.
    EXPECT_NO_THROW(bm = LoadBytes(c.file)) << c.name;
    EXPECT_EQ(bm, nullptr) << c.name;
  }
  EXPECT_EQ(LoadPNG("/no/such/file.png"), nullptr);
}

// A side of 0 passes every size check (the product is 0) while the other may claim 2^31 - 1 rows:
// written again, that was one filter byte per row, gigabytes.
TEST(Png, ZeroSidesAndASecondHeaderAreRefusedWithAnErrorLine) {
  // A valid stream that inflates to nothing, so the image data gives no other reason to refuse the
  // file.
  auto idat = PngChunk("IDAT", Deflate({}));
  auto iend = PngChunk("IEND", {});
  const std::string zeroSide = "ERROR: PNG picture has a width or height of 0";
  struct Case {
    const char* name;
    Bytes file;
    std::string line;
  };
  const Case cases[] = {
      {"width 0", PngFile({PngIhdr(0, 0x7FFFFFFF, 8, 3), idat, iend}), zeroSide},
      {"height 0", PngFile({PngIhdr(0x7FFFFFFF, 0, 8, 3), idat, iend}), zeroSide},
      {"grey, both 0", PngFile({PngIhdr(0, 0, 1, 0), idat, iend}), zeroSide},
      {"second IHDR",
       PngFile(
           {PngIhdr(2, 2, 8, 3), PngIhdr(1, 1, 8, 3), PngChunk("IDAT", Deflate({0, 1, 2, 0, 3, 4})), iend}),
       "ERROR: PNG file has a second IHDR chunk"},
  };
  // 8 bytes of signature, 25 of IHDR, 12 + 8 of IDAT and 12 of IEND: a tiny file can claim 2^31 -
  // 1 rows.
  EXPECT_EQ(cases[0].file.size(), 65u);
  for (const Case& c : cases) {
    testing::LogCapture log;
    EXPECT_EQ(LoadBytes(c.file), nullptr) << c.name;
    EXPECT_EQ(LoadAnyBitmap(BytesStream(c.file)), nullptr) << c.name;
    // One line comes from each of the two calls. The loader chain adds none of its own, neither
    // when the BMP loader turns the file down nor when it gives up.
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{c.line, c.line})) << c.name;
  }
}

TEST(Png, ChunkPastTheEndRaisesTheReadError) {
  Bytes good = Deflate({0, 1, 2, 0, 3, 4});
  Bytes file = PngFile({PngIhdr(2, 2, 8, 3), PngChunk("IDAT", good), PngChunk("IEND", {})});
  // The IDAT length field sits after the signature (8) and the IHDR chunk (25).
  for (uint8_t top : {0x00, 0x7F, 0xFF}) {
    // The length is big-endian and only its two high bytes change. It becomes about 16.7 million,
    // then just under 2^31, then just under 2^32, which is negative if taken as a signed 32-bit
    // number.
    Bytes hostile = file;
    hostile[33] = top;
    hostile[34] = 0xFF;
    EXPECT_THROW(LoadBytes(hostile), StreamReadError) << int(top);
    // The loader chain catches the read error and answers null, so only direct callers of LoadPNG
    // have to handle it.
    EXPECT_EQ(LoadAnyBitmap(BytesStream(hostile)), nullptr);
  }
  Bytes cut(file.begin(), file.begin() + 40);  // inside the IDAT data
  EXPECT_THROW(LoadBytes(cut), StreamReadError);
}

// A reader must refuse a pixel whose index the palette does not hold, so the palette written always
// reaches the highest index used; the entries added are transparent black.
TEST(Png, ThePaletteWrittenCoversEveryPixel) {
  testing::TempDir dir;
  struct Case {
    const char* name;
    ColorTable table;
    Bytes pixels;
    std::vector<uint32_t> written;
  };
  auto two = std::make_shared<std::vector<uint32_t>>(std::vector<uint32_t>{0xFFFFFFFF, 0xFF000000});
  // Index 16 needs 17 entries, so 15 zeros follow the two colours. Without a table, indices up to
  // 2 give three zeros. When the table already reaches the highest index, nothing is added.
  const Case cases[] = {
      {"index 16 over two colours",
       two,
       {16, 0, 1, 16},
       [&] {
         std::vector<uint32_t> colours(17, 0);
         colours[0] = 0xFFFFFFFF, colours[1] = 0xFF000000;
         return colours;
       }()},
      {"no colour table", nullptr, {0, 2, 1, 0}, {0, 0, 0}},
      {"all within", two, {0, 1, 1, 0}, {0xFFFFFFFF, 0xFF000000}},
  };
  for (const Case& c : cases) {
    auto bm = CreateBitmap(2, 2, nullptr, 0);
    // Set on the finished bitmap, so the null case reaches SavePNG as null whatever CreateBitmap
    // does about a missing table.
    bm->fColorTable = c.table;
    bm->fPixels = c.pixels;
    // Written with transparency, since otherwise the added entries would come back as 0xFF000000
    // and not as 0.
    ASSERT_TRUE(SavePNG(bm, dir.File("p.png"), true)) << c.name;
    EXPECT_EQ(testing::PngProblem(dir.File("p.png")), "") << c.name;
    BitmapPtr back = LoadPNG(dir.File("p.png"));
    ASSERT_NE(back, nullptr) << c.name;
    EXPECT_EQ(*back->fColorTable, c.written) << c.name;
    EXPECT_EQ(back->fPixels, c.pixels) << c.name;
  }
}

TEST(Png, WriteFailuresAreReported) {
  auto bm = CreateBitmap(2, 2, nullptr, 1);
  EXPECT_FALSE(SavePNG(BitmapPtr(), "/tmp/never-written.png", false));
  EXPECT_FALSE(SavePNG(bm, "/no/such/folder/x.png", false));
  EXPECT_FALSE(SavePNG(bm, BitmapSource(CreateBitmap(1, 1, nullptr, 0)), false));  // nothing to write into
  TPixmap pixmap(2, 2, PixmapFormat::RGB24);
  EXPECT_FALSE(SavePNG(pixmap, "/no/such/folder/x.png"));
}

// Writes past the limit fail with EFBIG in this process (the signal that would end it is ignored).
class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(rlim_t bytes) {
    // The signal is ignored before the limit goes down, and the destructor restores the two in
    // reverse order. Otherwise there would be a moment in which a write past the limit ends the
    // process.
    fSignal = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &fPrevious);
    rlimit limited = fPrevious;
    // Only the soft limit is lowered. A process without privileges could not raise the hard limit
    // again, and the destructor could not restore it.
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~ScopedFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &fPrevious);
    std::signal(SIGXFSZ, fSignal);
  }

 private:
  rlimit fPrevious{};
  void (*fSignal)(int);
};

TEST(Png, AWriteFailureSaysWhy) {
  testing::TempDir dir;
  // A folder under the picture's own name, so the file cannot be put in its place.
  ASSERT_TRUE(CreateFolder(dir.File("taken.png")));
  struct Case {
    BitmapPtr bitmap;
    std::string path, reason;
  };
  const Case cases[] = {
      {CreateBitmap(2, 2, nullptr, 1), "/no/such/folder/x.png", "No such file or directory"},
      {CreateBitmap(2, 2, nullptr, 1), dir.File("taken.png"), "a folder has that name"},
      {BitmapPtr(), dir.File("none.png"), "there is no picture to write"},
  };
  for (const Case& c : cases) {
    std::string reason;
    EXPECT_FALSE(SavePNG(c.bitmap, c.path, false, &reason)) << c.path;
    EXPECT_EQ(reason, c.reason) << c.path;
  }
  // The signature and the IHDR chunk alone take 33 bytes, so even the smallest picture exceeds 16.
  ScopedFileSizeLimit limit(16);
  std::string reason;
  EXPECT_FALSE(SavePNG(CreateBitmap(2, 2, nullptr, 1), dir.File("big.png"), false, &reason));
  EXPECT_EQ(reason, "File too large");
}

TEST(Png, AWriteThatFailsHalfWayLeavesThePreviousPicture) {
  testing::TempDir dir;
  ASSERT_TRUE(SavePNG(CreateBitmap(2, 2, nullptr, 1), dir.File("level.png"), false));
  const Bytes before = dir.Read("level.png");
  // Noise does not compress, so the new picture is far larger than the limit.
  uint32_t seed = 1;
  // Unsigned arithmetic wraps around by definition, and the fixed seed gives the same noise in
  // each run.
  auto random = [&seed] { return seed = seed * 1103515245u + 12345u; };
  auto colours = std::make_shared<std::vector<uint32_t>>(256);
  for (uint32_t& colour : *colours) colour = 0xFF000000u | random() >> 8;
  auto noise = CreateBitmap(128, 128, colours, 0);
  // The low bits of such a generator repeat after a few steps (the lowest just alternates), which
  // would compress well. Bits 16 to 23 are used instead.
  for (uint8_t& pixel : noise->fPixels) pixel = uint8_t(random() >> 16);
  {
    ScopedFileSizeLimit limit(4096);
    EXPECT_FALSE(SavePNG(noise, dir.File("level.png"), false));
    // The truecolour writer has to keep the old file too, not just the indexed one.
    EXPECT_FALSE(SavePNG(*noise->ToPixmap(false), dir.File("level.png")));
  }
  // The old picture must survive byte for byte, so a new one may take over the name only once it
  // has been written completely.
  EXPECT_EQ(dir.Read("level.png"), before);
  EXPECT_EQ(ListDirectory(dir.Path()), std::vector<std::string>{"level.png"}) << "no temporary file is left";
}

// Rows that count how often they were asked for, and can refuse one.
class TCountedRows : public TPictureRows {
 public:
  // The default of -1 matches no row, so nothing is refused.
  TCountedRows(int64_t width, int64_t height, int bytes, int64_t refusedRow = -1)
      : fWidth(width), fHeight(height), fBytes(bytes), fRefused(refusedRow) {}
  int64_t Width() const override { return fWidth; }
  int64_t Height() const override { return fHeight; }
  int BytesPerPixel() const override { return fBytes; }
  bool FillRow(int64_t y, std::span<uint8_t> row) override {
    // The counter doubles as the number of the next row expected: a row skipped, repeated or asked
    // for out of order fails here.
    EXPECT_EQ(y, asked) << "rows are asked for in order";
    ++asked;
    // The values are 0, 1 and 2, so as indices they go one past a table of two colours.
    for (size_t i = 0; i < row.size(); ++i) row[i] = uint8_t((i * 5 + static_cast<size_t>(y)) % 3);
    return y != fRefused;
  }
  int64_t asked = 0;

 private:
  int64_t fWidth, fHeight;
  int fBytes;
  int64_t fRefused;
};

TEST(Png, RowsAreWrittenAsTheyAreHandedOver) {
  testing::TempDir dir;
  auto colours = std::make_shared<std::vector<uint32_t>>(std::vector<uint32_t>{0xFF000000, 0xFFFFFFFF});
  struct Case {
    const char* name;
    int64_t width, height;
    int bytes;
    int64_t refused;
    bool indexed;
    bool written;
  };
  // In the refused case, rows 0 and 1 have already been handed over when row 2 fails, so whatever
  // was begun has to be removed again.
  const Case cases[] = {
      {"indexed", 7, 5, 1, -1, true, true},
      {"truecolour", 4, 3, 3, -1, false, true},
      {"a row that cannot be made", 7, 5, 1, 2, true, false},
      {"indexed rows of three bytes", 7, 5, 3, -1, true, false},
      {"truecolour rows of one byte", 7, 5, 1, -1, false, false},
      {"no width", 0, 5, 1, -1, true, false},
      {"no height", 7, 0, 3, -1, false, false},
      {"wider than the format", MAX_PICTURE_SIDE + 1, 1, 1, -1, true, false},
  };
  for (const Case& c : cases) {
    TCountedRows rows(c.width, c.height, c.bytes, c.refused);
    const std::string path = dir.File("rows.png");
    // Each case uses the same path. Without this, a picture left by an earlier case would look
    // like one from a failed write. Removing a file that does not exist is no error.
    std::filesystem::remove(path);
    // PLTE stands before the image data, so the writer cannot wait for the rows to learn the
    // highest index; the caller passes it, here 2. With two colours in the table, that gives three
    // entries.
    bool written = c.indexed ? SavePNG(rows, colours, 2, path, false) : SavePNG(rows, path);
    EXPECT_EQ(written, c.written) << c.name;
    EXPECT_EQ(std::filesystem::exists(path), c.written) << c.name << ": a failed picture leaves no file";
    if (!c.written) continue;
    EXPECT_EQ(rows.asked, c.height) << c.name;
    EXPECT_EQ(testing::PngProblem(path), "") << c.name;
    if (!c.indexed) continue;
    BitmapPtr back = LoadPNG(path);
    ASSERT_NE(back, nullptr) << c.name;
    EXPECT_EQ(back->fColorTable->size(), 3u) << c.name << ": the palette reaches the highest index";
    for (int64_t y = 0; y < c.height; ++y) {
      for (int64_t x = 0; x < c.width; ++x) {
        // The same formula as in FillRow; with one byte per pixel, the byte's place in the row is
        // x.
        EXPECT_EQ(back->fPixels[static_cast<size_t>(y * c.width + x)], uint8_t((x * 5 + y) % 3)) << c.name;
      }
    }
  }
}

// Noise does not compress: a picture of a few megabytes needs several IDAT chunks, which follow one
// another and together inflate to the picture.
TEST(Png, LargeImageDataGoesIntoSeveralChunks) {
  testing::TempDir dir;
  uint32_t seed = 7;
  auto noise = CreateBitmap(1500, 1500, nullptr, 0);
  for (uint8_t& pixel : noise->fPixels) pixel = uint8_t((seed = seed * 1103515245u + 12345u) >> 16);
  ASSERT_TRUE(SavePNG(noise, dir.File("noise.png"), false));
  std::vector<std::string> layout = ChunkLayout(dir.Read("noise.png"));
  size_t first = 0, count = 0;
  for (size_t i = 0; i < layout.size(); ++i) {
    // True for any chunk whose text does not begin with "IDAT:".
    if (layout[i].rfind("IDAT:", 0) != 0) continue;
    if (count == 0) first = i;
    // With IDAT chunks at places 2, 3 and 4, first is 2 and count is 0, 1 and 2 as they are met. A
    // chunk of another type in between would put i ahead of the sum.
    EXPECT_EQ(i, first + count) << "IDAT chunks stand together";
    ++count;
  }
  EXPECT_GE(count, 3u);
  EXPECT_EQ(testing::PngProblem(dir.File("noise.png")), "");
  BitmapPtr back = LoadPNG(dir.File("noise.png"));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->fPixels, noise->fPixels);
}

TEST(Png, IndependentDecoderReadsWhatWeWrite) {
  if (!HavePython()) GTEST_SKIP() << "python3 is not available";
  testing::TempDir dir;
  auto table =
      std::make_shared<std::vector<uint32_t>>(std::vector<uint32_t>{0xFF102030, 0x80FFEEDD, 0x00000000});
  auto bm = CreateBitmap(5, 3, table, 0);
  bm->fPixels = {0, 1, 2, 1, 0, 2, 2, 1, 1, 0, 0, 0, 2, 2, 1};
  ASSERT_TRUE(SavePNG(bm, dir.File("indexed.png"), true));
  auto lines = RunPythonDecoder(dir, dir.File("indexed.png"));
  // Fatal, because the lines are indexed below. The first line is printed in case it says why the
  // decoder failed.
  ASSERT_EQ(lines.size(), 3u) << (lines.empty() ? "" : lines[0]);
  // The line begins with width, height, bit depth and colour type: 3 is indexed, and 2 in the
  // second picture is RGB.
  EXPECT_EQ(lines[0], "5 3 8 3 0");
  EXPECT_EQ(lines[1], "ff102030 80ffeedd 00000000");
  EXPECT_EQ(lines[2], "0 1 2 1 0 2 2 1 1 0 0 0 2 2 1");

  TPixmap pixmap(2, 2, PixmapFormat::RGBA32);
  pixmap.SetPixel(0, 0, 0xFFFF0000);
  pixmap.SetPixel(1, 0, 0x8000FF00);  // alpha is not written
  pixmap.SetPixel(0, 1, 0xFF0000FF);
  pixmap.SetPixel(1, 1, 0xFF123456);
  ASSERT_TRUE(SavePNG(pixmap, dir.File("rgb.png")));
  lines = RunPythonDecoder(dir, dir.File("rgb.png"));
  ASSERT_EQ(lines.size(), 3u) << (lines.empty() ? "" : lines[0]);
  EXPECT_EQ(lines[0], "2 2 8 2 0");
  // A truecolour picture has no palette, so the line for it is empty.
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "255 0 0 0 255 0 0 0 255 18 52 86");
}

// Opening the path for writing would follow the link and overwrite the file it points to. The
// writer must put a new file in the link's place, which leaves "victim" as it was.
TEST(Png, APictureWrittenOverASymlinkReplacesTheLink) {
  if (!HavePython()) GTEST_SKIP() << "python3 is not available";
  testing::TempDir dir;
  dir.Write("victim", std::string("keep"));
  ASSERT_EQ(symlink(dir.File("victim").c_str(), dir.File("planted.png").c_str()), 0);
  // Both entries are the same black, since only the indices are compared.
  auto bm = CreateBitmap(3, 1, std::make_shared<std::vector<uint32_t>>(2, 0xFF000000u), 0);
  bm->fPixels = {1, 0, 1};
  ASSERT_TRUE(SavePNG(bm, dir.File("planted.png"), false));
  EXPECT_EQ(dir.Read("victim"), Bytes({'k', 'e', 'e', 'p'}));
  EXPECT_FALSE(std::filesystem::is_symlink(dir.File("planted.png")));
  auto lines = RunPythonDecoder(dir, dir.File("planted.png"));
  ASSERT_EQ(lines.size(), 3u) << (lines.empty() ? "" : lines[0]);
  EXPECT_EQ(lines[2], "1 0 1");
}

}  // namespace
}  // namespace zentrova

namespace zentrova {
namespace {

using testing::SamplePng;

std::vector<uint32_t> Colours(const PixmapPtr& pixmap) {
  // A null pixmap becomes an empty list, so a comparison fails and nothing is dereferenced.
  return pixmap ? pixmap->Pixels() : std::vector<uint32_t>();
}

TEST(PngColours, EveryKindOfPngReadsAsItsColours) {
  // With a width of 5, rows of 1, 2 and 4 bits per sample end inside a byte (5, 10 and 20 bits),
  // so their padding is tested too.
  constexpr uint32_t W = 5, H = 3;
  struct Case {
    const char* name;
    uint8_t colorType;
    int depth;
    std::vector<uint16_t> samples;
    std::vector<Bytes> between;
    std::vector<uint32_t> colours;
    bool interlaced = false;
  };
  auto repeat = [](std::vector<uint16_t> pixel, size_t n) {
    std::vector<uint16_t> out;
    for (size_t i = 0; i < n; ++i) out.insert(out.end(), pixel.begin(), pixel.end());
    return out;
  };
  std::vector<uint16_t> rgb8, rgb16, rgba8, grey4;
  std::vector<uint32_t> rgbColours, rgbaColours, grey4Colours;
  for (uint32_t i = 0; i < W * H; ++i) {
    const uint16_t r = uint16_t(i * 17), g = uint16_t(255 - i * 9), b = uint16_t(i * 5 % 256);
    rgb8.insert(rgb8.end(), {r, g, b});
    // The low bytes must simply be dropped. For i = 1, green is 0xF680 and reads as 246; adding
    // half before the shift would give 247.
    rgb16.insert(rgb16.end(), {uint16_t(r << 8 | 0x7F), uint16_t(g << 8 | 0x80), uint16_t(b << 8 | 1)});
    rgba8.insert(rgba8.end(), {r, g, b, uint16_t(i * 18)});
    rgbColours.push_back(0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | b);
    rgbaColours.push_back(uint32_t(i * 18) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | b);
    grey4.push_back(uint16_t(i % 16));
    // Scaling 4 bits to 8 multiplies by 17, which repeats the hex digit: level 5 becomes 0x55.
    grey4Colours.push_back(0xFF000000u | uint32_t(i % 16) * 0x111111u);
  }
  const Bytes threeColours = {0, 0, 0, 0x55, 0x55, 0xFF, 0xFF, 0xFF, 0x55};
  std::vector<uint16_t> indices;
  std::vector<uint32_t> indexedColours;
  for (uint32_t i = 0; i < W * H; ++i) {
    indices.push_back(uint16_t(i % 3));
    // The tRNS chunk of this case has two bytes, 0 and 0x80, for the first two entries. The third
    // has no byte there and stays opaque.
    indexedColours.push_back(std::vector<uint32_t>{0x00000000u, 0x805555FFu, 0xFFFFFF55u}[i % 3]);
  }
  std::vector<uint16_t> greyWithClear = repeat({0x1234}, W * H);
  // Both levels show as 0x12, but only 0x1234 is the clear one. The comparison with tRNS must
  // therefore use the whole 16-bit sample, before the low byte is dropped.
  greyWithClear[4] = 0x1235;
  std::vector<uint32_t> greyClearColours(W * H, 0x00121212u);
  greyClearColours[4] = 0xFF121212u;
  // Pixels made clear by tRNS keep their colour and lose only their alpha: 1, 2, 3 reads as
  // 0x00010203. The chunk holds 16-bit values even for 8-bit samples.
  const Case cases[] = {
      {"RGB, 8 bits, every filter", 2, 8, rgb8, {}, rgbColours},
      {"RGB, 16 bits: the high bytes", 2, 16, rgb16, {}, rgbColours},
      {"RGB, Adam7", 2, 8, rgb8, {}, rgbColours, true},
      {"RGBA, 8 bits", 6, 8, rgba8, {}, rgbaColours},
      {"grey, 4 bits: scaled to 8", 0, 4, grey4, {}, grey4Colours},
      {"grey, 1 bit", 0, 1, repeat({1}, W * H), {}, std::vector<uint32_t>(W * H, 0xFFFFFFFFu)},
      {"grey and alpha, 16 bits",
       4,
       16,
       repeat({0xAA00, 0x8000}, W * H),
       {},
       std::vector<uint32_t>(W * H, 0x80AAAAAAu)},
      {"grey with a clear level in tRNS",
       0,
       16,
       greyWithClear,
       {PngChunk("tRNS", {0x12, 0x34})},
       greyClearColours},
      {"RGB with a clear colour in tRNS",
       2,
       8,
       repeat({1, 2, 3}, W * H),
       {PngChunk("tRNS", {0, 1, 0, 2, 0, 3})},
       std::vector<uint32_t>(W * H, 0x00010203u)},
      {"indexed, 2 bits, alpha from tRNS",
       3,
       2,
       indices,
       {PngChunk("PLTE", threeColours), PngChunk("tRNS", {0, 0x80})},
       indexedColours},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PixmapPtr pixmap = LoadPNGColours(
        BytesStream(SamplePng(c.samples, W, H, c.colorType, c.depth, c.between, c.interlaced)));
    ASSERT_TRUE(pixmap);
    EXPECT_EQ(pixmap->Width(), int32_t(W));
    EXPECT_EQ(pixmap->Height(), int32_t(H));
    EXPECT_EQ(Colours(pixmap), c.colours);
  }
}

TEST(PngColours, WhatIsWrongWithAFileIsSaid) {
  const Bytes good = SamplePng({1, 2, 3, 4}, 2, 2, 0, 8);
  Bytes badCrc = good;
  // Past the signature (8) and the chunk's length and type (8), data byte 5 is the second byte of
  // the height. Without the CRC check, the picture would claim 65538 rows instead of 2.
  badCrc[8 + 8 + 5] ^= 1;  // a byte of the header's data
  Bytes zeroWide = PngFile({PngIhdr(0, 2, 8, 0), PngChunk("IEND", {})});
  struct Case {
    const char* name;
    Bytes file;
    const char* message;
  };
  // Cutting 12 bytes removes exactly the IEND chunk, so all chunks left are whole; cutting 20 ends
  // the file inside the IDAT chunk. Both count as cut short.
  const Case cases[] = {
      {"no PNG", Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}, "is no PNG file"},
      {"cut short", Bytes(good.begin(), good.begin() + static_cast<ptrdiff_t>(good.size() - 20)),
       "is cut short"},
      {"without its end", Bytes(good.begin(), good.end() - 12), "is cut short"},
      {"a wrong CRC", badCrc, "is damaged: its IHDR chunk does not match its CRC"},
      {"a side of 0", zeroWide, "says it is 0 x 2 pixels, which the format does not allow"},
      {"RGB of 4 bits", PngFile({PngIhdr(1, 1, 4, 2), PngChunk("IEND", {})}),
       "has colour type 2 at 4 bits, which the format does not have"},
      {"an index beyond the palette", SamplePng({0, 3}, 2, 1, 3, 8, {PngChunk("PLTE", {1, 2, 3, 4, 5, 6})}),
       "pixel (1, 0) has colour index 3, beyond its palette of 2 colours"},
      {"indices without a palette", SamplePng({0}, 1, 1, 3, 8), "has no palette for its colour indices"},
      {"a palette that is no whole number of colours",
       SamplePng({0}, 1, 1, 3, 8, {PngChunk("PLTE", {1, 2, 3, 4})}),
       "has a palette of 4 bytes, which is no 1 to 256 colours"},
      {"no image data", PngFile({PngIhdr(1, 1, 8, 0), PngChunk("IEND", {})}), "holds no image data"},
      {"image data too short",
       PngFile({PngIhdr(4, 4, 8, 0), PngChunk("IDAT", Deflate({0, 1, 2})), PngChunk("IEND", {})}),
       "has image data that does not inflate to the whole picture"},
      {"image data before the header", PngFile({PngChunk("IDAT", Deflate({0, 1})), PngChunk("IEND", {})}),
       "does not start with its header"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      LoadPNGColours(BytesStream(c.file));
      // Not fatal, so the remaining cases still run. An exception of another type, such as
      // StreamReadError, is not caught below and fails the test.
      ADD_FAILURE() << "read";
    } catch (const PngError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(PngColours, TheSidesAreCheckedBeforeAnythingIsMadeForThePixels) {
  // 10000 x 10000 pixels of 0 deflate to some 100 KB; the check sees the header first.
  Bytes raw(10001 * 16, 0);
  const Bytes huge =
      PngFile({PngIhdr(10000, 10000, 8, 0), PngChunk("IDAT", Deflate(raw)), PngChunk("IEND", {})});
  std::pair<int32_t, int32_t> seen;
  EXPECT_THROW(LoadPNGColours(BytesStream(huge),
                              [&](int32_t w, int32_t h) {
                                seen = {w, h};
                                throw PngError("is too large");
                              }),
               PngError);
  // The PngError alone does not show that the callback ran: the file has data for only 16 of its
  // 10000 rows, which is an error of the same type. The recorded sides prove it, as they would
  // otherwise still be 0 and 0.
  EXPECT_EQ(seen, std::make_pair(10000, 10000));
  // A callback that returns normally lets the reading go on.
  EXPECT_EQ(Colours(LoadPNGColours(BytesStream(SamplePng({7}, 1, 1, 0, 8)), [](int32_t, int32_t) {})),
            std::vector<uint32_t>{0xFF070707u});
}

}  // namespace
}  // namespace zentrova
