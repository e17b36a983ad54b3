// Builders for small image files in tests: PNG chunks and whole files (with an encoder for every
// depth, filter type and Adam7) and BMP files with the 40-byte or an arbitrary header.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "streams/memory_stream.hpp"

namespace zentrova::testing {

using Bytes = std::vector<uint8_t>;

// A read-only stream over a copy of bytes.
std::shared_ptr<TMemoryStream> BytesStream(const Bytes& bytes);

// Reads bytes front to back but cannot tell its position or seek (like a pipe); counts its closings.
class TUnseekableStream : public TStream {
 public:
  explicit TUnseekableStream(Bytes bytes) : fBytes(std::move(bytes)) {}
  bool Eof() override { return fNext >= fBytes.size(); }
  int64_t Pos() override { return -1; }
  int64_t Size() override { return 0; }
  int64_t Seek(int64_t) override { return -1; }
  int Close() override {
    ++closed;
    return 0;
  }
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void*, int64_t) override { return 0; }
  int closed = 0;

 private:
  Bytes fBytes;
  size_t fNext = 0;
};

// One chunk: length, type, data and CRC.
Bytes PngChunk(const std::string& type, const Bytes& data);
Bytes PngIhdr(uint32_t width, uint32_t height, uint8_t depth, uint8_t colorType, uint8_t interlace = 0);
// The signature followed by the chunks.
Bytes PngFile(const std::vector<Bytes>& chunks);
Bytes Deflate(const Bytes& raw);

// The filtered image data of one-byte-per-pixel values packed at depth, each row filtered with
// filters[row % filters.size()] (0 to 4), Adam7 passes when interlaced. Not yet deflated.
Bytes EncodeImageData(const Bytes& pixels, uint32_t width, uint32_t height, int depth, bool interlaced,
                      const std::vector<uint8_t>& filters = {0});

// The same for pixels of several samples each (channels of them, in the order of the format), at
// depth 1 to 16 bits; the filters predict from the byte one pixel back.
Bytes EncodeSamples(const std::vector<uint16_t>& samples, uint32_t width, uint32_t height, int channels,
                    int depth, bool interlaced, const std::vector<uint8_t>& filters = {0});

// A PNG of samples (as EncodeSamples takes them) of the colour type, every row filtered in turn with
// filters 0 to 4, with the chunks given between its header and its image data.
Bytes SamplePng(const std::vector<uint16_t>& samples, uint32_t width, uint32_t height, uint8_t colorType,
                int depth, const std::vector<Bytes>& between = {}, bool interlaced = false);

// A PNG of the pixels with an opaque palette (empty: none) and one IDAT.
Bytes IndexedPng(const Bytes& pixels, uint32_t width, uint32_t height, int depth,
                 const std::vector<uint32_t>& palette, bool interlaced = false,
                 const std::vector<uint8_t>& filters = {0});

// Parsed chunks of a PNG file (after the signature), with whether each CRC is right.
struct ChunkInfo {
  std::string type;
  Bytes data;
  bool crcOk;
};
std::vector<ChunkInfo> PngChunks(const Bytes& file);

// Width and height from the header chunk of a PNG file; {-1, -1} when it is no PNG.
std::pair<int64_t, int64_t> PngFileSize(const std::string& path);

// A BMP: file header (pixel-data offset right after the palette unless given), the 40-byte header,
// palette entries written as blue, green, red, reserved from 0xXXRRGGBB values (XX the reserved byte),
// and the stored pixel data.
struct BmpLayout {
  int32_t width = 0;
  int32_t height = 0;
  uint16_t depth = 8;
  uint32_t compression = 0;
  uint32_t colorsUsed = 0;
  uint16_t planes = 1;
  std::vector<uint32_t> palette;
  Bytes data;
  uint32_t headerSize = 40;  // other sizes are padded with zeros after the 40 bytes
  int64_t dataOffset = -1;   // -1: directly after the palette
};
Bytes BmpFile(const BmpLayout& layout);

}  // namespace zentrova::testing
