#include "image/bmp.hpp"

#include <algorithm>
#include <limits>

#include "base/log.hpp"
#include "base/user_channel.hpp"
#include "streams/endian_stream.hpp"
#include "streams/stream_util.hpp"

namespace zentrova {

namespace {

constexpr uint32_t COMPRESSION_NONE = 0;
constexpr uint32_t COMPRESSION_RLE8 = 1;
constexpr uint32_t COMPRESSION_RLE4 = 2;
constexpr uint32_t COMPRESSION_BITFIELDS = 3;

constexpr uint32_t INFO_HEADER_SIZE = 40;
constexpr uint32_t CORE_HEADER_SIZE = 12;

// RLE data can end rows or the whole image early, so its size bounds the picture only loosely: the
// pixels it writes are at most 255 per two-byte code. Pictures up to RLE_FREE_PIXELS are accepted
// whatever their data holds, larger ones only if the data could fill them.
constexpr int64_t RLE_FREE_PIXELS = int64_t{1} << 22;
constexpr int64_t RLE_PIXELS_PER_BYTE = 128;

int64_t RowBytes(int64_t width, int depth) {
  return (width * depth + 7) / 8;
}
int64_t PaddedRowBytes(int64_t rowBytes) {
  return (rowBytes + 3) / 4 * 4;
}

// The last row's padding may be missing from the file. Sizes beyond 64 bits (32-bit pixels, both
// sizes near 2^31) come out as the largest value, which no file holds.
int64_t PlainDataSize(int64_t width, int64_t rows, int depth) {
  if (rows <= 0) return 0;
  int64_t rowBytes = RowBytes(width, depth);
  int64_t padded = PaddedRowBytes(rowBytes);
  if (padded > 0 && rows - 1 > (std::numeric_limits<int64_t>::max() - rowBytes) / padded) {
    return std::numeric_limits<int64_t>::max();
  }
  return (rows - 1) * padded + rowBytes;
}

struct Layout {
  int64_t width = 0, rows = 0;
  int depth = 0;
  bool bottomUp = true;
  uint32_t compression = COMPRESSION_NONE;
};

// Both readers refuse a picture without width or without height: it stores nothing, and its other
// side would pass every size check whatever it claims (up to 2^31 rows).
bool RefusedAsEmpty(const Layout& layout) {
  if (layout.width > 0 && layout.rows > 0) return false;
  LogLine("ERROR: BMP picture has a width or height of 0");
  return true;
}

std::vector<uint8_t> RowBuffer(const Layout& layout) {
  return std::vector<uint8_t>(static_cast<size_t>(RowBytes(layout.width, layout.depth)));
}

void ReadPaddedRow(TStream& in, std::vector<uint8_t>& row) {
  in.ReadBytes(row.data(), static_cast<int64_t>(row.size()));
  in.SkipBytes(PaddedRowBytes(static_cast<int64_t>(row.size())) - static_cast<int64_t>(row.size()));
}

bool StartsWithBM(const uint8_t (&signature)[2]) {
  return signature[0] == 'B' && signature[1] == 'M';
}

uint32_t ReadU32(TStream& in) {
  return static_cast<uint32_t>(in.ReadInt());
}

// Palette entries are blue, green, red (and a reserved byte when entrySize is 4); all become opaque.
ColorTable ReadColorTable(TStream& in, int64_t count, int entrySize) {
  if (count * entrySize > RemainingBytes(in)) throw StreamReadError();
  std::vector<uint8_t> bytes(static_cast<size_t>(count * entrySize));
  in.ReadBytes(bytes.data(), static_cast<int64_t>(bytes.size()));
  auto table = std::make_shared<std::vector<uint32_t>>(static_cast<size_t>(count));
  for (int64_t i = 0; i < count; ++i) {
    const uint8_t* e = &bytes[static_cast<size_t>(i * entrySize)];
    (*table)[static_cast<size_t>(i)] = 0xFF000000u | uint32_t{e[2]} << 16 | uint32_t{e[1]} << 8 | e[0];
  }
  return table;
}

size_t RowStart(const Layout& layout, int64_t storedRow) {
  int64_t y = layout.bottomUp ? layout.rows - 1 - storedRow : storedRow;
  return static_cast<size_t>(y * layout.width);
}

void DecodePlainRows(TStream& in, const Layout& layout, TBitmap& bm) {
  std::vector<uint8_t> row = RowBuffer(layout);
  for (int64_t i = 0; i < layout.rows; ++i) {
    ReadPaddedRow(in, row);
    size_t start = RowStart(layout, i);
    for (int64_t x = 0; x < layout.width; ++x)
      bm.fPixels[start + x] = PackedPixel(row.data(), x, layout.depth);
  }
}

// False on a position jump, which this reader cannot follow. Runs go on past the end of a row into
// the next one in memory and are cut at the end of the pixels.
bool DecodeRLE(TStream& in, const Layout& layout, int64_t dataStart, TBitmap& bm) {
  const bool rle4 = layout.compression == COMPRESSION_RLE4;
  int64_t row = 0;
  size_t pos = RowStart(layout, 0);
  auto put = [&](uint8_t value) {
    if (pos < bm.fPixels.size()) bm.fPixels[pos] = value;
    ++pos;
  };
  while (row < layout.rows) {
    uint8_t count = in.ReadByte();
    if (count > 0) {
      uint8_t value = in.ReadByte();
      for (int k = 0; k < count; ++k) put(rle4 ? ((k % 2 == 0) ? value >> 4 : value & 15) : value);
      continue;
    }
    uint8_t escape = in.ReadByte();
    if (escape == 0) {  // end of row
      if (++row < layout.rows) pos = RowStart(layout, row);
    } else if (escape == 1) {  // end of image
      break;
    } else if (escape == 2) {
      UserChannel().Message(BMP_RLE_DELTA_ERROR, true);
      return false;
    } else {  // absolute run, padded to a 16-bit boundary of the data
      uint8_t packed = 0;
      for (int k = 0; k < escape; ++k) {
        if (!rle4) {
          put(in.ReadByte());
        } else {
          if (k % 2 == 0) packed = in.ReadByte();
          put(k % 2 == 0 ? packed >> 4 : packed & 15);
        }
      }
      if ((in.Pos() - dataStart) % 2 != 0) in.SkipBytes(1);
    }
  }
  return true;
}

// Refuses sizes the data cannot hold before the pixels are allocated.
bool PixelsFit(TStream& in, const Layout& layout) {
  if (layout.compression == COMPRESSION_NONE) {
    if (PlainDataSize(layout.width, layout.rows, layout.depth) > RemainingBytes(in)) throw StreamReadError();
    return true;
  }
  return layout.width * layout.rows <= std::max(RLE_FREE_PIXELS, RLE_PIXELS_PER_BYTE * RemainingBytes(in));
}

}  // namespace

BitmapPtr LoadBMP(const TStreamSource& source) {
  StreamPtr opened = OpenStream(source, OpenMode::Read);
  if (!opened) return nullptr;
  StreamPtr stream = LittleEndianStream(opened);
  TScopedClose closer(stream);
  TStream& in = *stream;
  const int64_t start = in.Pos();

  uint8_t signature[2];
  in.ReadBytes(signature, 2);
  if (!StartsWithBM(signature)) throw NotABitmapError();
  in.Seek(start + 10);
  const uint32_t dataOffset = ReadU32(in);
  const uint32_t headerSize = ReadU32(in);

  Layout layout;
  ColorTable table;
  if (headerSize == INFO_HEADER_SIZE) {
    int32_t width = in.ReadInt();
    int32_t height = in.ReadInt();
    if (in.ReadShort() != 1) return nullptr;  // planes
    layout.depth = static_cast<int>(in.ReadShort());
    if (layout.depth != 1 && layout.depth != 4 && layout.depth != 8) return nullptr;
    layout.compression = ReadU32(in);
    if (layout.compression == COMPRESSION_BITFIELDS) return nullptr;
    for (int i = 0; i < 3; ++i) ReadU32(in);  // image size, resolutions
    uint32_t colorsUsed = ReadU32(in);
    ReadU32(in);  // important colours
    // Compressions this reader does not decode would otherwise give a blank picture.
    bool decodable = layout.compression == COMPRESSION_NONE ||
                     (layout.compression == COMPRESSION_RLE4 && layout.depth == 4) ||
                     (layout.compression == COMPRESSION_RLE8 && layout.depth == 8);
    if (!decodable || width < 0 || height == INT32_MIN) return nullptr;
    layout.width = width;
    layout.rows = height < 0 ? -int64_t{height} : height;
    layout.bottomUp = height > 0;
    table = ReadColorTable(in, colorsUsed != 0 ? colorsUsed : int64_t{1} << layout.depth, 4);
  } else if (headerSize == CORE_HEADER_SIZE) {
    layout.width = in.ReadShort();
    layout.rows = in.ReadShort();
    if (in.ReadShort() != 1) return nullptr;  // planes
    layout.depth = static_cast<int>(in.ReadShort());
    if (layout.depth != 1 && layout.depth != 4 && layout.depth != 8) return nullptr;
    table = ReadColorTable(in, int64_t{1} << layout.depth, 3);
  } else {
    UserChannel().Message(BMP_HEADER_SIZE_ERROR, false);
    return nullptr;
  }

  if (RefusedAsEmpty(layout)) return nullptr;
  const int64_t dataStart = start + dataOffset;
  in.Seek(dataStart);
  if (!PixelsFit(in, layout)) return nullptr;
  BitmapPtr bm =
      CreateBitmap(static_cast<int32_t>(layout.width), static_cast<int32_t>(layout.rows), table, 0);
  if (layout.compression == COMPRESSION_NONE) {
    DecodePlainRows(in, layout, *bm);
  } else if (!DecodeRLE(in, layout, dataStart, *bm)) {
    return nullptr;
  }
  return bm;
}

PixmapPtr TPixmapLoaderBMP2::LoadPixmap(const StreamPtr& source) {
  StreamPtr stream = LittleEndianStream(source);
  if (!stream) return nullptr;
  TStream& in = *stream;
  uint8_t signature[2];
  if (in.Read(signature, 2) != 2 || !StartsWithBM(signature)) return nullptr;
  in.SkipBytes(8);  // file size, reserved
  ReadU32(in);      // pixel-data offset: the palette and pixels are taken to follow the header
  uint32_t headerSize = ReadU32(in);
  int32_t width = in.ReadInt();
  int32_t height = in.ReadInt();
  in.ReadShort();  // planes
  int depth = static_cast<int>(in.ReadShort());
  uint32_t compression = ReadU32(in);
  in.SkipBytes(12);  // image size, resolutions
  uint32_t colorsUsed = ReadU32(in);
  ReadU32(in);  // important colours
  // Only the plain 40-byte layout is read; compressed palettized files reach the bitmap loaders.
  if (headerSize != INFO_HEADER_SIZE || compression != COMPRESSION_NONE || width < 0 || height == INT32_MIN) {
    return nullptr;
  }
  if (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32) return nullptr;

  Layout layout;
  layout.width = width;
  layout.rows = height < 0 ? -int64_t{height} : height;
  layout.bottomUp = height > 0;
  layout.depth = depth;
  if (RefusedAsEmpty(layout)) return nullptr;

  // Depth 1 always has two entries; 4 and 8 keep up to 16 and 256 of the entries stored.
  int64_t stored = 0, kept = 0;
  if (depth <= 8) {
    stored = depth == 1 ? 2 : (colorsUsed != 0 ? colorsUsed : int64_t{1} << depth);
    kept = std::min<int64_t>(stored, int64_t{1} << depth);
  }
  if (PlainDataSize(layout.width, layout.rows, depth) > RemainingBytes(in) - stored * 4) return nullptr;
  std::vector<uint32_t> palette(256, 0);
  for (int64_t i = 0; i < kept; ++i) palette[static_cast<size_t>(i)] = ReadU32(in);
  in.SkipBytes((stored - kept) * 4);

  auto pixmap = std::make_shared<TPixmap>(width, static_cast<int32_t>(layout.rows),
                                          depth == 32 ? PixmapFormat::RGBA32 : PixmapFormat::RGB24);
  std::vector<uint8_t> row = RowBuffer(layout);
  for (int64_t i = 0; i < layout.rows; ++i) {
    ReadPaddedRow(in, row);
    int32_t y = static_cast<int32_t>(layout.bottomUp ? layout.rows - 1 - i : i);
    for (int32_t x = 0; x < width; ++x) {
      const uint8_t* p = row.data();
      uint32_t colour = 0;
      switch (depth) {
        case 16: {
          uint32_t v = p[2 * x] | uint32_t{p[2 * x + 1]} << 8;
          auto expand = [](uint32_t five) { return (five << 3) | (five >> 2); };
          colour = (v & 0x8000 ? 0xFF000000u : 0) | expand((v >> 10) & 31) << 16 |
                   expand((v >> 5) & 31) << 8 | expand(v & 31);
          break;
        }
        case 24:
          colour = 0xFF000000u | uint32_t{p[3 * x + 2]} << 16 | uint32_t{p[3 * x + 1]} << 8 | p[3 * x];
          break;
        case 32:
          colour = uint32_t{p[4 * x + 3]} << 24 | uint32_t{p[4 * x + 2]} << 16 | uint32_t{p[4 * x + 1]} << 8 |
                   p[4 * x];
          break;
        default:
          colour = palette[PackedPixel(p, x, depth)];
          break;
      }
      pixmap->SetPixel(x, y, colour);
    }
  }
  return pixmap;
}

}  // namespace zentrova
