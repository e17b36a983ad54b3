#include "image/png.hpp"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <optional>
#include <span>

#include "base/default_init_allocator.hpp"
#include "base/log.hpp"
#include "streams/endian_stream.hpp"
#include "streams/safe_file.hpp"
#include "streams/stream_util.hpp"

namespace zentrova {

namespace {

constexpr std::array<uint8_t, 8> PNG_SIGNATURE{137, 80, 78, 71, 13, 10, 26, 10};

constexpr uint32_t ChunkType(const char (&name)[5]) {
  return uint32_t{uint8_t(name[0])} << 24 | uint32_t{uint8_t(name[1])} << 16 |
         uint32_t{uint8_t(name[2])} << 8 | uint32_t{uint8_t(name[3])};
}

constexpr uint32_t IHDR = ChunkType("IHDR");
constexpr uint32_t PLTE = ChunkType("PLTE");
constexpr uint32_t TRNS = ChunkType("tRNS");
constexpr uint32_t IDAT = ChunkType("IDAT");
constexpr uint32_t IEND = ChunkType("IEND");

constexpr uint8_t COLOR_GREY = 0;
constexpr uint8_t COLOR_RGB = 2;
constexpr uint8_t COLOR_INDEXED = 3;

// Deflate cannot expand data by more than about 1032:1, so a header whose image data would need more
// than that from the rest of the file is refused before anything is allocated.
constexpr int64_t MAX_INFLATE_RATIO = 1032;
constexpr int64_t INFLATE_SLACK = 4096;
// Chunk lengths are limited to 2^31 - 1 by the format.
constexpr size_t MAX_CHUNK_LENGTH = 0x7FFFFFFF;

struct Pass {
  int64_t x0, y0, dx, dy;
};
constexpr Pass WHOLE_IMAGE[] = {{0, 0, 1, 1}};
constexpr Pass ADAM7[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                          {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

std::span<const Pass> PassesOf(uint8_t interlace) {
  if (interlace == 1) return ADAM7;
  return WHOLE_IMAGE;
}

struct PassSize {
  int64_t width = 0, height = 0, rowBytes = 0;
};

// A pass that has no pixels has no rows in the data either.
PassSize SizeOf(const Pass& pass, int64_t width, int64_t height, int pixelBits) {
  PassSize size;
  if (width <= pass.x0 || height <= pass.y0) return size;
  size.width = (width - pass.x0 + pass.dx - 1) / pass.dx;
  size.height = (height - pass.y0 + pass.dy - 1) / pass.dy;
  size.rowBytes = (size.width * pixelBits + 7) / 8;
  return size;
}

// Filter bytes included.
int64_t ImageDataSize(int64_t width, int64_t height, int pixelBits, uint8_t interlace) {
  int64_t total = 0;
  for (const Pass& pass : PassesOf(interlace)) {
    PassSize size = SizeOf(pass, width, height, pixelBits);
    total += size.height * (1 + size.rowBytes);
  }
  return total;
}

uint8_t Paeth(int left, int up, int corner) {
  int p = left + up - corner;
  int pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - corner);
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(left);
  if (pb <= pc) return static_cast<uint8_t>(up);
  return static_cast<uint8_t>(corner);
}

// The filters predict from the byte one pixel back (one byte back for pixels smaller than a byte);
// unknown filter types predict 0.
void Unfilter(uint8_t filter, std::span<uint8_t> row, std::span<const uint8_t> prev, size_t distance) {
  for (size_t i = 0; i < row.size(); ++i) {
    int left = i >= distance ? row[i - distance] : 0;
    int up = prev[i];
    int corner = i >= distance ? prev[i - distance] : 0;
    int predictor = 0;
    switch (filter) {
      case 1:
        predictor = left;
        break;
      case 2:
        predictor = up;
        break;
      case 3:
        predictor = (left + up) / 2;
        break;
      case 4:
        predictor = Paeth(left, up, corner);
        break;
      default:
        break;
    }
    row[i] = static_cast<uint8_t>(row[i] + predictor);
  }
}

// Unfilters data (exactly ImageDataSize bytes) and hands each pixel to pixel(x, y, row, i): its
// place in the image, and the row of its pass holding it as pixel i.
template <typename PixelSink>
void DecodeRows(std::vector<uint8_t>& data, int64_t width, int64_t height, int pixelBits, uint8_t interlace,
                PixelSink pixel) {
  const size_t distance = static_cast<size_t>(std::max(1, pixelBits / 8));
  size_t pos = 0;
  std::vector<uint8_t> zeros;
  for (const Pass& pass : PassesOf(interlace)) {
    PassSize size = SizeOf(pass, width, height, pixelBits);
    if (size.height == 0) continue;
    zeros.assign(static_cast<size_t>(size.rowBytes), 0);
    std::span<const uint8_t> prev = zeros;
    for (int64_t r = 0; r < size.height; ++r) {
      uint8_t filter = data[pos];
      std::span<uint8_t> row(data.data() + pos + 1, static_cast<size_t>(size.rowBytes));
      Unfilter(filter, row, prev, distance);
      pos += 1 + static_cast<size_t>(size.rowBytes);
      int64_t y = pass.y0 + r * pass.dy;
      for (int64_t i = 0; i < size.width; ++i) pixel(pass.x0 + i * pass.dx, y, row.data(), i);
      prev = row;
    }
  }
}

void DecodeImage(std::vector<uint8_t>& data, TBitmap& bm, int depth, uint8_t interlace) {
  if (interlace == 1) std::fill(bm.fPixels.begin(), bm.fPixels.end(), 255);
  DecodeRows(data, bm.fWidth, bm.fHeight, depth, interlace,
             [&](int64_t x, int64_t y, const uint8_t* row, int64_t i) {
               bm.fPixels[static_cast<size_t>(y * bm.fWidth + x)] = PackedPixel(row, i, depth);
             });
}

uint32_t ReadU32(TStream& in) {
  return static_cast<uint32_t>(in.ReadInt());
}

// A length beyond the end of the stream fails before anything is allocated for it.
void AppendChunkData(TStream& in, uint32_t length, std::vector<uint8_t>& data) {
  if (int64_t{length} > RemainingBytes(in)) throw StreamReadError();
  size_t start = data.size();
  data.resize(start + length);
  in.ReadBytes(data.data() + start, length);
}

// Joins the run of consecutive IDAT chunks whose first header was just read and leaves the stream at
// the CRC of the last one.
std::vector<uint8_t> ReadImageData(TStream& in, uint32_t firstLength) {
  std::vector<uint8_t> data;
  AppendChunkData(in, firstLength, data);
  while (true) {
    int64_t crcPos = in.Pos();
    in.SkipBytes(4);
    if (in.Eof()) {
      in.Seek(crcPos);
      break;
    }
    uint32_t length = ReadU32(in);
    if (ReadU32(in) != IDAT) {
      in.Seek(crcPos);
      break;
    }
    AppendChunkData(in, length, data);
  }
  return data;
}

struct Header {
  int32_t width = 0, height = 0;
  uint8_t depth = 0, colorType = 0, compression = 0, filter = 0, interlace = 0;
};

// The bitmap a header stands for, or null when it is not one this reader decodes or the rest of the
// file could not hold its image data.
BitmapPtr BitmapFor(const Header& h, int64_t remaining) {
  if (h.colorType != COLOR_GREY && h.colorType != COLOR_INDEXED) return nullptr;
  if (h.depth != 1 && h.depth != 2 && h.depth != 4 && h.depth != 8) return nullptr;
  if (h.width < 0 || h.height < 0) return nullptr;
  if (ImageDataSize(h.width, h.height, h.depth, 0) > MAX_INFLATE_RATIO * remaining + INFLATE_SLACK)
    return nullptr;
  auto bm = std::make_shared<TBitmap>();
  bm->Init(h.width, h.height);
  return bm;
}

// The image data inflated, exactly ImageDataSize bytes; none when it does not inflate to that much.
std::optional<std::vector<uint8_t>> Inflated(const std::vector<uint8_t>& compressed, int64_t size) {
  if (size > MAX_INFLATE_RATIO * static_cast<int64_t>(compressed.size()) + INFLATE_SLACK) return std::nullopt;
  // One byte to spare, so that a stream cut off after the last pixel still shows as cut off (instead
  // of filling the buffer exactly), while Z_BUF_ERROR means only that more followed than the image needs.
  std::vector<uint8_t> data(static_cast<size_t>(size) + 1, 0);
  uLongf produced = data.size();
  int rc = uncompress(data.data(), &produced, compressed.data(), compressed.size());
  if (produced < static_cast<uLongf>(size) || (rc != Z_OK && rc != Z_BUF_ERROR)) return std::nullopt;
  return data;
}

// False when the data does not inflate to the whole image.
bool InflateImage(const std::vector<uint8_t>& compressed, const Header& h, TBitmap& bm) {
  if (h.interlace > 1) return true;  // unknown interlace methods leave the pixels 0
  std::optional<std::vector<uint8_t>> data =
      Inflated(compressed, ImageDataSize(h.width, h.height, h.depth, h.interlace));
  if (!data) return false;
  DecodeImage(*data, bm, h.depth, h.interlace);
  return true;
}

void WriteChunk(TStream& out, uint32_t type, const uint8_t* data, size_t length) {
  uint8_t typeBytes[4] = {uint8_t(type >> 24), uint8_t(type >> 16), uint8_t(type >> 8), uint8_t(type)};
  uLong crc = crc32(0, typeBytes, 4);
  if (length > 0) crc = crc32_z(crc, data, length);  // a null buffer would reset the CRC
  out.WriteInt(static_cast<int32_t>(length));
  out.WriteBytes(typeBytes, 4);
  out.WriteBytes(data, static_cast<int64_t>(length));
  out.WriteInt(static_cast<int32_t>(crc));
}

void WriteChunk(TStream& out, uint32_t type, const std::vector<uint8_t>& data) {
  WriteChunk(out, type, data.data(), data.size());
}

void WriteHeader(TStream& out, int32_t width, int32_t height, uint8_t colorType) {
  std::vector<uint8_t> ihdr(13, 0);
  for (int i = 0; i < 4; ++i) {
    ihdr[i] = uint8_t(uint32_t(width) >> (24 - 8 * i));
    ihdr[4 + i] = uint8_t(uint32_t(height) >> (24 - 8 * i));
  }
  ihdr[8] = 8;  // bit depth; compression, filter and interlace methods stay 0
  ihdr[9] = colorType;
  WriteChunk(out, IHDR, ihdr);
}

// Deflates rows, each behind filter byte 0 (no filtering), as they are made, gathered in blocks so
// that narrow rows cost no zlib call each; the rows are made straight into the block. The deflated
// stream is written as IDAT chunks as it grows: neither the image nor its compressed data is ever
// held whole.
class TRowDeflater {
 public:
  TRowDeflater(TStream& out, size_t rowBytes, int64_t rows) : fOut(out), fRowBytes(rowBytes) {
    fOk = deflateInit(&fZip, Z_DEFAULT_COMPRESSION) == Z_OK;
    // A small image's block is no larger than the image.
    const size_t filtered = 1 + rowBytes;
    const size_t blockRows =
        std::clamp<int64_t>(static_cast<int64_t>(BLOCK / filtered), 1, std::max<int64_t>(rows, 1));
    fBlock.assign(blockRows * filtered, 0);
    fPacked.resize(IDAT_PART);
    fZip.next_out = fPacked.data();
    fZip.avail_out = static_cast<uInt>(fPacked.size());
  }
  ~TRowDeflater() { deflateEnd(&fZip); }
  TRowDeflater(const TRowDeflater&) = delete;
  TRowDeflater& operator=(const TRowDeflater&) = delete;

  // The place of the next row, rowBytes long, valid until the next call.
  std::span<uint8_t> NextRow() {
    if (fUsed + 1 + fRowBytes > fBlock.size()) DeflateBlock(Z_NO_FLUSH);
    fBlock[fUsed] = 0;
    std::span<uint8_t> row(fBlock.data() + fUsed + 1, fRowBytes);
    fUsed += 1 + fRowBytes;
    return row;
  }
  // False when zlib failed.
  bool Finish() {
    DeflateBlock(Z_FINISH);
    if (fOk) WritePacked();
    return fOk;
  }

 private:
  void WritePacked() {
    const size_t length = fPacked.size() - fZip.avail_out;
    if (length > 0) WriteChunk(fOut, IDAT, fPacked.data(), length);
    fZip.next_out = fPacked.data();
    fZip.avail_out = static_cast<uInt>(fPacked.size());
  }

  void DeflateBlock(int flush) {
    fZip.next_in = fBlock.data();
    fZip.avail_in = static_cast<uInt>(fUsed);
    while (fOk) {
      if (fZip.avail_out == 0) WritePacked();
      int rc = deflate(&fZip, flush);
      if (rc == Z_STREAM_END) break;
      if (rc != Z_OK && rc != Z_BUF_ERROR) fOk = false;
      if (flush != Z_FINISH && fZip.avail_in == 0) break;
    }
    fUsed = 0;
  }

  static constexpr size_t BLOCK = 65536;
  // Each IDAT chunk holds this much of the deflated stream (the last one the rest).
  static constexpr size_t IDAT_PART = size_t{1} << 20;
  TStream& fOut;
  z_stream fZip{};
  const size_t fRowBytes;
  std::vector<uint8_t> fBlock;  // whole rows with their filter bytes
  size_t fUsed = 0;
  // Grown ahead of deflate, which writes it: zeroing it first cost each small picture 64 KiB of memset.
  std::vector<uint8_t, TDefaultInitAllocator<uint8_t>> fPacked;
  bool fOk = false;
};

// The rows as IDAT chunks; false when a row could not be made or zlib fails.
bool WriteImageData(TStream& out, TPictureRows& rows) {
  TRowDeflater deflater(out, static_cast<size_t>(rows.Width() * rows.BytesPerPixel()), rows.Height());
  for (int64_t y = 0; y < rows.Height(); ++y) {
    if (!rows.FillRow(y, deflater.NextRow())) return false;
  }
  return deflater.Finish();
}

// The entries the PLTE chunk holds: the colour table, and 0 (transparent black, as a missing entry
// counts everywhere else) for every index a pixel uses beyond it, since a reader must refuse an index
// outside the palette. A byte can select only 256 entries, and the format allows no more.
std::vector<uint32_t> PaletteEntries(const ColorTable& colours, uint8_t highestIndex) {
  std::vector<uint32_t> table;
  if (colours) table = *colours;
  size_t used = size_t{highestIndex} + 1;  // at least one entry
  table.resize(std::min<size_t>(std::max(table.size(), used), 256), 0);
  return table;
}

// Sides the format can hold, and rows of the kind the writer expects; reason, when given, says what
// is wrong.
bool Writable(const TPictureRows& rows, int bytesPerPixel, std::string* reason) {
  const char* problem = nullptr;
  if (rows.BytesPerPixel() != bytesPerPixel) {
    problem = "the picture's rows are not of the kind this file holds";
  } else if (rows.Width() < 1 || rows.Height() < 1) {
    problem = "the picture has no pixels";
  } else if (rows.Width() > MAX_PICTURE_SIDE || rows.Height() > MAX_PICTURE_SIDE) {
    problem = "the picture is larger than a PNG file holds";
  }
  if (problem && reason) *reason = problem;
  return problem == nullptr;
}

// The rows of a pixmap as RGB triples.
class TPixmapRows : public TPictureRows {
 public:
  explicit TPixmapRows(const TPixmap& pixmap) : fPixmap(pixmap) {}
  int64_t Width() const override { return fPixmap.Width(); }
  int64_t Height() const override { return fPixmap.Height(); }
  int BytesPerPixel() const override { return 3; }
  bool FillRow(int64_t y, std::span<uint8_t> row) override {
    const size_t width = static_cast<size_t>(fPixmap.Width());
    ArgbToRgb(std::span(fPixmap.Pixels()).subspan(static_cast<size_t>(y) * width, width), row);
    return true;
  }

 private:
  const TPixmap& fPixmap;
};

// Writes the signature, the chunks that body writes and IEND; false when body gives up. A short
// write raises StreamWriteError.
template <typename Body>
bool WritePngStream(TStream& raw, Body body) {
  StreamPtr out = BigEndianStream(StreamPtr(StreamPtr(), &raw));  // borrowed for this call
  out->WriteBytes(PNG_SIGNATURE.data(), PNG_SIGNATURE.size());
  if (!body(*out)) return false;
  WriteChunk(*out, IEND, nullptr, 0);
  return true;
}

struct TPngNotWritten {};

// False when the target cannot be opened or written (reason, when given, says why); a failed export
// leaves the previous picture.
template <typename Body>
bool WritePngFile(const TStreamSource& target, std::string* reason, Body body) {
  try {
    return WriteTarget(
        target,
        [&](TStream& out) {
          if (!WritePngStream(out, body)) throw TPngNotWritten{};
        },
        reason);
  } catch (const TPngNotWritten&) {
    if (reason) *reason = "the picture could not be compressed";
    return false;
  }
}

constexpr uint8_t COLOR_GREY_ALPHA = 4;
constexpr uint8_t COLOR_RGBA = 6;

// The samples of one pixel of each colour type; none for a type the format does not have.
int ChannelsOf(uint8_t colorType) {
  switch (colorType) {
    case COLOR_GREY:
    case COLOR_INDEXED:
      return 1;
    case COLOR_GREY_ALPHA:
      return 2;
    case COLOR_RGB:
      return 3;
    case COLOR_RGBA:
      return 4;
    default:
      return 0;
  }
}

// Grey may be 1 to 16 bits, an index 1 to 8, the other types 8 or 16.
bool AllowedDepth(uint8_t colorType, uint8_t depth) {
  const bool small = depth == 1 || depth == 2 || depth == 4;
  if (colorType == COLOR_GREY) return small || depth == 8 || depth == 16;
  if (colorType == COLOR_INDEXED) return small || depth == 8;
  return depth == 8 || depth == 16;
}

// Sample c of pixel i of a row, at its full depth.
uint32_t SampleOf(const uint8_t* row, int64_t i, int channel, int channels, int depth) {
  if (depth == 16) {
    const uint8_t* at = row + 2 * (i * channels + channel);
    return uint32_t{at[0]} << 8 | at[1];
  }
  if (depth == 8) return row[i * channels + channel];
  return PackedPixel(row, i, depth);
}

// A sample scaled to 8 bits.
uint32_t Level8(uint32_t sample, int depth) {
  if (depth == 16) return sample >> 8;
  if (depth == 8) return sample;
  return sample * 255 / ((1u << depth) - 1);
}

struct TColourHeader {
  Header header;
  std::vector<uint32_t> palette;      // ARGB, alpha from tRNS
  std::vector<uint8_t> transparency;  // tRNS of a grey or RGB image: the one sample value that is clear
};

// The colour of every pixel of the inflated data.
PixmapPtr ColourPixels(std::vector<uint8_t>& data, const TColourHeader& colours) {
  const Header& h = colours.header;
  const int channels = ChannelsOf(h.colorType);
  auto pixmap = std::make_shared<TPixmap>(h.width, h.height, PixmapFormat::RGBA32);
  std::optional<uint32_t> clearGrey, clearRed, clearGreen, clearBlue;
  const std::vector<uint8_t>& t = colours.transparency;
  if (h.colorType == COLOR_GREY && t.size() >= 2) clearGrey = uint32_t{t[0]} << 8 | t[1];
  if (h.colorType == COLOR_RGB && t.size() >= 6) {
    clearRed = uint32_t{t[0]} << 8 | t[1];
    clearGreen = uint32_t{t[2]} << 8 | t[3];
    clearBlue = uint32_t{t[4]} << 8 | t[5];
  }
  DecodeRows(
      data, h.width, h.height, channels * h.depth, h.interlace,
      [&](int64_t x, int64_t y, const uint8_t* row, int64_t i) {
        auto sample = [&](int c) { return SampleOf(row, i, c, channels, h.depth); };
        uint32_t argb = 0;
        if (h.colorType == COLOR_INDEXED) {
          const uint32_t index = sample(0);
          if (index >= colours.palette.size()) {
            throw PngError("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") has colour index " +
                           std::to_string(index) + ", beyond its palette of " +
                           std::to_string(colours.palette.size()) + " colours");
          }
          argb = colours.palette[index];
        } else if (channels <= 2) {
          const uint32_t grey = Level8(sample(0), h.depth);
          uint32_t alpha = channels == 2 ? Level8(sample(1), h.depth) : 255;
          if (clearGrey && sample(0) == *clearGrey) alpha = 0;
          argb = alpha << 24 | grey << 16 | grey << 8 | grey;
        } else {
          uint32_t alpha = channels == 4 ? Level8(sample(3), h.depth) : 255;
          if (clearRed && sample(0) == *clearRed && sample(1) == *clearGreen && sample(2) == *clearBlue)
            alpha = 0;
          argb = alpha << 24 | Level8(sample(0), h.depth) << 16 | Level8(sample(1), h.depth) << 8 |
                 Level8(sample(2), h.depth);
        }
        pixmap->SetPixel(static_cast<int32_t>(x), static_cast<int32_t>(y), argb);
      });
  return pixmap;
}

// A chunk's data with its CRC checked; the stream is left after the CRC.
std::vector<uint8_t> CheckedChunkData(TStream& in, uint32_t length, uint32_t type) {
  std::vector<uint8_t> data;
  AppendChunkData(in, length, data);
  uint8_t typeBytes[4] = {uint8_t(type >> 24), uint8_t(type >> 16), uint8_t(type >> 8), uint8_t(type)};
  uLong crc = crc32(0, typeBytes, 4);
  if (!data.empty()) crc = crc32_z(crc, data.data(), data.size());
  if (ReadU32(in) != static_cast<uint32_t>(crc)) {
    throw PngError("is damaged: its " + std::string(typeBytes, typeBytes + 4) +
                   " chunk does not match its CRC");
  }
  return data;
}

Header ColourHeader(const std::vector<uint8_t>& data) {
  if (data.size() != 13) throw PngError("has a header of " + std::to_string(data.size()) + " bytes, not 13");
  auto u32 = [&](size_t at) {
    return uint32_t{data[at]} << 24 | uint32_t{data[at + 1]} << 16 | uint32_t{data[at + 2]} << 8 |
           data[at + 3];
  };
  const uint32_t width = u32(0), height = u32(4);
  if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF) {
    throw PngError("says it is " + std::to_string(width) + " x " + std::to_string(height) +
                   " pixels, which the format does not allow");
  }
  Header h{static_cast<int32_t>(width),
           static_cast<int32_t>(height),
           data[8],
           data[9],
           data[10],
           data[11],
           data[12]};
  if (ChannelsOf(h.colorType) == 0 || !AllowedDepth(h.colorType, h.depth)) {
    throw PngError("has colour type " + std::to_string(h.colorType) + " at " + std::to_string(h.depth) +
                   " bits, which the format does not have");
  }
  if (h.compression != 0 || h.filter != 0 || h.interlace > 1) {
    throw PngError("uses a compression, filter or interlace method the format does not have");
  }
  return h;
}

std::vector<uint32_t> ColourPalette(const std::vector<uint8_t>& data) {
  if (data.empty() || data.size() % 3 != 0 || data.size() > 3 * 256) {
    throw PngError("has a palette of " + std::to_string(data.size()) +
                   " bytes, which is no 1 to 256 colours");
  }
  std::vector<uint32_t> palette(data.size() / 3);
  for (size_t i = 0; i < palette.size(); ++i) {
    palette[i] = 0xFF000000u | uint32_t{data[3 * i]} << 16 | uint32_t{data[3 * i + 1]} << 8 | data[3 * i + 2];
  }
  return palette;
}

}  // namespace

BitmapPtr LoadPNG(const TStreamSource& source) {
  StreamPtr opened = OpenStream(source, OpenMode::Read);
  if (!opened) return nullptr;
  StreamPtr stream = BigEndianStream(opened);
  TScopedClose closer(stream);
  TStream& in = *stream;

  std::array<uint8_t, 8> signature{};
  if (in.Read(signature.data(), 8) != 8 || signature != PNG_SIGNATURE) return nullptr;

  BitmapPtr bm;
  Header h;
  bool imageRead = false;
  bool headerSeen = false;
  while (true) {
    uint32_t length = ReadU32(in);
    uint32_t type = ReadU32(in);
    if (type == IHDR) {
      if (headerSeen) {
        LogLine("ERROR: PNG file has a second IHDR chunk");
        return nullptr;
      }
      headerSeen = true;
      h.width = in.ReadInt();
      h.height = in.ReadInt();
      // A side of 0 would pass every size check (the product is 0) while the other side runs up to 2^31.
      if (h.width == 0 || h.height == 0) {
        LogLine("ERROR: PNG picture has a width or height of 0");
        return nullptr;
      }
      h.depth = in.ReadByte();
      h.colorType = in.ReadByte();
      h.compression = in.ReadByte();
      h.filter = in.ReadByte();
      h.interlace = in.ReadByte();
      if (length > 13) in.SkipBytes(length - 13);
      bm = BitmapFor(h, RemainingBytes(in));
      imageRead = false;
    } else if (type == PLTE) {
      if (!bm) break;
      std::vector<uint8_t> data;
      AppendChunkData(in, length, data);
      auto table = std::make_shared<std::vector<uint32_t>>(data.size() / 3);
      for (size_t i = 0; i < table->size(); ++i) {
        (*table)[i] =
            0xFF000000u | uint32_t{data[3 * i]} << 16 | uint32_t{data[3 * i + 1]} << 8 | data[3 * i + 2];
      }
      bm->fColorTable = table;
    } else if (type == TRNS) {
      if (!bm) break;
      std::vector<uint8_t> data;
      AppendChunkData(in, length, data);
      std::vector<uint32_t>& table = *bm->fColorTable;
      for (size_t i = 0; i < std::min(data.size(), table.size()); ++i) {
        table[i] = (table[i] & 0x00FFFFFFu) | uint32_t{data[i]} << 24;
      }
    } else if (type == IDAT && !imageRead) {
      if (!bm) break;
      imageRead = true;
      if (!InflateImage(ReadImageData(in, length), h, *bm)) return nullptr;
    } else {
      in.SkipBytes(length);
    }
    ReadU32(in);  // CRC, not checked
    if (type == IEND || in.Eof()) break;
  }
  return bm;
}

bool SavePNG(TPictureRows& rows, const ColorTable& colours, uint8_t highestIndex, const TStreamSource& target,
             bool transparency, std::string* reason) {
  if (!Writable(rows, 1, reason)) return false;
  return WritePngFile(target, reason, [&](TStream& out) {
    WriteHeader(out, static_cast<int32_t>(rows.Width()), static_cast<int32_t>(rows.Height()), COLOR_INDEXED);
    std::vector<uint8_t> plte, trns;
    for (uint32_t colour : PaletteEntries(colours, highestIndex)) {
      plte.insert(plte.end(), {uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour)});
      trns.push_back(uint8_t(colour >> 24));
    }
    WriteChunk(out, PLTE, plte);
    if (transparency) WriteChunk(out, TRNS, trns);
    return WriteImageData(out, rows);
  });
}

bool SavePNG(TPictureRows& rows, const TStreamSource& target) {
  if (!Writable(rows, 3, nullptr)) return false;
  return WritePngFile(target, nullptr, [&](TStream& out) {
    WriteHeader(out, static_cast<int32_t>(rows.Width()), static_cast<int32_t>(rows.Height()), COLOR_RGB);
    return WriteImageData(out, rows);
  });
}

bool SavePNG(const BitmapPtr& bitmap, const TStreamSource& target, bool transparency, std::string* reason) {
  if (!bitmap || bitmap->fPixels.size() < bitmap->PixelCount()) {
    if (reason) *reason = "there is no picture to write";
    return false;
  }
  TBitmapRows rows(*bitmap);
  return SavePNG(rows, bitmap->fColorTable, rows.HighestIndex(), target, transparency, reason);
}

bool SavePNG(const TPixmap& pixmap, const TStreamSource& target) {
  TPixmapRows rows(pixmap);
  return SavePNG(rows, target);
}

PixmapPtr LoadPNGColours(const TStreamSource& source, const PngSizeCheck& checkSize) {
  StreamPtr opened = OpenStream(source, OpenMode::Read);
  if (!opened) throw PngError("cannot be opened");
  StreamPtr stream = BigEndianStream(opened);
  TScopedClose closer(stream);
  TStream& in = *stream;
  try {
    std::array<uint8_t, 8> signature{};
    if (in.Read(signature.data(), 8) != 8 || signature != PNG_SIGNATURE) throw PngError("is no PNG file");
    TColourHeader colours;
    std::vector<uint8_t> compressed;
    bool headerSeen = false, imageSeen = false;
    for (;;) {
      const uint32_t length = ReadU32(in);
      const uint32_t type = ReadU32(in);
      if (length > MAX_CHUNK_LENGTH) throw PngError("has a chunk longer than the format allows");
      if (!headerSeen && type != IHDR) throw PngError("does not start with its header");
      if (type == IDAT) {
        if (imageSeen) throw PngError("has its image data in two places");
        imageSeen = true;
        // A joined run is checked chunk by chunk.
        for (uint32_t part = length, partType = IDAT; partType == IDAT;) {
          if (part > MAX_CHUNK_LENGTH) throw PngError("has a chunk longer than the format allows");
          std::vector<uint8_t> data = CheckedChunkData(in, part, IDAT);
          compressed.insert(compressed.end(), data.begin(), data.end());
          const int64_t next = in.Pos();
          if (RemainingBytes(in) < 8) break;
          part = ReadU32(in);
          partType = ReadU32(in);
          if (partType != IDAT) in.Seek(next);
        }
        continue;
      }
      std::vector<uint8_t> data = CheckedChunkData(in, length, type);
      if (type == IHDR) {
        if (headerSeen) throw PngError("has two headers");
        headerSeen = true;
        colours.header = ColourHeader(data);
        if (checkSize) checkSize(colours.header.width, colours.header.height);
      } else if (type == PLTE && !imageSeen) {
        colours.palette = ColourPalette(data);
      } else if (type == TRNS && !imageSeen) {
        if (colours.header.colorType == COLOR_INDEXED) {
          for (size_t i = 0; i < std::min(data.size(), colours.palette.size()); ++i) {
            colours.palette[i] = (colours.palette[i] & 0x00FFFFFFu) | uint32_t{data[i]} << 24;
          }
        } else {
          colours.transparency = data;
        }
      } else if (type == IEND) {
        break;
      }
    }
    const Header& h = colours.header;
    if (!imageSeen) throw PngError("holds no image data");
    if (h.colorType == COLOR_INDEXED && colours.palette.empty())
      throw PngError("has no palette for its colour indices");
    std::optional<std::vector<uint8_t>> data = Inflated(
        compressed, ImageDataSize(h.width, h.height, ChannelsOf(h.colorType) * h.depth, h.interlace));
    if (!data) throw PngError("has image data that does not inflate to the whole picture");
    return ColourPixels(*data, colours);
  } catch (const StreamReadError&) {
    throw PngError("is cut short");
  }
}

}  // namespace zentrova
