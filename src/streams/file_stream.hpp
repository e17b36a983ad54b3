// Streams over files on disk.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "streams/stream.hpp"

namespace zentrova {

enum class OpenMode { Read, Write, ReadWrite };

class TFileStream : public TStream {
 public:
  // Opens path (reading falls back to a case-insensitive match of the name); null on failure and for
  // anything but a regular file (a FIFO or a device is never waited for).
  static std::shared_ptr<TFileStream> Open(const std::string& path, OpenMode mode);
  ~TFileStream() override;

  bool Eof() override;
  int64_t Pos() override;
  int64_t Size() override;
  int64_t Seek(int64_t pos) override;
  int Flush() override;
  int Close() override;
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;

 private:
  friend class TReplacingFile;
  // A file just opened, at its start, of size bytes.
  TFileStream(std::FILE* file, int64_t size);
  // A file just made, so empty, written through a buffer of its own: its size and the block size
  // the C library would size a buffer by are each a question to the file system, for every file an
  // export writes.
  static std::shared_ptr<TFileStream> NewFile(std::FILE* file);
  enum class TLast { Seek, Read, Write };
  void Turn(TLast next);

  std::FILE* fFile;
  // Known once at opening and kept up by Read, Write and Seek: asking the file is a system call
  // (and a seek throws away the read buffer), and the readers ask before every word.
  int64_t fSize = 0;
  int64_t fPos = 0;
  TLast fLast = TLast::Seek;
  std::unique_ptr<char[]> fBuffer;  // the file's buffer, when it is not the C library's
};

}  // namespace zentrova
