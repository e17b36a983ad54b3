/*
 * Loads a proportional font chunk, works out its pixel format and turns glyphs into RGBA pixmaps,
 * singly or as a 16 x 16 sheet. LoadHeader fills the tables and then has DetectGraphType vote on
 * the format, so it has to run before GetGlyph, GlyphColours or PutGlyph can do anything useful.
 * Drawing and writing both go through BitsOf, which alone knows where a pixel's bits lie in each
 * format; a change there moves both together. Glyph offsets count from the start of the chunk,
 * header included, and index RawData directly.
 */
#include "graphics/xga_font.hpp"

#include <algorithm>
#include <iterator>

#include "base/log.hpp"
#include "streams/stream_util.hpp"

namespace zentrova {

namespace {

// The top byte is alpha. The colour bits equal those of CGA entry 2, so only the alpha of 0 tells
// an untouched pixel from a drawn one.
constexpr uint32_t TRANSPARENT = 0x00FF55FFu;
constexpr uint32_t BLACK = 0xFF000000u;
constexpr uint32_t WHITE = 0xFFFFFFFFu;
// Indexed by the pixel's value, with bit 0 from the first plane and bit 1 from the second. Value 0
// is an opaque colour too, not a hole.
constexpr uint32_t TWO_PLANE_COLOURS[4] = {0xFF00AAAAu, BLACK, 0xFF55FFFFu, WHITE};
constexpr uint32_t CGA_COLOURS[4] = {BLACK, 0xFF55FFFFu, 0xFFFF55FFu, WHITE};
constexpr int GRID = 16;
// A cell beyond this many pixels (or a quarter of the chunk's bytes) is no font anybody drew.
constexpr int64_t LARGEST_CELL = 16384;

// Rounds up to whole bytes: 10 pixels at 8 per byte take 2 bytes, at 4 per byte 3.
int64_t RowBytes(int64_t width, int64_t pixelsPerByte) {
  return (width + pixelsPerByte - 1) / pixelsPerByte;
}

}  // namespace

// The chunk is laid out as the height in bytes 0 and 1, 256 offsets from byte 2, 256 one-byte
// widths from byte 514, and glyph data after that. Byte gives 0 past the end, so a short chunk
// needs no checks here.
int TxGAFont::LoadHeader(const TStreamSource& source) {
  StreamPtr in = OpenSeekableStream(source);
  if (!in) return 0;
  TScopedClose close(in);
  const int64_t start = in->Pos();
  std::vector<uint8_t> bytes(static_cast<size_t>(RemainingBytes(*in)));
  bytes.resize(
      static_cast<size_t>(std::max<int64_t>(in->Read(bytes.data(), static_cast<int64_t>(bytes.size())), 0)));
  in->Seek(start);
  // An empty read leaves the former RawData in place, and the tables below are then read from
  // that.
  if (!bytes.empty()) RawData = std::move(bytes);
  // Words are stored low byte first.
  auto word = [this](int64_t at) { return static_cast<uint16_t>(Byte(at) | Byte(at + 1) << 8); };
  Height = word(0);
  for (int i = 0; i < GLYPHS; ++i) Offsets[static_cast<size_t>(i)] = word(2 + 2 * i);
  for (int i = 0; i < GLYPHS; ++i) Widths[static_cast<size_t>(i)] = Byte(2 + 2 * GLYPHS + i);
  // The cell is as wide as the widest glyph, so each glyph fits into it. It must be known before
  // anything is drawn.
  Width = *std::max_element(Widths.begin(), Widths.end());
  DetectGraphType();
  return 0;
}

// Each glyph with a width votes for the format whose byte count matches the distance to the next
// offset. With 10 rows, a glyph 9 pixels wide takes 30 bytes as CGA, 20 as EGA, 90 as VGA and 40
// in two planes.
uint8_t TxGAFont::DetectGraphType() {
  int64_t cga = 0, ega = 0, vga = 0, twoPlanes = 0;
  const int64_t h = Height;
  for (int i = 0; i < GLYPHS; ++i) {
    const int64_t w = Widths[static_cast<size_t>(i)];
    if (w == 0) continue;
    // The last glyph has no following offset, so its data runs to the end of the chunk.
    const int64_t next =
        i + 1 < GLYPHS ? Offsets[static_cast<size_t>(i + 1)] : static_cast<int64_t>(RawData.size());
    const int64_t size = next - Offsets[static_cast<size_t>(i)];
    if (size == RowBytes(w, 4) * h) {
      ++cga;
    } else if (size == RowBytes(w, 8) * h) {
      ++ega;
    } else if (size == w * h) {
      ++vga;
    }
    // Counted apart from the chain above, because widths 5 to 8 need 2 bytes a row both as CGA and
    // in two planes. Such glyphs vote for both, and the other widths decide.
    if (size == RowBytes(w, 8) * h * 2) ++twoPlanes;
  }
  // A format must win strictly. On a tie GraphType keeps the value it had, UNKNOWN in a new font.
  auto beats = [](int64_t a, std::initializer_list<int64_t> others) {
    return std::all_of(others.begin(), others.end(), [a](int64_t o) { return a > o; });
  };
  if (beats(vga, {ega, cga, twoPlanes})) {
    GraphType = VGA;
  } else if (beats(ega, {vga, cga, twoPlanes})) {
    GraphType = EGA;
  } else if (beats(cga, {vga, ega, twoPlanes})) {
    GraphType = CGA;
  } else if (beats(twoPlanes, {vga, ega, cga})) {
    GraphType = EGA_TWO_PLANES;
  }
  return GraphType;
}

// Checked before a pixmap is allocated, since damaged sizes could ask for a huge one. A cell of
// 128 x 128 just passes in a small chunk; a chunk of 100000 bytes allows 25000 pixels.
bool TxGAFont::CellIsBelievable() const {
  const int64_t cell = int64_t{Width} * Height;
  if (cell <= std::max<int64_t>(LARGEST_CELL, static_cast<int64_t>(RawData.size()) / 4)) return true;
  LogLine("WARNING: A font claims glyphs of " + std::to_string(Width) + " x " + std::to_string(Height) +
          " pixels in " + std::to_string(RawData.size()) + " bytes; it is not drawn.");
  return false;
}

TxGAFont::Pixels TxGAFont::FormatOf(uint8_t graphType) {
  switch (graphType) {
    case CGA:
      return Pixels::CGA;
    case VGA:
      return Pixels::VGA;
    case EGA_TWO_PLANES:
      return Pixels::EGA_TWO_PLANES;
    default:
      return Pixels::EGA;
  }
}

// Computes positions without touching RawData, so the result may lie outside it; Byte and
// PutGlyph's check deal with that. The leftmost pixel sits in the highest bits: for EGA with w =
// 10, pixel (9, 2) is in byte at + 5 with shift 6.
TxGAFont::TGlyphBits TxGAFont::BitsOf(Pixels format, int64_t at, int64_t w, int64_t x, int64_t y) const {
  const int64_t ega = at + y * RowBytes(w, 8) + x / 8;
  switch (format) {
    case Pixels::EGA_TWO_PLANES:  // the second plane after the whole first
      return {{ega, ega + RowBytes(w, 8) * Height}, 2, static_cast<int>(7 - x % 8), 1};
    case Pixels::CGA:
      return {{at + y * RowBytes(w, 4) + x / 4, 0}, 1, static_cast<int>(6 - 2 * (x % 4)), 3};
    case Pixels::VGA:
      return {{at + y * w + x, 0}, 1, 0, 0xFF};
    case Pixels::EGA:
      break;
  }
  return {{ega, 0}, 1, static_cast<int>(7 - x % 8), 1};
}

std::vector<uint32_t> TxGAFont::ColoursOf(Pixels format) {
  switch (format) {
    case Pixels::EGA_TWO_PLANES:
      return {std::begin(TWO_PLANE_COLOURS), std::end(TWO_PLANE_COLOURS)};
    case Pixels::CGA:
      return {std::begin(CGA_COLOURS), std::end(CGA_COLOURS)};
    default:
      return {BLACK, WHITE};
  }
}

// A pixel's value: its bits, for VGA whether its byte is not 0.
uint8_t TxGAFont::ValueAt(Pixels format, int64_t at, int64_t w, int64_t x, int64_t y) const {
  const TGlyphBits bits = BitsOf(format, at, w, x, y);
  int value = 0;
  // Plane p supplies bit p of the value. One-plane formats run this once and keep their masked
  // bits as they are.
  for (int p = 0; p < bits.planes; ++p) value |= ((Byte(bits.byte[p]) >> bits.shift) & bits.mask) << p;
  return static_cast<uint8_t>(format == Pixels::VGA ? value != 0 : value);
}

// Draws the glyph at the left of a full cell; columns beyond its own width stay transparent.
PixmapPtr TxGAFont::Glyph(int i, Pixels format) {
  if (!CellIsBelievable()) return nullptr;
  auto glyph = std::make_shared<TPixmap>(Width, Height, PixmapFormat::RGBA32);
  glyph->Clear(TRANSPARENT);
  // An index past the end of Mapping is used unchanged. An index out of range afterwards gives a
  // blank cell, not null.
  if (!Mapping.empty() && i >= 0 && static_cast<size_t>(i) < Mapping.size())
    i = Mapping[static_cast<size_t>(i)];
  if (i < 0 || i >= GLYPHS) return glyph;
  const int64_t w = Widths[static_cast<size_t>(i)];
  const int64_t at = Offsets[static_cast<size_t>(i)];
  const std::vector<uint32_t> colours = ColoursOf(format);
  for (int64_t y = 0; y < Height; ++y) {
    for (int64_t x = 0; x < w; ++x) {
      glyph->SetPixel(static_cast<int32_t>(x), static_cast<int32_t>(y),
                      colours[ValueAt(format, at, w, x, y)]);
    }
  }
  return glyph;
}

std::vector<uint32_t> TxGAFont::GlyphColours() const {
  return GraphType == UNKNOWN ? std::vector<uint32_t>() : ColoursOf(FormatOf(GraphType));
}

bool TxGAFont::PutGlyph(int i, const std::vector<uint8_t>& values) {
  if (GraphType == UNKNOWN || i < 0 || i >= GLYPHS) return false;
  const Pixels format = FormatOf(GraphType);
  const int64_t w = Widths[static_cast<size_t>(i)];
  const int64_t at = Offsets[static_cast<size_t>(i)];
  if (static_cast<int64_t>(values.size()) != w * Height) return false;
  // All target bytes are checked before the first write, which is what keeps RawData unchanged
  // when the answer is false.
  auto inside = [&](const TGlyphBits& bits) {
    for (int p = 0; p < bits.planes; ++p) {
      if (bits.byte[p] < 0 || bits.byte[p] >= static_cast<int64_t>(RawData.size())) return false;
    }
    return true;
  };
  for (int64_t y = 0; y < Height; ++y) {
    for (int64_t x = 0; x < w; ++x) {
      if (!inside(BitsOf(format, at, w, x, y))) return false;
    }
  }
  for (int64_t y = 0; y < Height; ++y) {
    for (int64_t x = 0; x < w; ++x) {
      const uint8_t value = values[static_cast<size_t>(y * w + x)];
      // A VGA glyph shows only whether a byte is 0: a byte that was not keeps its value.
      if (format == Pixels::VGA && (value != 0) == (ValueAt(format, at, w, x, y) != 0)) continue;
      const TGlyphBits bits = BitsOf(format, at, w, x, y);
      for (int p = 0; p < bits.planes; ++p) {
        uint8_t& byte = RawData[static_cast<size_t>(bits.byte[p])];
        const int planeValue = format == Pixels::VGA ? (value != 0 ? 0xFF : 0) : (value >> p) & bits.mask;
        // Clears just this pixel's bits and puts the new ones in, leaving its neighbours in the
        // byte alone. For CGA at x = 5 the shift is 4, so value 2 clears 0x30 and sets 0x20.
        byte = static_cast<uint8_t>((byte & ~(bits.mask << bits.shift)) | planeValue << bits.shift);
      }
    }
  }
  return true;
}

PixmapPtr TxGAFont::GetGlyphEGA(int i) {
  return Glyph(i, Pixels::EGA);
}
PixmapPtr TxGAFont::GetGlyphEGA_M(int i) {
  return Glyph(i, Pixels::EGA_TWO_PLANES);
}
PixmapPtr TxGAFont::GetGlyphCGA(int i) {
  return Glyph(i, Pixels::CGA);
}
PixmapPtr TxGAFont::GetGlyphVGA(int i) {
  return Glyph(i, Pixels::VGA);
}

PixmapPtr TxGAFont::GetGlyph(int i) {
  switch (GraphType) {
    case CGA:
      return GetGlyphCGA(i);
    case EGA:
      return GetGlyphEGA(i);
    case VGA:
      return GetGlyphVGA(i);
    case EGA_TWO_PLANES:
      return GetGlyphEGA_M(i);
    default:
      return nullptr;
  }
}

// Glyph 65 lands in row 4, column 1. Testing the cell size first also keeps a bad font from
// logging its warning once per glyph.
PixmapPtr TxGAFont::Grid(const std::function<PixmapPtr(int)>& glyph) {
  if (!CellIsBelievable()) return nullptr;
  auto grid = std::make_shared<TPixmap>(GRID * Width, GRID * Height, PixmapFormat::RGBA32);
  grid->Clear(TRANSPARENT);
  for (int row = 0; row < GRID; ++row) {
    for (int column = 0; column < GRID; ++column) {
      PixmapPtr cell = glyph(GRID * row + column);
      // GetGlyph gives null while the format is unknown; the cell then stays transparent.
      if (!cell) continue;
      for (int32_t y = 0; y < cell->Height(); ++y) {
        for (int32_t x = 0; x < cell->Width(); ++x) {
          grid->SetPixel(column * Width + x, row * Height + y, cell->GetPixel(x, y));
        }
      }
    }
  }
  return grid;
}

PixmapPtr TxGAFont::GetFontCGA() {
  return Grid([this](int i) { return GetGlyphCGA(i); });
}
PixmapPtr TxGAFont::GetFontEGA() {
  return Grid([this](int i) { return GetGlyphEGA(i); });
}
PixmapPtr TxGAFont::GetFontVGA() {
  return Grid([this](int i) { return GetGlyphVGA(i); });
}
PixmapPtr TxGAFont::GetFont() {
  return Grid([this](int i) { return GetGlyph(i); });
}

}  // namespace zentrova
