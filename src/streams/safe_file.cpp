#include "streams/safe_file.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "streams/replacing_file.hpp"

namespace zentrova {

namespace {

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool Exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// Makes NAME.bak another name of the file at path, which stays where it is (a rename would leave
// no file under the name until the new one is in place); made tells whether it did. Empty on success,
// else the reason.
std::string LinkBackup(const std::string& path, TBackup backup, bool& made) {
  const std::string bak = BackupName(path);
  made = false;
  if (Exists(bak)) {
    if (backup == TBackup::KeepOldest) return "";
    if (backup == TBackup::Keep) return bak + " exists already (it would be lost)";
    if (::unlink(bak.c_str()) != 0) return "cannot remove " + bak + ": " + std::strerror(errno);
  }
  if (::link(path.c_str(), bak.c_str()) == 0) {
    made = true;
    return "";
  }
  return "cannot keep " + bak + ": " + std::strerror(errno);
}

std::unique_ptr<TReplacingFile> FilledFile(const std::string& path,
                                           const std::function<void(TStream&)>& fill) {
  std::string reason;
  std::unique_ptr<TReplacingFile> file = TReplacingFile::Create(path, &reason);
  if (!file) throw FileWriteError(path, reason);
  try {
    errno = 0;
    fill(*file->Stream());
  } catch (const StreamWriteError&) {
    throw FileWriteError(path, errno ? std::strerror(errno) : "the data could not all be written");
  }
  return file;
}

}  // namespace

std::string BackupName(const std::string& path) {
  return path + ".bak";
}

void WriteFileSafely(const std::string& path, const std::function<void(TStream&)>& fill, TBackup backup) {
  std::unique_ptr<TReplacingFile> file = FilledFile(path, fill);
  std::string reason;
  bool backedUp = false;
  if (backup != TBackup::None && IsRegularFile(path)) {
    if (std::string refusal = LinkBackup(path, backup, backedUp); !refusal.empty()) {
      throw FileWriteError(path, refusal);
    }
  }
  if (!file->Commit(&reason)) {
    if (backedUp) ::unlink(BackupName(path).c_str());
    throw FileWriteError(path, reason);
  }
}

bool WriteTarget(const TStreamSource& target, const std::function<void(TStream&)>& fill,
                 std::string* reason) {
  if (target.IsFilePath()) {
    try {
      WriteFileSafely(target.Url(), fill);
      return true;
    } catch (const FileWriteError& e) {
      if (reason) *reason = e.Reason();
      return false;
    }
  }
  StreamPtr out = OpenStream(target, OpenMode::Write);
  if (!out) {
    if (reason) *reason = "cannot be opened for writing";
    return false;
  }
  bool whole = true;
  try {
    fill(*out);
    whole = out->Flush() == 0;
  } catch (const StreamWriteError&) {
    whole = false;
  }
  whole = out->Close() == 0 && whole;
  if (!whole && reason) *reason = "the data could not all be written";
  return whole;
}

void WriteFileSafely(const std::string& path, std::span<const uint8_t> bytes, TBackup backup) {
  WriteFileSafely(
      path, [&](TStream& out) { out.WriteBytes(bytes.data(), static_cast<int64_t>(bytes.size())); }, backup);
}

void WriteFilesSafely(const std::vector<TFileToWrite>& files) {
  std::vector<std::unique_ptr<TReplacingFile>> filled;
  filled.reserve(files.size());
  for (const TFileToWrite& file : files) filled.push_back(FilledFile(file.path, file.fill));
  for (size_t i = 0; i < filled.size(); ++i) {
    std::string reason;
    if (!filled[i]->Commit(&reason)) throw FileWriteError(files[i].path, reason);
  }
}

}  // namespace zentrova
