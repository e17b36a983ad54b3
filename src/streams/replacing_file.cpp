#include "streams/replacing_file.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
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

std::string FolderOf(const std::string& destination) {
  return destination.substr(0, destination.size() - FilePart(destination).size());
}

// ".NAME." + "PID-N" + ".tmp" in the destination's own folder, so that the rename stays on one file
// system.
std::string TemporaryPrefix(const std::string& destination) {
  return "." + FilePart(destination) + ".";
}

std::string TemporaryName(const std::string& destination, int attempt) {
  return FolderOf(destination) + TemporaryPrefix(destination) + std::to_string(::getpid()) + "-" +
         std::to_string(attempt) + ".tmp";
}

// A file without a name in the destination's folder, so that a run killed while writing leaves
// nothing; -1 where the file system cannot make one, or /proc is missing to give it a name later.
int OpenUnnamed(const std::string& destination) {
  if (::access("/proc/self/fd", X_OK) != 0) return -1;
  const std::string folder = FolderOf(destination);
  return ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
}

// A named temporary file; O_EXCL also refuses a symlink planted under the name.
int OpenNamed(const std::string& destination, std::string& temporary, std::string* reason) {
  for (int attempt = 0; attempt < NAME_ATTEMPTS; ++attempt) {
    temporary = TemporaryName(destination, attempt);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST) {
      Refuse(reason, std::strerror(errno));
      return -1;
    }
  }
  Refuse(reason, "no free temporary name in its folder");
  return -1;
}

// Gives the unnamed file fd the name; false with errno set, EEXIST where the name is taken (a link
// never replaces).
bool Link(int fd, const std::string& name) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// Gives the unnamed file fd a temporary name beside the destination; false with errno set.
bool LinkUnnamed(int fd, const std::string& destination, std::string& temporary) {
  for (int attempt = 0; attempt < NAME_ATTEMPTS; ++attempt) {
    temporary = TemporaryName(destination, attempt);
    if (Link(fd, temporary)) return true;
    if (errno != EEXIST) break;
  }
  temporary.clear();
  return false;
}

}  // namespace

void TReplacingFile::RemoveStaleTemporaries(const std::string& destination) {
  const std::string folder = FolderOf(destination);
  const std::string prefix = TemporaryPrefix(destination);
  for (const std::string& name : ListDirectory(folder.empty() ? "." : folder)) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    int pid = 0;
    const char* digits = name.c_str() + prefix.size();
    auto [end, error] = std::from_chars(digits, name.c_str() + name.size(), pid);
    if (error != std::errc() || pid <= 0 || *end != '-' || name.size() < 4 ||
        name.compare(name.size() - 4, 4, ".tmp") != 0) {
      continue;
    }
    if (::kill(pid, 0) != 0 && errno == ESRCH) ::unlink((folder + name).c_str());
  }
}

std::unique_ptr<TReplacingFile> TReplacingFile::Create(const std::string& destination, std::string* reason) {
  if (std::string refusal = ReplacementRefusal(destination); !refusal.empty()) {
    Refuse(reason, refusal);
    return nullptr;
  }
  std::string temporary;
  int fd = OpenUnnamed(destination);
  if (fd < 0) {
    RemoveStaleTemporaries(destination);
    fd = OpenNamed(destination, temporary, reason);
  }
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, "wb");
  if (!file) {
    Refuse(reason, std::strerror(errno));
    ::close(fd);
    if (!temporary.empty()) ::unlink(temporary.c_str());
    return nullptr;
  }
  return std::unique_ptr<TReplacingFile>(
      new TReplacingFile(destination, temporary, TFileStream::NewFile(file)));
}

TReplacingFile::TReplacingFile(std::string destination, std::string temporary,
                               std::shared_ptr<TFileStream> stream)
    : fDestination(std::move(destination)), fTemporary(std::move(temporary)), fStream(std::move(stream)) {}

TReplacingFile::~TReplacingFile() {
  if (fCommitted) return;
  fStream->Close();
  if (!fTemporary.empty()) ::unlink(fTemporary.c_str());
}

bool TReplacingFile::Commit(std::string* reason) {
  if (fCommitted) return true;
  errno = 0;
  if (fStream->Flush() != 0)
    return Refuse(reason, errno ? std::strerror(errno) : "the data could not all be written");
  const bool unnamed = fTemporary.empty();
  if (unnamed) {
    // A name nothing has yet is given to the file outright; a name taken (also meanwhile: a file, a
    // folder, a symlink planted) goes the way of a temporary name and a rename.
    if (Link(::fileno(fStream->fFile), fDestination)) {
      if (fStream->Close() != 0) {
        const int error = errno;
        ::unlink(fDestination.c_str());
        return Refuse(reason, error ? std::strerror(error) : "the data could not all be written");
      }
      fCommitted = true;
      return true;
    }
    if (errno != EEXIST || !LinkUnnamed(::fileno(fStream->fFile), fDestination, fTemporary))
      return Refuse(reason, std::strerror(errno));
  }
  if (fStream->Close() != 0)
    return Refuse(reason, errno ? std::strerror(errno) : "the data could not all be written");
  if (std::string refusal = ReplacementRefusal(fDestination); !refusal.empty())
    return Refuse(reason, refusal);
  if (std::rename(fTemporary.c_str(), fDestination.c_str()) != 0) return Refuse(reason, std::strerror(errno));
  fCommitted = true;
  return true;
}

}  // namespace zentrova
