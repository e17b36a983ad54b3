/*
 * Moves bytes behind the stream interface in three ways. TMemoryStream works on one array whose
 * length is its capacity, while FSize marks how much of it is valid; TDynamicMemoryStream uses a
 * list of chunks instead and adds more as writing proceeds. TSubStream keeps its own position
 * inside a range of another stream and moves that stream there before each transfer.
 * CopyStreamRange turns such a range into an independent dynamic stream.
 */
#include "streams/memory_stream.hpp"

#include <algorithm>
#include <cstring>

namespace zentrova {

TMemoryStream::TMemoryStream(ByteArray buffer) : FBuffer(std::move(buffer)) {
  if (!FBuffer) FBuffer = std::make_shared<std::vector<uint8_t>>();
  FSize = static_cast<int64_t>(FBuffer->size());
}

bool TMemoryStream::Eof() { return FPos >= FSize || FBuffer->empty(); }

int64_t TMemoryStream::Seek(int64_t pos) {
  // The limit is the capacity, not FSize, so a position past the valid data is allowed; Read gives
  // 0 there.
  FPos = std::clamp<int64_t>(pos, 0, static_cast<int64_t>(FBuffer->size()));
  return FPos;
}

int TMemoryStream::Close() {
  if (isProtected) {
    FPos = 0;
    return 0;
  }
  FSize = 0;
  FPos = -1;
  FBuffer = std::make_shared<std::vector<uint8_t>>();
  return 0;
}

int64_t TMemoryStream::Read(void* buffer, int64_t count) {
  if (count <= 0 || FPos < 0) return 0;
  // The array is shared, so its holder may have shortened it since FSize was set; both lengths
  // bound the read.
  int64_t end = std::min<int64_t>(FSize, static_cast<int64_t>(FBuffer->size()));
  int64_t n = std::clamp<int64_t>(end - FPos, 0, count);
  if (n > 0) std::memcpy(buffer, FBuffer->data() + FPos, static_cast<size_t>(n));
  FPos += n;
  return n;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count) {
  if (readonly || count <= 0 || FPos < 0) return 0;
  // Cut to the room left, as the array never grows here: capacity 10, position 8 and count 5 move
  // 2 bytes.
  int64_t n = std::clamp<int64_t>(static_cast<int64_t>(FBuffer->size()) - FPos, 0, count);
  if (n > 0) std::memcpy(FBuffer->data() + FPos, buffer, static_cast<size_t>(n));
  FPos += n;
  FSize = std::max(FSize, FPos);
  return n;
}

int TMemoryStream::Clear() {
  FSize = 0;
  FPos = 0;
  return 0;
}

std::shared_ptr<TMemoryStream> CreateMemoryStream(int64_t capacity) {
  if (capacity <= 0) return nullptr;
  auto stream = std::make_shared<TMemoryStream>(
      std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(capacity), 0));
  // The constructor counts the zero-filled array as content; Clear sets the size to 0 and keeps
  // the capacity.
  stream->Clear();
  return stream;
}

int64_t TDynamicMemoryStream::Seek(int64_t pos) {
  if (pos < 0) pos = 0;
  if (Chunks.empty()) AddChunk();
  // With two chunks, 70000 becomes chunk 1, offset 4464.
  CurrBuff = static_cast<size_t>(pos / CHUNKSIZE);
  if (HasCurrentChunk()) {
    CurrPos = pos % CHUNKSIZE;
    FPos = pos;
  } else {
    // Beyond the allocated chunks the position stops at their end, so with one chunk a seek to
    // 70000 returns 65536.
    CurrBuff = Chunks.size();
    CurrPos = 0;
    FPos = static_cast<int64_t>(Chunks.size()) * CHUNKSIZE;
  }
  return FPos;
}

int TDynamicMemoryStream::Close() {
  if (isProtected) {
    Seek(0);
    return 0;
  }
  Chunks.clear();
  CurrBuff = 0;
  CurrPos = 0;
  FSize = 0;
  FPos = -1;
  return 0;
}

int64_t TDynamicMemoryStream::Read(void* buffer, int64_t count) {
  auto* out = static_cast<uint8_t*>(buffer);
  int64_t done = 0;
  while (done < count && HasCurrentChunk() && FPos < FSize) {
    int64_t n = std::min({count - done, CHUNKSIZE - CurrPos, FSize - FPos});
    std::memcpy(out + done, Chunks[CurrBuff].Buffer.data() + CurrPos, static_cast<size_t>(n));
    done += n;
    FPos += n;
    CurrPos += n;
    if (CurrPos == CHUNKSIZE) {
      ++CurrBuff;
      CurrPos = 0;
    }
  }
  return done;
}

int64_t TDynamicMemoryStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return 0;
  if (Chunks.empty()) {
    AddChunk();
    CurrBuff = 0;
    CurrPos = 0;
  }
  const auto* in = static_cast<const uint8_t*>(buffer);
  int64_t done = 0;
  while (done < count) {
    if (!HasCurrentChunk()) AddChunk();  // only reached at the end of the last chunk
    int64_t n = std::min(count - done, CHUNKSIZE - CurrPos);
    std::memcpy(Chunks[CurrBuff].Buffer.data() + CurrPos, in + done, static_cast<size_t>(n));
    done += n;
    FPos += n;
    CurrPos += n;
    if (CurrPos == CHUNKSIZE) {
      // The next chunk is allocated as soon as the last byte of a chunk is written.
      ++CurrBuff;
      CurrPos = 0;
      if (!HasCurrentChunk()) AddChunk();
    }
  }
  FSize = std::max(FSize, FPos);
  return count;
}

int TDynamicMemoryStream::Clear() {
  // The chunks stay allocated for reuse; Read cannot reach their old bytes while FSize is 0.
  FSize = 0;
  FPos = 0;
  CurrBuff = 0;
  CurrPos = 0;
  return 0;
}

int TSubStream::Reseek() {
  // Another user of the stream may have moved it. The seek is skipped when the position already
  // matches, which spares a file stream its read buffer.
  if (fStream && fStream->Pos() != fOffset + fPos) fStream->Seek(fOffset + fPos);
  return 0;
}

bool TSubStream::Eof() {
  if (!fStream) return true;
  Reseek();
  return fPos >= fSize || fStream->Eof();
}

int64_t TSubStream::Seek(int64_t pos) {
  fPos = std::clamp<int64_t>(pos, 0, fSize);
  Reseek();
  return fPos;
}

int TSubStream::Flush() {
  if (fStream) fStream->Flush();
  return 0;
}

int TSubStream::Close() {
  // This closes the underlying stream for other windows on it too, unless it is a view that only
  // detaches.
  if (fStream) fStream->Close();
  fStream.reset();
  return 0;
}

int64_t TSubStream::Read(void* buffer, int64_t count) {
  if (!fStream) return 0;
  Reseek();
  // Trims the request to the window: size 100, position 90 and count 20 read 10 bytes.
  if (fPos + count > fSize) count = std::max<int64_t>(0, fSize - fPos);
  int64_t n = fStream->Read(buffer, count);
  fPos += n;
  return n;
}

int64_t TSubStream::Write(const void* buffer, int64_t count) {
  if (!fStream) return 0;
  Reseek();
  int64_t n = fStream->Write(buffer, count);
  fPos += n;
  return n;
}

int TSubStream::SkipBytes(int64_t count) {
  Seek(fPos + count);
  return 0;
}

std::shared_ptr<TSubStream> OpenSubStream(const TStreamSource& source, int64_t offset, int64_t size) {
  StreamPtr stream = OpenStream(source);
  if (!stream) return nullptr;
  auto sub = std::make_shared<TSubStream>(std::move(stream), offset, size);
  sub->Reseek();
  return sub;
}

std::shared_ptr<TDynamicMemoryStream> CopyStreamRange(const TStreamSource& source, int64_t offset, int64_t count) {
  if (count <= 0) return nullptr;
  StreamPtr from = OpenStream(source);
  if (!from) return nullptr;
  int64_t remembered = from->Pos();
  from->Seek(offset);
  auto copy = std::make_shared<TDynamicMemoryStream>();
  std::vector<uint8_t> block(4096);
  try {
    // A source that seeks short of offset or ends early leaves the read short: the read error.
    if (from->Pos() != offset) throw StreamReadError();
    for (int64_t left = count; left > 0;) {
      int64_t n = std::min<int64_t>(left, static_cast<int64_t>(block.size()));
      from->ReadBytes(block.data(), n);
      copy->WriteBytes(block.data(), n);
      left -= n;
    }
  } catch (...) {
    // The source may be a view of the caller's open stream, so the old position is restored on
    // failure as on success, and before Close, which detaches the view.
    from->Seek(remembered);
    from->Close();
    throw;
  }
  copy->Seek(0);
  from->Seek(remembered);
  from->Close();
  return copy;
}

}  // namespace zentrova
