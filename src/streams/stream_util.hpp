// Small helpers for readers that take any stream: closing on every way out, the bytes left, and
// opening a source so that it can be read more than once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "streams/stream.hpp"
#include "streams/stream_open.hpp"

namespace zentrova {

// Closes the stream when the scope ends, also when a read error is on its way out.
class TScopedClose {
 public:
  explicit TScopedClose(StreamPtr stream) : fStream(std::move(stream)) {}
  ~TScopedClose() {
    if (fStream) fStream->Close();
  }
  TScopedClose(const TScopedClose&) = delete;
  TScopedClose& operator=(const TScopedClose&) = delete;

 private:
  StreamPtr fStream;
};

// Bytes between the position and the end (0 when the position is unknown); what any count read from
// the stream is checked against.
int64_t RemainingBytes(TStream& stream);

// Opens the source for reading; a stream that cannot tell its position (-1) is first read whole into
// memory so that readers can seek back. Null when it cannot be opened.
StreamPtr OpenSeekableStream(const TStreamSource& source);

// Every byte of a stream from its start, as a memory stream that was decoded into or written to
// holds them.
std::vector<uint8_t> Contents(TStream& stream);

// Reads exactly `length` bytes; the text up to the first zero byte, or "" when fewer bytes came.
std::string ReadFixedString(TStream& stream, int32_t length);

}  // namespace zentrova
