/*
 * Produces PNG and BMP files byte by byte, with control over depth, interlacing, row filters and
 * header fields, and takes PNG files apart again. For a PNG, samples are packed into filtered
 * rows, deflated, wrapped as chunks with CRCs and joined behind the signature; the indexed and the
 * multi-channel variants share the same row encoder. Two stream helpers serve bytes from memory,
 * one through a Read that only moves forwards.
 */
#include "support/image_fixtures.hpp"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace zentrova::testing {

namespace {

void PutU32(Bytes& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

void PutLE(Bytes& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

uint32_t Crc(const uint8_t* p, size_t n) {
  return static_cast<uint32_t>(crc32(0, p, static_cast<uInt>(n)));
}

int PaethPredictor(int a, int b, int c) {
  // The neighbour closest to a + b - c wins, ties going to a, then b, as PNG requires. For 10, 20,
  // 12 the estimate is 18, so b = 20 is chosen.
  int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

}  // namespace

std::shared_ptr<TMemoryStream> BytesStream(const Bytes& bytes) {
  auto stream = std::make_shared<TMemoryStream>(std::make_shared<Bytes>(bytes));
  stream->readonly = true;
  return stream;
}

int64_t TUnseekableStream::Read(void* buffer, int64_t count) {
  // A request past the end yields what is left, and 0 once nothing remains.
  int64_t n = std::min<int64_t>(count, static_cast<int64_t>(fBytes.size() - fNext));
  if (n <= 0) return 0;
  std::copy_n(fBytes.begin() + static_cast<ptrdiff_t>(fNext), n, static_cast<uint8_t*>(buffer));
  fNext += static_cast<size_t>(n);
  return n;
}

Bytes PngChunk(const std::string& type, const Bytes& data) {
  Bytes out;
  PutU32(out, static_cast<uint32_t>(data.size()));
  Bytes body(type.begin(), type.end());
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  // The CRC covers type and data but not the length, which itself counts the data alone.
  PutU32(out, Crc(body.data(), body.size()));
  return out;
}

Bytes PngIhdr(uint32_t width, uint32_t height, uint8_t depth, uint8_t colorType, uint8_t interlace) {
  Bytes data;
  PutU32(data, width);
  PutU32(data, height);
  data.insert(data.end(), {depth, colorType, 0, 0, interlace});
  return PngChunk("IHDR", data);
}

Bytes PngFile(const std::vector<Bytes>& chunks) {
  Bytes out{137, 80, 78, 71, 13, 10, 26, 10};
  for (const Bytes& c : chunks) out.insert(out.end(), c.begin(), c.end());
  return out;
}

Bytes Deflate(const Bytes& raw) {
  // compressBound gives the worst case; compress then sets size to the bytes used, hence the
  // resize.
  uLongf size = compressBound(raw.size());
  Bytes out(size);
  if (compress(out.data(), &size, raw.data(), raw.size()) != Z_OK)
    throw std::runtime_error("compress failed");
  out.resize(size);
  return out;
}

Bytes EncodeImageData(const Bytes& pixels, uint32_t width, uint32_t height, int depth, bool interlaced,
                      const std::vector<uint8_t>& filters) {
  return EncodeSamples(std::vector<uint16_t>(pixels.begin(), pixels.end()), width, height, 1, depth,
                       interlaced, filters);
}

Bytes EncodeSamples(const std::vector<uint16_t>& samples, uint32_t width, uint32_t height, int channels,
                    int depth, bool interlaced, const std::vector<uint8_t>& filters) {
  struct P {
    uint32_t x0, y0, dx, dy;
  };
  std::vector<P> passes = {{0, 0, 1, 1}};
  if (interlaced)
    passes = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
              {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  // Filters look back a whole pixel, but at least one byte: 3 channels of 16 bits give 6, one
  // 4-bit channel gives 1.
  const size_t distance = static_cast<size_t>(std::max(1, channels * depth / 8));
  Bytes out;
  size_t rowIndex = 0;
  for (const P& p : passes) {
    std::vector<uint32_t> xs, ys;
    for (uint32_t x = p.x0; x < width; x += p.dx) xs.push_back(x);
    for (uint32_t y = p.y0; y < height; y += p.dy) ys.push_back(y);
    // A pass without pixels must add no rows, not even filter bytes; an image 1 pixel wide has
    // none in the pass starting at x = 4.
    if (xs.empty() || ys.empty()) continue;
    size_t rowBytes = (xs.size() * channels * depth + 7) / 8;
    // Every pass starts against a zero row, while rowIndex runs on, so the filter cycle continues
    // across passes.
    Bytes prev(rowBytes, 0);
    for (uint32_t y : ys) {
      Bytes raw(rowBytes, 0);
      for (size_t i = 0; i < xs.size(); ++i) {
        for (int c = 0; c < channels; ++c) {
          const uint16_t value = samples[(y * width + xs[i]) * channels + c];
          const size_t bit = (i * channels + c) * depth;
          if (depth == 16) {
            raw[bit / 8] = uint8_t(value >> 8);
            raw[bit / 8 + 1] = uint8_t(value);
          } else {
            // The first pixel takes the high bits: at depth 2 with one channel, pixel 1 starts at
            // bit 2 and is shifted left by 4. Values must fit the depth, or they would spill into
            // a neighbour's bits.
            raw[bit / 8] |= uint8_t(value << (8 - depth - bit % 8));
          }
        }
      }
      uint8_t filter = filters[rowIndex++ % filters.size()];
      out.push_back(filter);
      for (size_t i = 0; i < rowBytes; ++i) {
        int left = i >= distance ? raw[i - distance] : 0, up = prev[i],
            corner = i >= distance ? prev[i - distance] : 0;
        // Prediction uses unfiltered bytes, which is why prev keeps raw. A type above 4 predicts 0
        // but is still written to the row as given.
        int predictor = filter == 1   ? left
                        : filter == 2 ? up
                        : filter == 3 ? (left + up) / 2
                        : filter == 4 ? PaethPredictor(left, up, corner)
                                      : 0;
        // Differences wrap modulo 256: 5 predicted as 10 is stored as 251.
        out.push_back(uint8_t(raw[i] - predictor));
      }
      prev = raw;
    }
  }
  return out;
}

Bytes SamplePng(const std::vector<uint16_t>& samples, uint32_t width, uint32_t height, uint8_t colorType,
                int depth, const std::vector<Bytes>& between, bool interlaced) {
  // Colour type 3 counts as one channel here; its PLTE chunk has to come in through between, which
  // lands ahead of the image data.
  const int channels = colorType == 2 ? 3 : colorType == 4 ? 2 : colorType == 6 ? 4 : 1;
  std::vector<Bytes> chunks{PngIhdr(width, height, uint8_t(depth), colorType, interlaced ? 1 : 0)};
  chunks.insert(chunks.end(), between.begin(), between.end());
  chunks.push_back(PngChunk(
      "IDAT", Deflate(EncodeSamples(samples, width, height, channels, depth, interlaced, {0, 1, 2, 3, 4}))));
  chunks.push_back(PngChunk("IEND", {}));
  return PngFile(chunks);
}

Bytes IndexedPng(const Bytes& pixels, uint32_t width, uint32_t height, int depth,
                 const std::vector<uint32_t>& palette, bool interlaced, const std::vector<uint8_t>& filters) {
  // An empty palette makes the file greyscale, type 0, and no PLTE is written.
  std::vector<Bytes> chunks{
      PngIhdr(width, height, uint8_t(depth), palette.empty() ? 0 : 3, interlaced ? 1 : 0)};
  if (!palette.empty()) {
    Bytes plte;
    for (uint32_t c : palette) plte.insert(plte.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
    chunks.push_back(PngChunk("PLTE", plte));
  }
  chunks.push_back(
      PngChunk("IDAT", Deflate(EncodeImageData(pixels, width, height, depth, interlaced, filters))));
  chunks.push_back(PngChunk("IEND", {}));
  return PngFile(chunks);
}

std::vector<ChunkInfo> PngChunks(const Bytes& file) {
  std::vector<ChunkInfo> chunks;
  size_t pos = 8;
  while (pos + 12 <= file.size()) {
    uint32_t length = uint32_t(file[pos]) << 24 | uint32_t(file[pos + 1]) << 16 |
                      uint32_t(file[pos + 2]) << 8 | file[pos + 3];
    // A chunk cut short ends the walk and is not returned. The 12 bytes are length, type and CRC.
    if (pos + 12 + length > file.size()) break;
    ChunkInfo info;
    info.type.assign(file.begin() + pos + 4, file.begin() + pos + 8);
    info.data.assign(file.begin() + pos + 8, file.begin() + pos + 8 + length);
    const uint8_t* crc = &file[pos + 8 + length];
    uint32_t stored = uint32_t(crc[0]) << 24 | uint32_t(crc[1]) << 16 | uint32_t(crc[2]) << 8 | crc[3];
    info.crcOk = stored == Crc(&file[pos + 4], 4 + length);
    chunks.push_back(info);
    pos += 12 + length;
  }
  return chunks;
}

std::pair<int64_t, int64_t> PngFileSize(const std::string& path) {
  // The signature, then the header chunk: length, type, 13 bytes of data and the CRC.
  Bytes head(8 + 12 + 13);
  std::ifstream in(path, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size())))
    return {-1, -1};
  const Bytes signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (!std::equal(signature.begin(), signature.end(), head.begin())) return {-1, -1};
  // The 33 bytes hold just the one chunk if its length is 13; a larger length makes PngChunks
  // return nothing.
  std::vector<ChunkInfo> chunks = PngChunks(head);
  if (chunks.empty() || chunks[0].type != "IHDR" || chunks[0].data.size() != 13) return {-1, -1};
  const Bytes& d = chunks[0].data;
  auto big = [&d](size_t at) {
    return int64_t{d[at]} << 24 | int64_t{d[at + 1]} << 16 | int64_t{d[at + 2]} << 8 | d[at + 3];
  };
  return {big(0), big(4)};
}

Bytes BmpFile(const BmpLayout& layout) {
  // A negative dataOffset means computed: a 40-byte header and 16 colours give 14 + 40 + 64 = 118.
  uint32_t offset = layout.dataOffset >= 0 ? uint32_t(layout.dataOffset)
                                           : 14 + layout.headerSize + uint32_t(layout.palette.size()) * 4;
  Bytes out{'B', 'M'};
  PutLE(out, offset + uint32_t(layout.data.size()), 4);  // file size
  PutLE(out, 0, 4);                                      // reserved
  PutLE(out, offset, 4);
  PutLE(out, layout.headerSize, 4);
  PutLE(out, uint32_t(layout.width), 4);
  PutLE(out, uint32_t(layout.height), 4);
  PutLE(out, layout.planes, 2);
  PutLE(out, layout.depth, 2);
  PutLE(out, layout.compression, 4);
  PutLE(out, uint32_t(layout.data.size()), 4);
  PutLE(out, 2835, 4);  // resolutions
  PutLE(out, 2835, 4);
  PutLE(out, layout.colorsUsed, 4);
  PutLE(out, 0, 4);  // important colours
  if (layout.headerSize > 40) out.resize(out.size() + layout.headerSize - 40, 0);
  for (uint32_t c : layout.palette) PutLE(out, c, 4);
  // A larger forced offset gets a zero-filled gap. A smaller one changes just the header field,
  // and the data still follows the palette.
  if (out.size() < offset) out.resize(offset, 0);
  out.insert(out.end(), layout.data.begin(), layout.data.end());
  return out;
}

}  // namespace zentrova::testing
