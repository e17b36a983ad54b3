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

  uint16_t Height = 0;
  uint16_t Width = 0;
  std::array<uint8_t, GLYPHS> Widths{};
  std::array<uint16_t, GLYPHS> Offsets{};
  std::vector<uint8_t> RawData;
  std::vector<uint8_t> Mapping;
  uint8_t GraphType = UNKNOWN;

 private:
  enum class Pixels { EGA, EGA_TWO_PLANES, CGA, VGA };
  bool CellIsBelievable() const;
  PixmapPtr Glyph(int i, Pixels format);
  PixmapPtr Grid(const std::function<PixmapPtr(int)>& glyph);
  uint8_t Byte(int64_t at) const {
    return at >= 0 && at < static_cast<int64_t>(RawData.size()) ? RawData[static_cast<size_t>(at)] : 0;
  }
};

}  // namespace zentrova
