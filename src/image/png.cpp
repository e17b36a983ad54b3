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
PassSize SizeOf(const Pass& pass, int64_t width, int64_t height, int depth) {
  PassSize size;
  if (width <= pass.x0 || height <= pass.y0) return size;
  size.width = (width - pass.x0 + pass.dx - 1) / pass.dx;
  size.height = (height - pass.y0 + pass.dy - 1) / pass.dy;
  size.rowBytes = (size.width * depth + 7) / 8;
  return size;
}

// Filter bytes included.
int64_t ImageDataSize(int64_t width, int64_t height, int depth, uint8_t interlace) {
  int64_t total = 0;
  for (const Pass& pass : PassesOf(interlace)) {
    PassSize size = SizeOf(pass, width, height, depth);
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

// Sample depths of at most 8 bits filter with a distance of one byte; unknown filter types predict 0.
void Unfilter(uint8_t filter, std::span<uint8_t> row, std::span<const uint8_t> prev) {
  for (size_t i = 0; i < row.size(); ++i) {
    int left = i > 0 ? row[i - 1] : 0;
    int up = prev[i];
    int corner = i > 0 ? prev[i - 1] : 0;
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

// data holds exactly ImageDataSize bytes.
void DecodeImage(std::vector<uint8_t>& data, TBitmap& bm, int depth, uint8_t interlace) {
  if (interlace == 1) std::fill(bm.fPixels.begin(), bm.fPixels.end(), 255);
  size_t pos = 0;
  std::vector<uint8_t> zeros;
  for (const Pass& pass : PassesOf(interlace)) {
    PassSize size = SizeOf(pass, bm.fWidth, bm.fHeight, depth);
    if (size.height == 0) continue;
    zeros.assign(static_cast<size_t>(size.rowBytes), 0);
    std::span<const uint8_t> prev = zeros;
    for (int64_t r = 0; r < size.height; ++r) {
      uint8_t filter = data[pos];
      std::span<uint8_t> row(data.data() + pos + 1, static_cast<size_t>(size.rowBytes));
      Unfilter(filter, row, prev);
      pos += 1 + static_cast<size_t>(size.rowBytes);
      int64_t y = pass.y0 + r * pass.dy;
      for (int64_t i = 0; i < size.width; ++i) {
        int64_t x = pass.x0 + i * pass.dx;
        bm.fPixels[static_cast<size_t>(y * bm.fWidth + x)] = PackedPixel(row.data(), i, depth);
      }
      prev = row;
    }
  }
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

// False when the data does not inflate to the whole image.
bool InflateImage(const std::vector<uint8_t>& compressed, const Header& h, TBitmap& bm) {
  if (h.interlace > 1) return true;  // unknown interlace methods leave the pixels 0
  int64_t size = ImageDataSize(h.width, h.height, h.depth, h.interlace);
  if (size > MAX_INFLATE_RATIO * static_cast<int64_t>(compressed.size()) + INFLATE_SLACK) return false;
  // One byte to spare, so that a stream cut off after the last pixel still shows as cut off (instead
  // of filling the buffer exactly), while Z_BUF_ERROR means only that more followed than the image needs.
  std::vector<uint8_t> data(static_cast<size_t>(size) + 1, 0);
  uLongf produced = data.size();
  int rc = uncompress(data.data(), &produced, compressed.data(), compressed.size());
  if (produced < static_cast<uLongf>(size) || (rc != Z_OK && rc != Z_BUF_ERROR)) return false;
  DecodeImage(data, bm, h.depth, h.interlace);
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

// Deflates rows, each behind filter byte 0 (no filtering), as they are handed over, gathered in
// small blocks: the image is never copied whole, and narrow rows cost no zlib call each.
class TRowDeflater {
 public:
  TRowDeflater() { fOk = deflateInit(&fZip, Z_DEFAULT_COMPRESSION) == Z_OK; }
  ~TRowDeflater() { deflateEnd(&fZip); }
  TRowDeflater(const TRowDeflater&) = delete;
  TRowDeflater& operator=(const TRowDeflater&) = delete;

  void AddRow(const uint8_t* row, size_t rowBytes) {
    fBlock.push_back(0);
    fBlock.insert(fBlock.end(), row, row + rowBytes);
    if (fBlock.size() >= BLOCK) DeflateBlock(Z_NO_FLUSH);
  }
  // The whole deflated stream, or nothing when zlib failed.
  std::optional<std::span<const uint8_t>> Finish() {
    DeflateBlock(Z_FINISH);
    if (!fOk) return std::nullopt;
    return std::span<const uint8_t>(fPacked.data(), fZip.total_out);
  }

 private:
  void Deflate(const uint8_t* data, size_t length, int flush) {
    fZip.next_in = const_cast<Bytef*>(data);
    fZip.avail_in = static_cast<uInt>(length);
    while (fOk) {
      if (fZip.avail_out == 0) {
        size_t used = fZip.total_out;
        fPacked.resize(std::max<size_t>(2 * fPacked.size(), 65536));
        fZip.next_out = fPacked.data() + used;
        fZip.avail_out = static_cast<uInt>(std::min<size_t>(fPacked.size() - used, UINT32_MAX));
      }
      int rc = deflate(&fZip, flush);
      if (rc == Z_STREAM_END) return;
      if (rc != Z_OK && rc != Z_BUF_ERROR) fOk = false;
      if (flush != Z_FINISH && fZip.avail_in == 0) return;
    }
  }

  void DeflateBlock(int flush) {
    Deflate(fBlock.data(), fBlock.size(), flush);
    fBlock.clear();
  }

  static constexpr size_t BLOCK = 65536;
  z_stream fZip{};
  std::vector<uint8_t> fBlock;
  // Grown ahead of deflate, which writes it: zeroing it first cost each small picture 64 KiB of memset.
  std::vector<uint8_t, TDefaultInitAllocator<uint8_t>> fPacked;
  bool fOk = false;
};

// Returns false when zlib fails; the image data is split only if it outgrows one chunk.
bool WriteImageData(TStream& out, TRowDeflater& rows) {
  std::optional<std::span<const uint8_t>> packed = rows.Finish();
  if (!packed) return false;
  size_t done = 0;
  do {
    size_t part = std::min<size_t>(packed->size() - done, MAX_CHUNK_LENGTH);
    WriteChunk(out, IDAT, packed->data() + done, part);
    done += part;
  } while (done < packed->size());
  return true;
}

// The entries the PLTE chunk holds: the colour table, and 0 (transparent black, as a missing entry
// counts everywhere else) for every index a pixel uses beyond it, since a reader must refuse an index
// outside the palette. A byte can select only 256 entries, and the format allows no more.
// In blocks of a fixed size, which the compiler turns into a few wide comparisons each: a level
// picture has millions of pixels.
uint8_t HighestPixel(const uint8_t* pixels, size_t count) {
  constexpr size_t BLOCK = 64;
  uint8_t highest = 0;
  size_t i = 0;
  for (; i + BLOCK <= count; i += BLOCK) {
    for (size_t j = 0; j < BLOCK; ++j) highest = std::max(highest, pixels[i + j]);
  }
  for (; i < count; ++i) highest = std::max(highest, pixels[i]);
  return highest;
}

std::vector<uint32_t> PaletteEntries(const TBitmap& bm) {
  std::vector<uint32_t> table;
  if (bm.fColorTable) table = *bm.fColorTable;
  size_t used = HighestPixel(bm.fPixels.data(), bm.PixelCount()) + size_t{1};  // at least one entry
  table.resize(std::min<size_t>(std::max(table.size(), used), 256), 0);
  return table;
}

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

// False when the target cannot be opened or written; a failed export leaves the previous picture.
template <typename Body>
bool WritePngFile(const TStreamSource& target, Body body) {
  try {
    return WriteTarget(target, [&](TStream& out) {
      if (!WritePngStream(out, body)) throw TPngNotWritten{};
    });
  } catch (const TPngNotWritten&) {
    return false;
  }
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

bool SavePNG(const BitmapPtr& bitmap, const TStreamSource& target, bool transparency) {
  if (!bitmap || bitmap->fPixels.size() < bitmap->PixelCount()) return false;
  const TBitmap& bm = *bitmap;
  return WritePngFile(target, [&](TStream& out) {
    WriteHeader(out, bm.fWidth, bm.fHeight, COLOR_INDEXED);
    std::vector<uint32_t> table = PaletteEntries(bm);
    std::vector<uint8_t> plte, trns;
    for (uint32_t colour : table) {
      plte.insert(plte.end(), {uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour)});
      trns.push_back(uint8_t(colour >> 24));
    }
    WriteChunk(out, PLTE, plte);
    if (transparency) WriteChunk(out, TRNS, trns);
    size_t width = static_cast<size_t>(std::max(bm.fWidth, 0));
    TRowDeflater rows;
    for (int32_t y = 0; y < bm.fHeight; ++y)
      rows.AddRow(bm.fPixels.data() + static_cast<size_t>(y) * width, width);
    return WriteImageData(out, rows);
  });
}

bool SavePNG(const TPixmap& pixmap, const TStreamSource& target) {
  return WritePngFile(target, [&](TStream& out) {
    WriteHeader(out, pixmap.Width(), pixmap.Height(), COLOR_RGB);
    std::vector<uint8_t> row(static_cast<size_t>(std::max(pixmap.Width(), 0)) * 3);
    TRowDeflater rows;
    for (int32_t y = 0; y < pixmap.Height(); ++y) {
      for (int32_t x = 0; x < pixmap.Width(); ++x) {
        uint32_t c = pixmap.GetPixel(x, y);
        row[3 * x] = uint8_t(c >> 16);
        row[3 * x + 1] = uint8_t(c >> 8);
        row[3 * x + 2] = uint8_t(c);
      }
      rows.AddRow(row.data(), row.size());
    }
    return WriteImageData(out, rows);
  });
}

}  // namespace zentrova
