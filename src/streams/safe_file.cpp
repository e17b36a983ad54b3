#include "streams/safe_file.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/file_system.hpp"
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

constexpr int NAME_ATTEMPTS = 100;

// A second name for the file at path while its replacement goes in, beside it and named as the
// replacing files' temporaries are (".NAME.PID-kept-N.tmp"), so that a run killed meanwhile leaves
// nothing the next run does not clear. A link keeps the file under its name meanwhile; where the
// file system has none, the file is moved. Empty when neither works.
std::string KeepUnderTemporaryName(const std::string& path) {
  const std::string folder = path.substr(0, path.size() - FilePart(path).size());
  for (int attempt = 0; attempt < NAME_ATTEMPTS; ++attempt) {
    const std::string name = folder + "." + FilePart(path) + "." + std::to_string(::getpid()) + "-kept-" +
                             std::to_string(attempt) + ".tmp";
    if (::link(path.c_str(), name.c_str()) == 0) return name;
    if (errno == EEXIST) continue;
    if (!Exists(name) && std::rename(path.c_str(), name.c_str()) == 0) return name;
    break;
  }
  return "";
}

// One file on its way: its filled temporary, and where the contents it replaces are kept until
// every file is in place.
struct TPendingFile {
  std::string path;
  std::unique_ptr<TReplacingFile> file;
  std::string kept;  // empty when there was no file to replace
  bool committed = false;
};

// Gives every file already replaced its old contents back (or removes it where there was none)
// and drops the second names. An old file that cannot be put back stays under its second name.
void PutBack(std::vector<TPendingFile>& pending) {
  for (auto p = pending.rbegin(); p != pending.rend(); ++p) {
    if (p->kept.empty()) {
      if (p->committed) ::unlink(p->path.c_str());
    } else if (p->committed || !Exists(p->path)) {
      std::rename(p->kept.c_str(), p->path.c_str());
    } else {
      ::unlink(p->kept.c_str());
    }
  }
}

void RefuseLostBackups(const std::vector<TFileToWrite>& files, TBackup backup) {
  if (backup != TBackup::Keep) return;
  for (const TFileToWrite& file : files) {
    const std::string bak = BackupName(file.path);
    if (IsRegularFile(file.path) && Exists(bak)) {
      throw FileWriteError(file.path, bak + " exists already (it would be lost)");
    }
  }
}

TPendingFile Filled(const TFileToWrite& target) {
  std::string reason;
  TPendingFile pending{target.path, TReplacingFile::Create(target.path, &reason), "", false};
  if (!pending.file) throw FileWriteError(target.path, reason);
  try {
    errno = 0;
    target.fill(*pending.file->Stream());
  } catch (const StreamWriteError&) {
    throw FileWriteError(target.path, errno ? std::strerror(errno) : "the data could not all be written");
  }
  return pending;
}

// keep: whether what the file replaces must stay until every file is in place (a backup, or
// files after it that may still fail).
void PutInPlace(TPendingFile& pending, bool keep) {
  if (keep && IsRegularFile(pending.path)) {
    pending.kept = KeepUnderTemporaryName(pending.path);
    if (pending.kept.empty())
      throw FileWriteError(pending.path, std::string("cannot keep the old file: ") + std::strerror(errno));
  }
  std::string reason;
  if (!pending.file->Commit(&reason)) throw FileWriteError(pending.path, reason);
  pending.committed = true;
}

// The kept old contents become NAME.bak; they are still there to be put back if another cannot.
// KeepOldest leaves an existing NAME.bak alone, and the kept contents go once all is in place.
void KeepBackup(TPendingFile& pending, TBackup backup) {
  if (pending.kept.empty()) return;
  const std::string bak = BackupName(pending.path);
  if (backup == TBackup::KeepOldest && Exists(bak)) return;
  if (std::rename(pending.kept.c_str(), bak.c_str()) != 0) {
    throw FileWriteError(pending.path, "cannot keep " + bak + ": " + std::strerror(errno));
  }
  pending.kept = bak;
}

}  // namespace

std::string BackupName(const std::string& path) {
  return path + ".bak";
}

void WriteFilesSafely(const std::vector<TFileToWrite>& files, TBackup backup) {
  RefuseLostBackups(files, backup);
  std::vector<TPendingFile> pending;
  for (const TFileToWrite& file : files) pending.push_back(Filled(file));
  try {
    for (size_t i = 0; i < pending.size(); ++i) {
      PutInPlace(pending[i], backup != TBackup::None || i + 1 < pending.size());
    }
    if (backup != TBackup::None) {
      for (TPendingFile& file : pending) KeepBackup(file, backup);
    }
  } catch (const FileWriteError&) {
    PutBack(pending);
    throw;
  }
  for (const TPendingFile& file : pending) {
    if (!file.kept.empty() && file.kept != BackupName(file.path)) ::unlink(file.kept.c_str());
  }
}

void WriteFileSafely(const std::string& path, const std::function<void(TStream&)>& fill, TBackup backup) {
  WriteFilesSafely({{path, fill}}, backup);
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

}  // namespace zentrova
