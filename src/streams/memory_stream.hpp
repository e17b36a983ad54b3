// In-memory streams: a fixed-capacity stream over a byte array (the output of the decompressors,
// which never grows) and a growable stream of 64 KiB chunks (files cut out of larger files).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "streams/stream.hpp"
#include "streams/stream_open.hpp"

namespace zentrova {

using ByteArray = std::shared_ptr<std::vector<uint8_t>>;

class TMemoryStream : public TStream {
 public:
  TMemoryStream() : FBuffer(std::make_shared<std::vector<uint8_t>>()) {}
  // Installs an existing array (shared, not copied) as the whole, already valid, content.
  explicit TMemoryStream(ByteArray buffer);

  bool Eof() override;
  int64_t Pos() override { return FPos; }
  int64_t Size() override { return FSize; }
  int64_t Seek(int64_t pos) override;
  int Close() override;
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  virtual int Clear();

  const ByteArray& Buffer() const { return FBuffer; }

  bool isProtected = false;  // Close only rewinds
  bool readonly = false;     // Write moves nothing

 protected:
  int64_t FSize = 0;
  int64_t FPos = 0;
  ByteArray FBuffer;
};

// Null when capacity is 0 or negative.
std::shared_ptr<TMemoryStream> CreateMemoryStream(int64_t capacity);

struct TDynamicBuffer {
  std::vector<uint8_t> Buffer;
};

class TDynamicMemoryStream : public TMemoryStream {
 public:
  static constexpr int64_t CHUNKSIZE = 65536;

  bool Eof() override { return FPos >= FSize; }
  int64_t Seek(int64_t pos) override;
  int Close() override;
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int Clear() override;

  size_t ChunkCount() const { return Chunks.size(); }

 private:
  void AddChunk() { Chunks.push_back(TDynamicBuffer{std::vector<uint8_t>(CHUNKSIZE, 0)}); }
  bool HasCurrentChunk() const { return CurrBuff < Chunks.size(); }

  std::vector<TDynamicBuffer> Chunks;
  size_t CurrBuff = 0;  // index into Chunks; Chunks.size() means "no current chunk"
  int64_t CurrPos = 0;
};

// A window onto [offset, offset + size) of another stream. Every operation seeks the underlying
// stream to its own position first, so several windows can share one stream.
class TSubStream : public TStream {
 public:
  TSubStream(StreamPtr stream, int64_t offset, int64_t size)
      : fStream(std::move(stream)), fOffset(offset), fSize(size) {}

  bool Eof() override;
  int64_t Pos() override { return fPos; }
  int64_t Size() override { return fSize; }
  int64_t Seek(int64_t pos) override;
  int Flush() override;
  int Close() override;
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int SkipBytes(int64_t count) override;
  virtual int Reseek();

 private:
  StreamPtr fStream;
  int64_t fOffset;
  int64_t fSize;
  int64_t fPos = 0;
};

std::shared_ptr<TSubStream> OpenSubStream(const TStreamSource& source, int64_t offset, int64_t size);

// Copies count bytes at offset of the source into a new dynamic stream positioned at 0. Null when
// count is not positive or the source cannot be opened; a source too short raises StreamReadError.
std::shared_ptr<TDynamicMemoryStream> CopyStreamRange(const TStreamSource& source, int64_t offset, int64_t count);

}  // namespace zentrova
