/*
 * Splits and joins paths as text and asks the file system about them. The queries for a file's
 * kind, size and readability go through ResolvePathCase, so they answer for the file that stands
 * in when only the case of its name differs. Listing or creating a folder, and looking for the
 * nearest one, take the path as written. Failures come back as values such as None, -1 or an empty
 * list.
 */
#include "base/file_system.hpp"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace zentrova {

namespace fs = std::filesystem;

namespace {

bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

size_t LastSeparator(const std::string& path) {
  // i stays one above the index looked at, because an unsigned index counting down could not go
  // below 0 to end the loop.
  for (size_t i = path.size(); i > 0; --i) {
    if (IsSeparator(path[i - 1])) return i - 1;
  }
  return std::string::npos;
}

char UpperLetter(char c) {
  // Plain arithmetic instead of toupper keeps the result independent of the locale and leaves the
  // bytes of UTF-8 letters alone.
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Folding ASCII letters only, as UpperCase does.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return UpperLetter(x) == UpperLetter(y); });
}

}  // namespace

std::string UpperCase(std::string text) {
  for (char& c : text) c = UpperLetter(c);
  return text;
}

std::string LowerCase(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::string Trim(const std::string& text) {
  // The casts below matter where char is signed: bytes above 127 would be negative there and be
  // trimmed as if they were blanks.
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= 32) ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32) --end;
  return text.substr(begin, end - begin);
}

std::string DirectoryPart(const std::string& path) {
  size_t sep = LastSeparator(path);
  return sep == std::string::npos ? std::string() : path.substr(0, sep);
}

std::string FilePart(const std::string& path) {
  size_t sep = LastSeparator(path);
  return sep == std::string::npos ? path : path.substr(sep + 1);
}

std::string ExtensionPart(const std::string& path) {
  // Looking in the file part only keeps the dot of a folder out: "games.old/LEVEL" has no
  // extension.
  std::string name = FilePart(path);
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

bool IsPlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  return std::none_of(name.begin(), name.end(), IsSeparator);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  // A separator put before the name here would move it to the root.
  if (folder.empty()) return name;
  if (IsSeparator(folder.back())) return folder + name;
  return folder + "/" + name;
}

std::string ResolvePathCase(const std::string& path) {
  std::error_code ec;
  // The name as written wins, even if others differ from it only in case.
  if (path.empty() || fs::exists(fs::path(path), ec)) return path;
  std::string folder = DirectoryPart(path);
  std::string name = FilePart(path);
  if (name.empty()) return path;
  std::string found;
  // Only the last step of the path is matched. If the folder itself is written in the wrong case,
  // the list is empty and the path comes back unchanged.
  for (const std::string& candidate : ListDirectory(folder)) {
    if (!SameIgnoringCase(candidate, name)) continue;
    if (!found.empty()) return path;  // ambiguous: two names differ only in case
    found = candidate;
  }
  if (found.empty()) return path;
  // Everything before the name stays as written, separator included: "GAME/level01.ck1" keeps its
  // first 16 - 11 = 5 characters and gets "LEVEL01.CK1".
  return folder.empty() ? found : path.substr(0, path.size() - name.size()) + found;
}

FileKind GetFileKind(const std::string& path) {
  std::error_code ec;
  // Links are followed, so a link counts as what it points to and a dangling one as None.
  fs::file_status status = fs::status(fs::path(ResolvePathCase(path)), ec);
  if (ec) return FileKind::None;
  if (fs::is_directory(status)) return FileKind::Folder;
  if (fs::is_regular_file(status)) return FileKind::File;
  if (fs::exists(status)) return FileKind::Other;
  return FileKind::None;
}

std::string UnreadableReason(const std::string& path) {
  switch (GetFileKind(path)) {
    case FileKind::None:
      return "no such file";
    case FileKind::Folder:
      return "a folder, not a file";
    case FileKind::Other:
      return "not a file";
    case FileKind::File:
      break;
  }
  // Asked without opening it: opening a named pipe put there meanwhile would wait for a writer.
  return access(ResolvePathCase(path).c_str(), R_OK) == 0 ? "" : std::strerror(errno);
}

int64_t GetFileSize(const std::string& path) {
  std::error_code ec;
  auto size = fs::file_size(fs::path(ResolvePathCase(path)), ec);
  // -1 stands for any failure, a folder's path among them, not just for a missing file.
  return ec ? -1 : static_cast<int64_t>(size);
}

// Read with readdir: a game's folder is listed for every file it lacks, and a path object for each
// entry cost start-up tens of microseconds a listing.
std::vector<std::string> ListDirectory(const std::string& folder) {
  std::vector<std::string> names;
  // opendir refuses an empty name, which here means the working directory.
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return names;
  while (const dirent* entry = readdir(dir)) {
    std::string_view name = entry->d_name;
    // The name is copied, since the next readdir may overwrite the entry.
    if (name != "." && name != "..") names.emplace_back(name);
  }
  closedir(dir);
  // readdir promises no order; sorting makes the result repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

bool CreateFolder(const std::string& folder) {
  std::error_code ec;
  fs::create_directories(fs::path(folder), ec);
  // create_directories returns false for a folder that was already there, so the outcome is judged
  // by whether the folder exists now.
  return fs::is_directory(fs::path(folder), ec);
}

std::string NearestExistingFolder(const std::string& path) {
  std::error_code ec;
  // Made absolute so that the climb below ends at the root, which has no relative part. With only
  // /games present, "/games/ck1/level01.ck1" goes to "/games/ck1" and then "/games".
  fs::path folder = fs::absolute(fs::path(path.empty() ? "." : path), ec).lexically_normal();
  while (!fs::is_directory(folder, ec) && folder.has_relative_path()) folder = folder.parent_path();
  return folder.string();
}

std::string CurrentDirectory() {
  std::error_code ec;
  return fs::current_path(ec).string();
}

std::string AbsolutePath(const std::string& path) {
  std::error_code ec;
  // Normalising can leave a separator at the end ("/games/ck1/.." becomes "/games/"). The loop
  // below removes it but spares the root itself.
  std::string text = fs::absolute(fs::path(path.empty() ? "." : path), ec).lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

std::string XdgBaseFolder(const char* variable, const char* homeDefault) {
  const char* value = std::getenv(variable);
  if (value && value[0] == '/') return value;
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return JoinPath(home, homeDefault);
  return std::string();
}

}  // namespace zentrova
