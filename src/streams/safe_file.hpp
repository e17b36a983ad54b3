// The one way the program writes a file: filled through a little-endian stream under a temporary name
// in the same folder, then renamed over the name, so a failed run leaves the old file (or none) there
// and a link planted under the name is replaced, never written through.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "streams/stream.hpp"
#include "streams/stream_open.hpp"

namespace zentrova {

// The file that could not be written and the reason, as "Couldn't write PATH: REASON".
class FileWriteError : public std::runtime_error {
 public:
  FileWriteError(const std::string& path, const std::string& reason)
      : std::runtime_error("Couldn't write " + path + ": " + reason), fPath(path), fReason(reason) {}
  const std::string& Path() const { return fPath; }
  const std::string& Reason() const { return fReason; }

 private:
  std::string fPath;
  std::string fReason;
};

enum class TBackup : uint8_t {
  None,        // the old file is simply replaced
  Keep,        // an existing file stays as NAME.bak; an existing NAME.bak is an error
  Overwrite,   // the same, but an existing NAME.bak is replaced
  KeepOldest,  // the same, but an existing NAME.bak stays as it is: the first version replaced is kept
};

// Fills path through fill. A StreamWriteError out of fill, a full disk, a folder or device under the
// name, or a failed rename raise FileWriteError with the temporary file gone; any other exception of
// fill passes through, likewise leaving nothing behind.
void WriteFileSafely(const std::string& path, const std::function<void(TStream&)>& fill,
                     TBackup backup = TBackup::None);
void WriteFileSafely(const std::string& path, std::span<const uint8_t> bytes, TBackup backup = TBackup::None);

struct TFileToWrite {
  std::string path;
  std::function<void(TStream&)> fill;
};

// Files that must change together (an archive of several files): every refusal that needs no
// writing (a backup that would be lost) comes first, then every file is filled under a temporary
// name, and only then are they put in place. When one cannot be, those already replaced get their
// old contents back, so either all files are new or all are as they were (and no backup is left).
// Errors as WriteFileSafely.
void WriteFilesSafely(const std::vector<TFileToWrite>& files, TBackup backup = TBackup::None);

// What the readers' save operations take: a path goes through WriteFileSafely, a stream or a URL of a
// protocol is written as it opens. False when the target could not be written in full (reason, when
// given, then says why); exceptions of fill other than StreamWriteError pass through.
bool WriteTarget(const TStreamSource& target, const std::function<void(TStream&)>& fill,
                 std::string* reason = nullptr);

// "NAME.bak" beside path.
std::string BackupName(const std::string& path);

}  // namespace zentrova
