#include "streams/file_stream.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "base/file_system.hpp"

namespace zentrova {

namespace {

// Large enough that most exported pictures go to the file in one write.
constexpr size_t NEW_FILE_BUFFER = size_t{64} << 10;

// Only regular files are opened. The descriptor is opened non-blocking and checked afterwards, so a
// FIFO or device (also one swapped in after an earlier check) is refused instead of blocking in open().
// size: the file's, from that check.
std::FILE* OpenRegularFile(const std::string& path, int flags, const char* mode, int64_t& size) {
  int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  struct stat info {};
  // F_SETFL takes only the status flags of `flags`, of which there are none: O_NONBLOCK goes.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ::fcntl(fd, F_SETFL, flags) != 0) {
    ::close(fd);
    return nullptr;
  }
  std::FILE* file = ::fdopen(fd, mode);
  if (!file) ::close(fd);
  size = static_cast<int64_t>(info.st_size);
  return file;
}

// The path as written, else (when there is nothing under it) a case-insensitive match of its name:
// trying the name first spares a question to the file system for every file that is there.
std::FILE* OpenExistingFile(const std::string& path, int flags, const char* mode, int64_t& size) {
  if (std::FILE* file = OpenRegularFile(path, flags, mode, size)) return file;
  const std::string resolved = ResolvePathCase(path);
  return resolved == path ? nullptr : OpenRegularFile(resolved, flags, mode, size);
}

}  // namespace

std::shared_ptr<TFileStream> TFileStream::Open(const std::string& path, OpenMode mode) {
  if (path.empty()) return nullptr;
  std::FILE* file = nullptr;
  int64_t size = 0;
  switch (mode) {
    case OpenMode::Read:
      file = OpenExistingFile(path, O_RDONLY, "rb", size);
      break;
    case OpenMode::Write:
      file = OpenRegularFile(path, O_WRONLY | O_CREAT | O_TRUNC, "wb", size);
      break;
    case OpenMode::ReadWrite:
      file = OpenExistingFile(path, O_RDWR, "r+b", size);
      break;
  }
  if (!file) return nullptr;
  return std::shared_ptr<TFileStream>(new TFileStream(file, size));
}

TFileStream::TFileStream(std::FILE* file, int64_t size) : fFile(file), fSize(size) {}

std::shared_ptr<TFileStream> TFileStream::NewFile(std::FILE* file) {
  std::shared_ptr<TFileStream> stream(new TFileStream(file, 0));
  stream->fBuffer = std::make_unique_for_overwrite<char[]>(NEW_FILE_BUFFER);
  std::setvbuf(file, stream->fBuffer.get(), _IOFBF, NEW_FILE_BUFFER);
  return stream;
}

TFileStream::~TFileStream() {
  Close();
}

bool TFileStream::Eof() {
  return !fFile || Pos() >= Size();
}

int64_t TFileStream::Pos() {
  return fFile ? fPos : -1;
}

int64_t TFileStream::Size() {
  return fFile ? fSize : 0;
}

int64_t TFileStream::Seek(int64_t pos) {
  if (!fFile) return -1;
  if (pos < 0) pos = 0;
  if (pos == fPos) return fPos;  // keeps the buffer
  if (std::fseek(fFile, static_cast<long>(pos), SEEK_SET) != 0) return -1;
  fPos = pos;
  fLast = TLast::Seek;
  return fPos;
}

void TFileStream::Turn(TLast next) {
  // Reading after writing and writing after reading need a seek in between.
  if ((fLast == TLast::Read && next == TLast::Write) || (fLast == TLast::Write && next == TLast::Read))
    std::fseek(fFile, static_cast<long>(fPos), SEEK_SET);
  fLast = next;
}

int TFileStream::Flush() {
  return fFile ? std::fflush(fFile) : 0;
}

int TFileStream::Close() {
  if (!fFile) return 0;
  // Buffered data that cannot be written shows only here.
  int result = std::fclose(fFile) == 0 ? 0 : -1;
  // fclose gives up the FILE even when it fails, so the pointer is dropped either way and a second
  // Close returns 0.
  fFile = nullptr;
  return result;
}

int64_t TFileStream::Read(void* buffer, int64_t count) {
  if (!fFile || count <= 0) return 0;
  Turn(TLast::Read);
  const auto read = static_cast<int64_t>(std::fread(buffer, 1, static_cast<size_t>(count), fFile));
  fPos += read;
  return read;
}

int64_t TFileStream::Write(const void* buffer, int64_t count) {
  if (!fFile || count <= 0) return 0;
  Turn(TLast::Write);
  const auto written = static_cast<int64_t>(std::fwrite(buffer, 1, static_cast<size_t>(count), fFile));
  fPos += written;
  fSize = std::max(fSize, fPos);
  return written;
}

}  // namespace zentrova
