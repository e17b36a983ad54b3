#include "streams/file_stream.hpp"

#include <algorithm>

#include "base/file_system.hpp"

namespace zentrova {

std::shared_ptr<TFileStream> TFileStream::Open(const std::string& path, OpenMode mode) {
  if (path.empty()) return nullptr;
  std::FILE* file = nullptr;
  switch (mode) {
    case OpenMode::Read:
      if (GetFileKind(path) != FileKind::File) return nullptr;
      file = std::fopen(ResolvePathCase(path).c_str(), "rb");
      break;
    case OpenMode::Write:
      file = std::fopen(path.c_str(), "wb");
      break;
    case OpenMode::ReadWrite:
      file = std::fopen(ResolvePathCase(path).c_str(), "r+b");
      break;
  }
  if (!file) return nullptr;
  return std::shared_ptr<TFileStream>(new TFileStream(file));
}

TFileStream::TFileStream(std::FILE* file) : fFile(file) {
  std::fseek(fFile, 0, SEEK_END);
  fSize = std::ftell(fFile);
  std::fseek(fFile, 0, SEEK_SET);
}

TFileStream::~TFileStream() {
  Close();
}

bool TFileStream::Eof() {
  return !fFile || Pos() >= Size();
}

int64_t TFileStream::Pos() {
  return fFile ? static_cast<int64_t>(std::ftell(fFile)) : -1;
}

int64_t TFileStream::Size() {
  return fFile ? fSize : 0;
}

int64_t TFileStream::Seek(int64_t pos) {
  if (!fFile) return -1;
  if (pos < 0) pos = 0;
  if (std::fseek(fFile, static_cast<long>(pos), SEEK_SET) != 0) return -1;
  return Pos();
}

int TFileStream::Flush() {
  return fFile ? std::fflush(fFile) : 0;
}

int TFileStream::Close() {
  if (fFile) std::fclose(fFile);
  fFile = nullptr;
  return 0;
}

int64_t TFileStream::Read(void* buffer, int64_t count) {
  if (!fFile || count <= 0) return 0;
  return static_cast<int64_t>(std::fread(buffer, 1, static_cast<size_t>(count), fFile));
}

int64_t TFileStream::Write(const void* buffer, int64_t count) {
  if (!fFile || count <= 0) return 0;
  int64_t written = static_cast<int64_t>(std::fwrite(buffer, 1, static_cast<size_t>(count), fFile));
  fSize = std::max(fSize, Pos());
  return written;
}

}  // namespace zentrova
