// A fresh folder under the system temporary folder, removed with everything in it at the end of a test.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zentrova::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return fPath; }
  std::string File(const std::string& name) const { return fPath + "/" + name; }
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) const;
  void Write(const std::string& name, const std::string& text) const;
  std::vector<uint8_t> Read(const std::string& name) const;

 private:
  std::string fPath;
};

// Changes the working directory for the lifetime of the object.
class ScopedWorkingDirectory {
 public:
  explicit ScopedWorkingDirectory(const std::string& path);
  ~ScopedWorkingDirectory();

 private:
  std::filesystem::path fPrevious;
};

// The shareware game's folder, or "" when it is not there (tests then skip).
std::string GameDataDir();
// The shareware game's level files, sorted; empty when the game is not there.
std::vector<std::string> SharewareLevelPaths();
// The whole file; empty when it cannot be read.
std::vector<uint8_t> ReadFileBytes(const std::string& path);
// The chunked EGA archive of another game of the family ("EGAHEAD.KDR", ...), or "" when absent.
std::string ChunkedArchiveDir();

}  // namespace zentrova::testing
