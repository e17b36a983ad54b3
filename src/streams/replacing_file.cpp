#include "streams/replacing_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/file_system.hpp"

namespace zentrova {

namespace {

// Attempts at a free temporary name before giving up (names left by runs that were killed).
constexpr int NAME_ATTEMPTS = 100;

// Empty when the destination may be replaced, else why not.
std::string ReplacementRefusal(const std::string& destination) {
  if (!IsPlainFileName(FilePart(destination))) return "not a file name";
  struct stat info {};
  if (::lstat(destination.c_str(), &info) != 0) return errno == ENOENT ? "" : std::strerror(errno);
  if (S_ISDIR(info.st_mode)) return "a folder has that name";
  if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) return "not a regular file";
  return "";
}

bool Refuse(std::string* reason, const std::string& why) {
  if (reason) *reason = why;
  return false;
}

// ".NAME.PID-N.tmp" in the destination's own folder, so that the rename stays on one file system.
std::string TemporaryName(const std::string& destination, int attempt) {
  const std::string name = FilePart(destination);
  const std::string folder = destination.substr(0, destination.size() - name.size());
  return folder + "." + name + "." + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp";
}

}  // namespace

std::unique_ptr<TReplacingFile> TReplacingFile::Create(const std::string& destination, std::string* reason) {
  if (std::string refusal = ReplacementRefusal(destination); !refusal.empty()) {
    Refuse(reason, refusal);
    return nullptr;
  }
  for (int attempt = 0; attempt < NAME_ATTEMPTS; ++attempt) {
    std::string temporary = TemporaryName(destination, attempt);
    // O_EXCL also refuses a symlink planted under the temporary name.
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      Refuse(reason, std::strerror(errno));
      return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) {
      Refuse(reason, std::strerror(errno));
      ::close(fd);
      ::unlink(temporary.c_str());
      return nullptr;
    }
    auto stream = std::shared_ptr<TFileStream>(new TFileStream(file));
    return std::unique_ptr<TReplacingFile>(new TReplacingFile(destination, temporary, stream));
  }
  Refuse(reason, "no free temporary name in its folder");
  return nullptr;
}

TReplacingFile::TReplacingFile(std::string destination, std::string temporary,
                               std::shared_ptr<TFileStream> stream)
    : fDestination(std::move(destination)), fTemporary(std::move(temporary)), fStream(std::move(stream)) {}

TReplacingFile::~TReplacingFile() {
  if (fCommitted) return;
  fStream->Close();
  ::unlink(fTemporary.c_str());
}

bool TReplacingFile::Commit(std::string* reason) {
  if (fCommitted) return true;
  errno = 0;
  const bool whole = fStream->Flush() == 0 && fStream->Close() == 0;
  if (!whole) return Refuse(reason, errno ? std::strerror(errno) : "the data could not all be written");
  if (std::string refusal = ReplacementRefusal(fDestination); !refusal.empty()) return Refuse(reason, refusal);
  if (std::rename(fTemporary.c_str(), fDestination.c_str()) != 0) return Refuse(reason, std::strerror(errno));
  fCommitted = true;
  return true;
}

}  // namespace zentrova
