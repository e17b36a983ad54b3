// The proportional bitmap fonts of the chunked archives: height, 256 glyph offsets and widths, then
// the glyph data in one of four pixel formats that nothing in the chunk names, so the glyph sizes
// vote for one.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "image/pixmap.hpp"
#include "streams/stream_open.hpp"

namespace zentrova {

class TxGAFont {
 public:
  static constexpr int GLYPHS = 256;
  enum : uint8_t { UNKNOWN = 0, CGA = 1, EGA = 2, VGA = 3, EGA_TWO_PLANES = 6 };

  virtual ~TxGAFont() = default;

  // Reads the whole chunk from the source's position; a chunk too short for its header leaves the
  // missing values 0 (absent glyphs).
  virtual int LoadHeader(const TStreamSource& source);
  virtual uint8_t DetectGraphType();
  // Width x Height pixmaps, transparent where the glyph has no pixel; glyph bytes past the chunk
  // read as 0. Null when the font claims a cell far larger than its data could fill.
  virtual PixmapPtr GetGlyphEGA(int i);
  virtual PixmapPtr GetGlyphEGA_M(int i);
  virtual PixmapPtr GetGlyphCGA(int i);
  virtual PixmapPtr GetGlyphVGA(int i);
  virtual PixmapPtr GetGlyph(int i);
  // 16 x 16 glyph grids.
  virtual PixmapPtr GetFontCGA();
  virtual PixmapPtr GetFontEGA();
  virtual PixmapPtr GetFontVGA();
  virtual PixmapPtr GetFont();

  // The colours GetGlyph draws the pixels of the font's format with, by the pixel's value (for
  // VGA, whether its byte is 0); none while the format is unknown.
  std::vector<uint32_t> GlyphColours() const;
  // The mirror of GetGlyph: glyph i's pixels as values into GlyphColours, its width x Height of them
  // row by row, written into RawData (a pixel of a VGA glyph still not 0 keeps its byte, one newly
  // set becomes 255). False, RawData as it was, when the format is unknown, the values are not the
  // glyph's size or its bytes would lie outside RawData.
  bool PutGlyph(int i, const std::vector<uint8_t>& values);

  uint16_t Height = 0;
  uint16_t Width = 0;
  std::array<uint8_t, GLYPHS> Widths{};
  std::array<uint16_t, GLYPHS> Offsets{};
  std::vector<uint8_t> RawData;
  std::vector<uint8_t> Mapping;
  uint8_t GraphType = UNKNOWN;

 private:
  enum class Pixels { EGA, EGA_TWO_PLANES, CGA, VGA };
  // Where the bits of pixel (x, y) of a glyph w pixels wide starting at byte `at` lie: a byte of
  // each plane (two-plane EGA has two) and the shift of the pixel's bits in it.
  struct TGlyphBits {
    int64_t byte[2];
    int planes;
    int shift;
    uint8_t mask;
  };
  TGlyphBits BitsOf(Pixels format, int64_t at, int64_t w, int64_t x, int64_t y) const;
  static Pixels FormatOf(uint8_t graphType);
  static std::vector<uint32_t> ColoursOf(Pixels format);
  uint8_t ValueAt(Pixels format, int64_t at, int64_t w, int64_t x, int64_t y) const;
  bool CellIsBelievable() const;
  PixmapPtr Glyph(int i, Pixels format);
  PixmapPtr Grid(const std::function<PixmapPtr(int)>& glyph);
  uint8_t Byte(int64_t at) const {
    return at >= 0 && at < static_cast<int64_t>(RawData.size()) ? RawData[static_cast<size_t>(at)] : 0;
  }
};

}  // namespace zentrova
