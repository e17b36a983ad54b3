/*
 * Builds small font chunks, loads them with TxGAFont and checks how the pixel format is deduced,
 * how glyphs are drawn and how they are written back. The sizes of the glyph data decide GraphType
 * on loading, and GetGlyph, GetFont, GlyphColours and PutGlyph depend on that decision. The
 * getters named after a format draw in that format whatever was deduced. Damaged or contradictory
 * chunks must lead to empty results, not to huge pictures or partial writes.
 */
#include "graphics/xga_font.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/byte_fixtures.hpp"
#include "support/chunk_archive_builder.hpp"
#include "support/image_fixtures.hpp"

namespace zentrova {
namespace {

using testing::Bytes;

// The result of LoadHeader is not checked here, because some tests load broken chunks on purpose
// and look at what the font then holds.
TxGAFont Font(const Bytes& chunk) {
  TxGAFont font;
  font.LoadHeader(testing::BytesStream(chunk));
  return font;
}

TEST(XgaFont, GlyphSizesVoteForThePixelFormat) {
  struct Case {
    std::string name;
    // With 8 rows of 5 pixels, one bit a pixel takes 8 bytes and a byte a pixel takes 40. 16 bytes
    // suit both two bits a pixel and two one-bit planes, so neither wins, and 9 suit none.
    size_t bytes;  // of each of the glyphs 'A' and 'B', width 5, height 8
    uint8_t type;
  };
  for (const Case& c : std::vector<Case>{{"1 byte per row", 8, TxGAFont::EGA},
                                         {"1 byte per pixel", 40, TxGAFont::VGA},
                                         {"2 bytes per row: CGA and two planes tie", 16, TxGAFont::UNKNOWN},
                                         {"no format", 9, TxGAFont::UNKNOWN}}) {
    TxGAFont font = Font(testing::FontChunk(8, {{'A', 5, Bytes(c.bytes, 0)}, {'B', 5, Bytes(c.bytes, 0)}}));
    EXPECT_EQ(font.GraphType, c.type) << c.name;
    EXPECT_EQ(font.Width, 5);
    EXPECT_EQ(font.Height, 8);
  }
}

TEST(XgaFont, GlyphsOfEachFormatAreDrawnLeftmostPixelFromTheTopBits) {
  const Bytes chunk = testing::FontChunk(1, {{0, 4, Bytes{0xA0, 0x1B}}});  // EGA row, then plane 1 / CGA
  // One chunk serves all four formats, since the getters called below name their format
  // themselves.
  TxGAFont font = Font(chunk);
  auto row = [](const PixmapPtr& p) {
    std::vector<uint32_t> pixels;
    for (int32_t x = 0; x < p->Width(); ++x) pixels.push_back(p->GetPixel(x, 0));
    return pixels;
  };
  // The upper half of A0 is 1010, giving white, black, white, black.
  EXPECT_EQ(row(font.GetGlyphEGA(0)),
            (std::vector<uint32_t>{0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000}));
  // Plane 0 (A0) gives bit 0 and plane 1 (1B) bit 1: values 1, 0, 1, 2.
  EXPECT_EQ(row(font.GetGlyphEGA_M(0)),
            (std::vector<uint32_t>{0xFF000000, 0xFF00AAAA, 0xFF000000, 0xFF55FFFF}));
  // A0 = 10 10 00 00.
  EXPECT_EQ(row(font.GetGlyphCGA(0)),
            (std::vector<uint32_t>{0xFFFF55FF, 0xFFFF55FF, 0xFF000000, 0xFF000000}));
  EXPECT_EQ(row(font.GetGlyphVGA(0)), (std::vector<uint32_t>{0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000, 0xFF000000}))
      << "the last two bytes lie past the chunk and read as 0";
  EXPECT_EQ(font.GetGlyphEGA(1)->GetPixel(0, 0), 0x00FF55FFu) << "an absent glyph is a transparent cell";
}

TEST(XgaFont, TheGridHolds16By16CellsAndAnUndecidedFontStaysTransparent) {
  // Two bytes for each of the 10 rows again suit both CGA and two planes, so the format stays
  // undecided.
  TxGAFont font = Font(testing::FontChunk(10, {{'A', 8, Bytes(20, 0)}, {'B', 8, Bytes(20, 0)}}));
  ASSERT_EQ(font.GraphType, TxGAFont::UNKNOWN);
  PixmapPtr grid = font.GetFont();
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->Width(), 128);
  EXPECT_EQ(grid->Height(), 160);
  // ASSERT stops at the first wrong pixel; otherwise a failure could be reported 20480 times.
  for (uint32_t pixel : grid->Pixels()) ASSERT_EQ(pixel, 0x00FF55FFu);
  EXPECT_FALSE(font.GetGlyph(65));
}

TEST(XgaFont, AChunkThatLiesAboutItsSizesDrawsNothingHuge) {
  Bytes lying = testing::FontChunk(8, {{'A', 255, Bytes(8, 0xFF)}});
  // The first word of the chunk is the height. A single glyph would now need 255 * 65535 =
  // 16711425 pixels.
  testing::Put16(lying, 0, 65535);  // 255 x 65535 cells from a chunk of 800 bytes
  TxGAFont font = Font(lying);
  EXPECT_FALSE(font.GetFont());
  EXPECT_FALSE(font.GetGlyphEGA(65));
  // Only the height and the low byte of the first offset are present; the widths are missing and
  // read as 0.
  TxGAFont tooShort = Font(Bytes{8, 0, 0x02});
  EXPECT_EQ(tooShort.Height, 8);
  EXPECT_EQ(tooShort.Offsets[0], 2) << "the missing high byte reads as 0";
  EXPECT_EQ(tooShort.Width, 0);
  ASSERT_TRUE(tooShort.GetFontEGA());
  EXPECT_EQ(tooShort.GetFontEGA()->Width(), 0);
}

// Glyph 'A' of each format, two rows high: put back as drawn it is the same bytes; put with other
// values it draws them; what does not fit the glyph changes nothing.
TEST(XgaFont, GlyphsArePutBackInTheFormatTheyAreDrawnFrom) {
  struct Case {
    const char* name;
    uint8_t width;
    Bytes data;  // of 'A' and 'B' alike
    uint8_t type;
  };
  const Case cases[] = {
      {"EGA", 5, {0xA8, 0x50}, TxGAFont::EGA},
      {"two planes", 3, {0xA0, 0x40, 0x60, 0xE0}, TxGAFont::EGA_TWO_PLANES},
      {"CGA", 3, {0x1B, 0xE4}, TxGAFont::CGA},
      {"VGA", 5, {0, 7, 0, 9, 0, 1, 0, 0, 3, 0}, TxGAFont::VGA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TxGAFont font = Font(testing::FontChunk(2, {{'A', c.width, c.data}, {'B', c.width, c.data}}));
    ASSERT_EQ(font.GraphType, c.type);
    const std::vector<uint32_t> colours = font.GlyphColours();
    // Turns the drawn glyph back into values by looking up each pixel's position in the colour
    // list, the form PutGlyph takes.
    auto values = [&](int glyph) {
      PixmapPtr drawn = font.GetGlyph(glyph);
      std::vector<uint8_t> out;
      for (int32_t y = 0; y < 2; ++y) {
        for (int32_t x = 0; x < c.width; ++x) {
          out.push_back(
              uint8_t(std::find(colours.begin(), colours.end(), drawn->GetPixel(x, y)) - colours.begin()));
        }
      }
      return out;
    };
    const Bytes before = font.RawData;
    std::vector<uint8_t> drawn = values('A');
    ASSERT_TRUE(font.PutGlyph('A', drawn));
    // Unused bits have to survive too: CGA byte 1B holds 0, 1, 2 and a fourth value 3 that lies
    // beyond the width of 3.
    EXPECT_EQ(font.RawData, before);
    std::vector<uint8_t> other(2 * c.width);
    // With four colours the values run 1, 0, 3, 2, 1, 0.
    for (size_t i = 0; i < other.size(); ++i) other[i] = uint8_t((i * 3 + 1) % colours.size());
    ASSERT_TRUE(font.PutGlyph('A', other));
    EXPECT_EQ(values('A'), other);
    EXPECT_EQ(values('B'), drawn) << "the next glyph as it was";
    // One value too few for the glyph is refused.
    EXPECT_FALSE(font.PutGlyph('A', std::vector<uint8_t>(2 * c.width - 1, 0)));
  }
  TxGAFont cut = Font(testing::FontChunk(2, {{'A', 5, {0xA8, 0x50}}}));
  // The format was decided on loading, so it stays EGA although the second row's byte is now gone.
  cut.RawData.pop_back();
  const Bytes before = cut.RawData;
  EXPECT_FALSE(cut.PutGlyph('A', std::vector<uint8_t>(10, 1)));
  EXPECT_EQ(cut.RawData, before) << "nothing written when the glyph does not fit";
  cut.GraphType = TxGAFont::UNKNOWN;
  EXPECT_TRUE(cut.GlyphColours().empty());
}

}  // namespace
}  // namespace zentrova
