// Files that replace their destination only when they are whole: written beside it as a file without
// a name (or, where the file system has none, under a temporary name), named and renamed over it when
// complete, so a failed or interrupted write leaves the old file as it was and no litter.
#pragma once

#include <memory>
#include <string>

#include "streams/file_stream.hpp"

namespace zentrova {

class TReplacingFile {
 public:
  // Null when the destination is a folder, a FIFO or a device, or the temporary file cannot be made
  // in its folder; reason, when given, then says why. A symlink at the destination is replaced
  // itself, never written through.
  static std::unique_ptr<TReplacingFile> Create(const std::string& destination,
                                                std::string* reason = nullptr);
  // Removes the temporary file unless Commit put it in place.
  ~TReplacingFile();
  TReplacingFile(const TReplacingFile&) = delete;
  TReplacingFile& operator=(const TReplacingFile&) = delete;

  // Removes the named temporary files of destination that runs no longer alive left behind; done
  // before each named temporary file is made.
  static void RemoveStaleTemporaries(const std::string& destination);

  // The temporary file; valid until Commit or the end of this object.
  StreamPtr Stream() const { return fStream; }
  // Closes the temporary file and renames it over the destination. False, with the destination
  // unchanged, when the data could not all be written or the rename fails; reason then says why.
  bool Commit(std::string* reason = nullptr);

 private:
  TReplacingFile(std::string destination, std::string temporary, std::shared_ptr<TFileStream> stream);
  std::string fDestination;
  std::string fTemporary;  // empty while the file has no name
  std::shared_ptr<TFileStream> fStream;
  bool fCommitted = false;
};

}  // namespace zentrova
