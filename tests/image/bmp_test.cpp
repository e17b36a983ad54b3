#include "image/bmp.hpp"

#include <gtest/gtest.h>

#include "base/user_channel.hpp"
#include "support/image_fixtures.hpp"
#include "support/log_capture.hpp"

namespace zentrova {
namespace {

using testing::BmpFile;
using testing::BmpLayout;
using testing::Bytes;
using testing::BytesStream;

// Records the notices shown while it lives.
class NoticeRecorder : public TNobodyThere {
 public:
  void Message(const std::string& text, bool serious) override { notices.push_back({text, serious}); }
  std::vector<std::pair<std::string, bool>> notices;

 private:
  TScopedUserChannel fScope{*this};
};

std::vector<uint32_t> Colours(int n) {
  std::vector<uint32_t> palette;
  for (int i = 0; i < n; ++i) palette.push_back(uint32_t(i) * 0x030201u);
  return palette;
}

BitmapPtr Load(const BmpLayout& layout) {
  return LoadBMP(BytesStream(BmpFile(layout)));
}

TEST(Bmp, PlainRows) {
  struct Case {
    const char* name;
    BmpLayout layout;
    Bytes expected;  // top row first
  };
  const Case cases[] = {
      // Rows padded to 4 bytes; a positive height stores the bottom row first.
      {"8-bit bottom first",
       {3, 2, 8, 0, 16, 1, Colours(16), {1, 2, 3, 0, 4, 5, 15, 0}},
       {4, 5, 15, 1, 2, 3}},
      {"8-bit top first", {3, -2, 8, 0, 16, 1, Colours(16), {1, 2, 3, 0, 4, 5, 15, 0}}, {1, 2, 3, 4, 5, 15}},
      {"1-bit, bits beyond the width dropped",
       {10, 1, 1, 0, 0, 1, Colours(2), {0b10110011, 0b01111111, 0, 0}},
       {1, 0, 1, 1, 0, 0, 1, 1, 0, 1}},
      {"4-bit, high nibble first", {3, 1, 4, 0, 0, 1, Colours(16), {0x12, 0x3F, 0, 0}}, {1, 2, 3}},
      {"last row's padding missing",
       {3, 2, 8, 0, 4, 1, Colours(4), {1, 2, 3, 0, 3, 2, 1}},
       {3, 2, 1, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    auto bm = Load(c.layout);
    ASSERT_NE(bm, nullptr) << c.name;
    EXPECT_EQ(bm->fWidth, c.layout.width) << c.name;
    EXPECT_EQ(bm->fPixels, c.expected) << c.name;
  }
  // Colours used sets the table length; every entry is opaque and the reserved byte is dropped.
  BmpLayout layout{3, 2, 8, 0, 16, 1, Colours(16), {1, 2, 3, 0, 4, 5, 15, 0}};
  layout.palette[5] = 0xAB123456;  // 0xAB in the reserved byte
  auto bm = Load(layout);
  ASSERT_EQ(bm->fColorTable->size(), 16u);
  EXPECT_EQ((*bm->fColorTable)[5], 0xFF123456u);
  EXPECT_EQ((*bm->fColorTable)[15], 0xFF000000u | (15u * 0x030201u));
}

TEST(Bmp, CoreHeader) {
  // 14-byte file header, 12-byte core header (16-bit sizes), 3-byte palette entries, rows bottom first.
  Bytes file{
      'B',        'M',  0,    0,    0,          0,    0, 0, 0, 0, 14 + 12 + 6, 0, 0, 0,  // offset 32
      12,         0,    0,    0,    3,          0,    2, 0, 1, 0, 1,           0,  // 3 x 2, 1 plane, 1 bit
      0x10,       0x20, 0x30, 0xFF, 0xFE,       0xFD,                              // blue, green, red
      0b10100000, 0,    0,    0,    0b01000000, 0,    0, 0};
  auto bm = LoadBMP(BytesStream(file));
  ASSERT_NE(bm, nullptr);
  EXPECT_EQ(bm->fPixels, (Bytes{0, 1, 0, 1, 0, 1}));
  EXPECT_EQ(*bm->fColorTable, (std::vector<uint32_t>{0xFF302010, 0xFFFDFEFF}));
  file[22] = 2;  // two planes
  EXPECT_EQ(LoadBMP(BytesStream(file)), nullptr);
}

TEST(Bmp, RunLengthEncoded) {
  struct Case {
    const char* name;
    int32_t width, height;
    uint16_t depth;
    uint32_t compression;
    Bytes data;
    Bytes expected;
  };
  const Case cases[] = {
      {"RLE4 run alternates nibbles", 5, 1, 4, 2, {0x05, 0x37, 0, 0, 0, 1}, {3, 7, 3, 7, 3}},
      {"RLE4 absolute run", 5, 1, 4, 2, {0, 5, 0x12, 0x34, 0x50, 0, 0, 0, 1}, {1, 2, 3, 4, 5}},
      // Absolute run of 3 ends at an odd offset: one pad byte follows before the next code.
      {"RLE8 absolute run and padding",
       5,
       2,
       8,
       1,
       {0, 3, 10, 11, 12, 0, 2, 13, 0, 0, 5, 1, 0, 0, 0, 1},
       {1, 1, 1, 1, 1, 10, 11, 12, 13, 13}},
      {"RLE8 end of image leaves the rest 0", 3, 3, 8, 1, {3, 7, 0, 1}, {0, 0, 0, 0, 0, 0, 7, 7, 7}},
      {"RLE8 top first", 2, -2, 8, 1, {2, 4, 0, 0, 2, 5, 0, 1}, {4, 4, 5, 5}},
      {"run past the last pixel is cut", 2, 1, 8, 1, {200, 9, 0, 1}, {9, 9}},
      {"run past a row goes on in the next row", 2, -2, 8, 1, {3, 6, 0, 1}, {6, 6, 6, 0}},
  };
  for (const Case& c : cases) {
    auto bm = Load({c.width, c.height, c.depth, c.compression, 0, 1, Colours(1 << c.depth), c.data});
    ASSERT_NE(bm, nullptr) << c.name;
    EXPECT_EQ(bm->fPixels, c.expected) << c.name;
  }
}

TEST(Bmp, PositionJumpIsReported) {
  NoticeRecorder recorder;
  EXPECT_EQ(Load({4, 2, 8, 1, 0, 1, Colours(256), {0, 2, 1, 1, 0, 1}}), nullptr);
  ASSERT_EQ(recorder.notices.size(), 1u);
  EXPECT_EQ(recorder.notices[0].first,
            "An error occured while reading RLE-compressed bitmap:\n\nThe pixel position needs to be "
            "changed, but I "
            "don't know how!");
  EXPECT_TRUE(recorder.notices[0].second);
}

TEST(Bmp, HeaderSizes) {
  for (uint32_t size : {108u, 124u, 64u}) {
    NoticeRecorder recorder;
    BmpLayout layout{1, 1, 8, 0, 0, 1, Colours(256), {0, 0, 0, 0}};
    layout.headerSize = size;
    EXPECT_EQ(Load(layout), nullptr) << size;
    ASSERT_EQ(recorder.notices.size(), 1u) << size;
    EXPECT_EQ(recorder.notices[0].first, "BMP ERROR: Wrong header size!");
    EXPECT_FALSE(recorder.notices[0].second);
  }
}

TEST(Bmp, Refusals) {
  NoticeRecorder recorder;
  struct Case {
    const char* name;
    BmpLayout layout;
  };
  const Case cases[] = {
      {"24-bit", {1, 1, 24, 0, 0, 1, {}, {1, 2, 3, 0}}},
      {"2-bit", {1, 1, 2, 0, 0, 1, Colours(4), {0, 0, 0, 0}}},
      {"two planes", {1, 1, 8, 0, 0, 2, Colours(256), {0, 0, 0, 0}}},
      {"bit fields", {1, 1, 8, 3, 0, 1, Colours(256), {0, 0, 0, 0}}},
      {"RLE8 at 4 bits", {1, 1, 4, 1, 0, 1, Colours(16), {0, 1}}},
      {"RLE4 at 8 bits", {1, 1, 8, 2, 0, 1, Colours(256), {0, 1}}},
      {"JPEG", {1, 1, 8, 4, 0, 1, Colours(256), {0, 1}}},
      {"negative width", {-4, 1, 8, 0, 0, 1, Colours(256), {0, 0, 0, 0}}},
      {"100000 x 100000 RLE in a tiny file", {100000, 100000, 8, 1, 0, 1, Colours(256), {0, 1}}},
  };
  for (const Case& c : cases) {
    BitmapPtr bm;
    EXPECT_NO_THROW(bm = Load(c.layout)) << c.name;
    EXPECT_EQ(bm, nullptr) << c.name;
  }
  EXPECT_TRUE(recorder.notices.empty());  // only header sizes and position jumps are shown

  EXPECT_EQ(LoadBMP("/no/such/file.bmp"), nullptr);
}

TEST(Bmp, ErrorsThatTheLoaderChainCatches) {
  try {
    LoadBMP(BytesStream({'P', 'K', 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    FAIL() << "no error";
  } catch (const NotABitmapError& e) {
    EXPECT_STREQ(e.what(), "Not a bitmap!");
  }
  EXPECT_THROW(LoadBMP(BytesStream({'B'})), StreamReadError);
  // Plain rows the file cannot hold fail before the pixels are allocated.
  EXPECT_THROW(Load({100000, 100000, 8, 0, 0, 1, Colours(256), {1, 2, 3, 4}}), StreamReadError);
  EXPECT_THROW(Load({4, 4, 8, 0, 0, 1, Colours(256), {1, 2, 3, 4}}), StreamReadError);
  // A colour count beyond the file, and RLE data that stops without an end code.
  EXPECT_THROW(Load({1, 1, 8, 0, 0xFFFFFFFF, 1, Colours(2), {0, 0, 0, 0}}), StreamReadError);
  EXPECT_THROW(Load({4, 2, 8, 1, 0, 1, Colours(256), {4, 1}}), StreamReadError);
}

PixmapPtr LoadPixmapBytes(const Bytes& file) {
  return TPixmapLoaderBMP2().LoadPixmap(BytesStream(file));
}

TEST(BmpPixmap, EveryDepth) {
  std::vector<uint32_t> palette{0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
  struct Case {
    const char* name;
    BmpLayout layout;
    std::vector<uint32_t> expected;  // ARGB, top row first
  };
  const Case cases[] = {
      {"1-bit",
       {3, 1, 1, 0, 0, 1, {0x101010, 0xEEEEEE}, {0b01000000, 0, 0, 0}},
       {0xFF101010, 0xFFEEEEEE, 0xFF101010}},
      {"4-bit", {2, 1, 4, 0, 4, 1, palette, {0x31, 0, 0, 0}}, {0xFF0000FF, 0xFFFF0000}},
      {"8-bit", {2, 1, 8, 0, 4, 1, palette, {2, 3, 0, 0}}, {0xFF00FF00, 0xFF0000FF}},
      // 0x7FFF is white; 0x001F is blue (5 bits 31 become 255); odd width skips 2 bytes per row.
      {"16-bit", {1, 2, 16, 0, 0, 1, {}, {0xFF, 0x7F, 0, 0, 0x1F, 0x80}}, {0xFF0000FF, 0xFFFFFFFF}},
      {"24-bit", {1, 1, 24, 0, 0, 1, {}, {0x30, 0x20, 0x10, 0}}, {0xFF102030}},
      {"32-bit keeps alpha",
       {2, 1, 32, 0, 0, 1, {}, {1, 2, 3, 0x40, 4, 5, 6, 0xFF}},
       {0x40030201, 0xFF060504}},
      {"24-bit top first", {1, -2, 24, 0, 0, 1, {}, {1, 1, 1, 0, 2, 2, 2, 0}}, {0xFF010101, 0xFF020202}},
  };
  for (const Case& c : cases) {
    auto pixmap = LoadPixmapBytes(BmpFile(c.layout));
    ASSERT_NE(pixmap, nullptr) << c.name;
    EXPECT_EQ(pixmap->Format(), c.layout.depth == 32 ? PixmapFormat::RGBA32 : PixmapFormat::RGB24) << c.name;
    EXPECT_EQ(pixmap->Pixels(), c.expected) << c.name;
  }
  // 4 bits with 20 colours used: the entries beyond 16 are skipped before the pixels.
  std::vector<uint32_t> twenty = Colours(20);
  auto pixmap = LoadPixmapBytes(BmpFile({2, 1, 4, 0, 20, 1, twenty, {0x0F, 0, 0, 0}}));
  ASSERT_NE(pixmap, nullptr);
  EXPECT_EQ(pixmap->Pixels(), (std::vector<uint32_t>{0xFF000000, 0xFF000000u | 15u * 0x030201u}));
}

TEST(BmpPixmap, Refusals) {
  struct Case {
    const char* name;
    Bytes file;
  };
  BmpLayout v5{1, 1, 24, 0, 0, 1, {}, {1, 2, 3, 0}};
  v5.headerSize = 124;
  const Case cases[] = {
      {"not a BMP", {0x89, 'P', 'N', 'G', 0, 0}},
      {"one byte", {'B'}},
      {"RLE8", BmpFile({2, 1, 8, 1, 0, 1, Colours(256), {2, 1, 0, 1}})},
      {"124-byte header", BmpFile(v5)},
      {"depth 2", BmpFile({4, 1, 2, 0, 0, 1, Colours(4), {0, 0, 0, 0}})},
      {"100000 x 100000 in a tiny file", BmpFile({100000, 100000, 24, 0, 0, 1, {}, {1, 2, 3, 0}})},
      // Rows of 2^33 bytes, 2^31 of them: a data size past 64 bits must not wrap to a small one.
      {"32-bit, 2^31 - 1 square", BmpFile({0x7FFFFFFF, 0x7FFFFFFF, 32, 0, 0, 1, {}, {1, 2, 3, 0}})},
      {"32-bit, 2^31 - 1 square, top first",
       BmpFile({0x7FFFFFFF, -0x7FFFFFFF, 32, 0, 0, 1, {}, {1, 2, 3, 0}})},
      {"rows missing", BmpFile({4, 4, 24, 0, 0, 1, {}, {1, 2, 3, 0}})},
  };
  for (const Case& c : cases) {
    PixmapPtr pixmap;
    EXPECT_NO_THROW(pixmap = LoadPixmapBytes(c.file)) << c.name;
    EXPECT_EQ(pixmap, nullptr) << c.name;
  }
}

// A picture with a side of 0 holds nothing, whatever the other side claims (found by fuzzing: two
// billion empty rows were read one by one), and is refused by both readers with an error line.
TEST(Bmp, ZeroSidesAreRefusedWithAnErrorLine) {
  const std::string line = "ERROR: BMP picture has a width or height of 0";
  for (auto [width, height] : {std::pair{0x72000003, 0}, std::pair{0, 0x75000001}, std::pair{0, -3}}) {
    testing::LogCapture log;
    EXPECT_EQ(Load({width, height, 8, 0, 0, 1, Colours(256), {}}), nullptr) << width << " x " << height;
    EXPECT_EQ(LoadPixmapBytes(BmpFile({width, height, 16, 0, 0, 1, {}, {}})), nullptr);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{line, line}));
  }
}

}  // namespace
}  // namespace zentrova
