// Streams over files on disk.
#pragma once

#include <cstdio>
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
  explicit TFileStream(std::FILE* file);
  std::FILE* fFile;
  // Known once at opening and kept up by Write: asking the file means two seeks, which throw away its
  // read buffer, and the readers ask before every word.
  int64_t fSize = 0;
};

}  // namespace zentrova
