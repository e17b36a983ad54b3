// File system queries and DOS-style path handling. Game files are DOS names: when a path does not
// exist as written, a unique case-insensitive match of its file name in the same folder stands in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zentrova {

// Other: something that exists but is neither a regular file nor a folder (a FIFO, a device, a
// socket); opening one could block for ever, so it is never read as a game file.
enum class FileKind { None, File, Folder, Other };

// The path as written when it exists; otherwise the same folder with the one file name that matches
// case-insensitively; otherwise the path unchanged.
std::string ResolvePathCase(const std::string& path);

FileKind GetFileKind(const std::string& path);
// Why the file cannot be read ("no such file", "a folder, not a file", "not a file" for a FIFO or a
// device, else the system's reason); "" when it can be. Nothing is opened.
std::string UnreadableReason(const std::string& path);
// Size in bytes, -1 when the file does not exist.
int64_t GetFileSize(const std::string& path);
// Names (not paths) of the entries of a folder, sorted; empty when it cannot be read.
std::vector<std::string> ListDirectory(const std::string& folder);
bool CreateFolder(const std::string& folder);
// The path itself when it is a folder, else the nearest folder above it that exists (relative paths
// start from the working directory); always an absolute path.
std::string NearestExistingFolder(const std::string& path);
std::string CurrentDirectory();
// The path from the root, "." and ".." steps resolved as written (links are not followed), without a
// trailing separator; relative paths start from the working directory.
std::string AbsolutePath(const std::string& path);
// A folder of the XDG base directory rules: the variable when it holds an absolute path (relative
// values are ignored), else $HOME/homeDefault; "" without a usable HOME.
std::string XdgBaseFolder(const char* variable, const char* homeDefault);

// Path splitting on "/" (and "\" as written by DOS tools). DirectoryPart has no trailing separator
// ("" for a bare name); ExtensionPart is the text after the last "." of the file part ("" without).
std::string DirectoryPart(const std::string& path);
std::string FilePart(const std::string& path);
std::string ExtensionPart(const std::string& path);
// True for a bare file name, one that names an entry of the folder it is joined to: not empty, no
// path separator, not "." or "..". Names read from game files must be ones.
bool IsPlainFileName(const std::string& name);
// Joins a folder and a name with the platform's separator (no doubled separator).
std::string JoinPath(const std::string& folder, const std::string& name);

std::string UpperCase(std::string text);
std::string LowerCase(std::string text);
// Removes characters up to code 32 from both ends.
std::string Trim(const std::string& text);

}  // namespace zentrova
