/*
 * Helpers that work through TStream's virtual calls alone and treat negative positions, sizes and
 * counts as nothing there.
 */
#include "streams/stream_util.hpp"

#include <algorithm>
#include <vector>

#include "streams/memory_stream.hpp"

namespace zentrova {

// A position past the end also gives 0, never a negative count.
int64_t RemainingBytes(TStream& stream) {
  int64_t pos = stream.Pos();
  return pos < 0 ? 0 : std::max<int64_t>(0, stream.Size() - pos);
}

StreamPtr OpenSeekableStream(const TStreamSource& source) {
  StreamPtr stream = OpenStream(source, OpenMode::Read);
  // Null and seekable streams go back untouched; only the others are drained and closed below.
  if (!stream || stream->Pos() >= 0) return stream;
  auto bytes = std::make_shared<std::vector<uint8_t>>();
  uint8_t block[65536];
  for (int64_t got; (got = stream->Read(block, sizeof block)) > 0;)
    bytes->insert(bytes->end(), block, block + got);
  stream->Close();
  return std::make_shared<TMemoryStream>(bytes);
}

std::string ReadFixedString(TStream& stream, int32_t length) {
  // The length may come straight from a file, so it is checked before it becomes a buffer size.
  if (length <= 0) return std::string();
  std::vector<char> bytes(static_cast<size_t>(length));
  if (stream.Read(bytes.data(), length) != length) return std::string();
  size_t end = 0;
  while (end < bytes.size() && bytes[end] != '\0') ++end;
  return std::string(bytes.data(), end);
}

std::vector<uint8_t> Contents(TStream& stream) {
  std::vector<uint8_t> bytes(static_cast<size_t>(std::max<int64_t>(stream.Size(), 0)));
  stream.Seek(0);
  // Shrinks the buffer to what Read delivered, which may be less than Size announced.
  bytes.resize(static_cast<size_t>(
      std::max<int64_t>(stream.Read(bytes.data(), static_cast<int64_t>(bytes.size())), 0)));
  return bytes;
}

}  // namespace zentrova
