#include "codecs/deflate.hpp"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace zentrova {

namespace {

constexpr int WINDOW_BITS = 15;
constexpr int GZIP_WINDOW = 16;  // added to the window bits, asks zlib for the gzip wrapper
constexpr int MEMORY_LEVEL = 8;

int WindowBits(DeflateWrapper wrapper) {
  return wrapper == DeflateWrapper::Gzip ? WINDOW_BITS + GZIP_WINDOW : WINDOW_BITS;
}

// zlib counts in unsigned ints; the buffers here stay far below that.
uInt Count(size_t size) {
  return static_cast<uInt>(std::min<size_t>(size, std::numeric_limits<uInt>::max()));
}

}  // namespace

std::vector<uint8_t> Deflate(std::span<const uint8_t> bytes, DeflateWrapper wrapper) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, WindowBits(wrapper), MEMORY_LEVEL,
                   Z_DEFAULT_STRATEGY) != Z_OK) {
    return {};
  }
  std::vector<uint8_t> out(deflateBound(&stream, static_cast<uLong>(bytes.size())));
  stream.next_in = const_cast<Bytef*>(bytes.data());
  stream.avail_in = Count(bytes.size());
  stream.next_out = out.data();
  stream.avail_out = Count(out.size());
  const int status = deflate(&stream, Z_FINISH);
  out.resize(status == Z_STREAM_END ? stream.total_out : 0);
  deflateEnd(&stream);
  return out;
}

std::optional<std::vector<uint8_t>> Inflate(std::span<const uint8_t> data, DeflateWrapper wrapper,
                                            size_t size) {
  z_stream stream{};
  if (inflateInit2(&stream, WindowBits(wrapper)) != Z_OK) return std::nullopt;
  // One byte more than wanted tells data that inflates to more from data that fits.
  std::vector<uint8_t> out(size + 1);
  stream.next_in = const_cast<Bytef*>(data.data());
  stream.avail_in = Count(data.size());
  stream.next_out = out.data();
  stream.avail_out = Count(out.size());
  const int status = inflate(&stream, Z_FINISH);
  const size_t produced = stream.total_out;
  const bool dataLeft = stream.avail_in != 0;
  inflateEnd(&stream);
  if (status != Z_STREAM_END || produced != size || dataLeft) return std::nullopt;
  out.resize(size);
  return out;
}

}  // namespace zentrova
