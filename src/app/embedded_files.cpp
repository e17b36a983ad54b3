#include "app/embedded_files.hpp"

#include <optional>
#include <set>

#include "app/mod_patches.hpp"
#include "base/file_system.hpp"
#include "base/log.hpp"
#include "streams/dos_exe.hpp"

namespace zentrova {

namespace {

// The indices i below count that have any "file<i>." key in the kind's section, ascending. An
// index without keys lists nothing (its size defaults to 0), so walking these instead of every
// index up to count gives the same files, and a mistyped huge count cannot stall start-up.
std::set<int32_t> ListedIndices(const TIniParser& config, const std::string& kind, int32_t count) {
  std::set<int32_t> indices;
  const TIniParser::KeyMap* keys = config.Section(kind);
  if (!keys) return indices;
  for (const auto& [key, value] : *keys) {
    if (key.rfind("FILE", 0) != 0) continue;
    size_t dot = key.find('.', 4);
    if (dot == std::string::npos || dot == 4 || dot > 4 + 10) continue;
    std::string digits = key.substr(4, dot - 4);
    // Only the plain decimal form is the key of an index ("file05" is not file 5).
    if (digits.find_first_not_of("0123456789") != std::string::npos ||
        (digits.size() > 1 && digits[0] == '0')) {
      continue;
    }
    int64_t index = std::stoll(digits);
    if (index < count) indices.insert(static_cast<int32_t>(index));
  }
  return indices;
}

// Unpacks into memory; the file stream itself when the executable is not packed or is damaged.
StreamPtr UnpackedOrPlain(const StreamPtr& file, const std::string& entry) {
  auto unpacked = std::make_shared<TDynamicMemoryStream>();
  std::string failure;
  int result = 1;
  try {
    result = UnpackExe(file, unpacked, &failure);
  } catch (const std::exception& error) {
    failure = error.what();
  }
  if (result == 0) {
    file->Close();
    return unpacked;
  }
  if (!failure.empty()) LogLine("WARNING: Could not unpack " + entry + ": " + failure);
  return file;
}

// The kind the game extension's section names for a stream of this size (followed by suffix), and
// the offset added to its positions; no name when the section has no such key.
struct TExeKind {
  std::string name;
  int64_t offset = 0;
};

TExeKind FindExeKind(TIniParser& config, const std::string& gameExt, int64_t size,
                     const std::string& suffix) {
  std::string value = config.GetString(gameExt, std::to_string(size) + suffix, "");
  if (size_t comma = value.find(','); comma != std::string::npos)
    return {Trim(value.substr(0, comma)), StrToIntDef(value.substr(comma + 1))};
  return {value, 0};
}

// Where load-image position 0 lies in the stream: patch scripts count positions from there. The
// stream is the image itself for "_I" keys; a whole file without an executable header has none.
std::optional<int64_t> ImageStartIn(const StreamPtr& stream, const std::string& suffix) {
  if (suffix == "_I") return 0;
  try {
    stream->Seek(0);
    if (std::shared_ptr<TExeHeader> header = TExeHeader::ReadFromFile(stream)) return header->GetImageStart();
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

// A copy of the listed range; null (with a warning) when it does not fit the stream, since a wrong
// entry in the configuration must not end start-up.
std::shared_ptr<TDynamicMemoryStream> CopyListedFile(const StreamPtr& stream, const std::string& name,
                                                     int64_t start, int64_t size) {
  int64_t streamSize = stream->Size();
  std::shared_ptr<TDynamicMemoryStream> file;
  if (start >= 0 && start + size <= streamSize) {
    try {
      file = CopyStreamRange(stream, start, size);
    } catch (const StreamReadError&) {
    }
  }
  if (!file) {
    LogLine("WARNING: Skipped " + name + ": bytes " + std::to_string(start) + " to " +
            std::to_string(start + size) + " lie outside the " + std::to_string(streamSize) +
            " bytes there are");
  }
  return file;
}

// The keys a section for an executable nobody knows would need, so that a person can write one.
void LogUnknownExecutable(const std::string& gameExt, const std::shared_ptr<TDynamicMemoryStream>& image,
                          const StreamPtr& stream) {
  std::string wholeFile = std::to_string(stream->Size());
  if (image) {
    LogLine(" Not recognized: [" + gameExt + "] has no key " + std::to_string(image->Size()) +
            "_I (the size of its load image) or " + wholeFile + " (of the whole file)");
  } else {
    LogLine(" Not recognized: [" + gameExt + "] has no key " + wholeFile + " (the size of the whole file)");
  }
}

}  // namespace

std::shared_ptr<TDynamicMemoryStream> ExtractExeImage(const StreamPtr& stream) {
  try {
    stream->Seek(0);
    std::shared_ptr<TExeHeader> header = TExeHeader::ReadFromFile(stream);
    if (!header) return nullptr;
    return CopyStreamRange(stream, header->GetImageStart(), header->GetFullImageSize());
  } catch (const std::exception&) {
    return nullptr;
  }
}

int ExtractEmbeddedFiles(TIniParser& config, const std::string& gameExt, const StreamPtr& stream,
                         const std::string& suffix, EmbeddedFileMap& files, const std::string& scriptFolder) {
  int64_t streamSize = stream->Size();
  TExeKind kind = FindExeKind(config, gameExt, streamSize, suffix);
  if (kind.name.empty()) return 0;
  LogLine(" Recognized as " + kind.name);

  TModPatches patches;
  std::string version = Trim(config.GetString(kind.name, "version", ""));
  std::optional<int64_t> imageStart = ImageStartIn(stream, suffix);
  if (!scriptFolder.empty() && !version.empty() && imageStart)
    patches = TModPatches::Read(scriptFolder, gameExt, version, streamSize);

  int count = 0;
  for (int32_t i : ListedIndices(config, kind.name, config.GetInt(kind.name, "files", 0))) {
    std::string prefix = "file" + std::to_string(i);
    std::string name = UpperCase(Trim(config.GetString(kind.name, prefix + ".name", "")));
    int64_t size = config.GetInt(kind.name, prefix + ".size", 0);
    int64_t start = config.GetInt(kind.name, prefix + ".pos", 0) + kind.offset;
    if (size < 1) continue;
    std::shared_ptr<TDynamicMemoryStream> file = CopyListedFile(stream, name, start, size);
    if (!file) continue;
    LogLine("  Extracted " + name);
    if (imageStart) {
      if (auto patched = patches.FileAt(start - *imageStart, size, name)) file = patched;
    }
    file->isProtected = true;
    files[name] = file;
    ++count;
  }
  return count;
}

EmbeddedFileMap LoadEmbeddedFiles(TIniParser& config, const std::string& gameDir,
                                  const std::string& gameExt) {
  LogLine("");
  LogLine("Loading files embedded in executables.");
  EmbeddedFileMap files;
  for (const std::string& entry : ListDirectory(gameDir)) {
    std::string path = gameDir + entry;
    // The name first: asking each of a game's files what it is costs start-up a system call or two.
    if (UpperCase(ExtensionPart(entry)) != "EXE" || GetFileKind(path) != FileKind::File) continue;
    StreamPtr file = OpenStream(path);
    if (!file) continue;
    LogLine("Checking " + entry);
    StreamPtr stream = UnpackedOrPlain(file, entry);
    std::shared_ptr<TDynamicMemoryStream> image = ExtractExeImage(stream);
    int count = 0;
    if (image) count = ExtractEmbeddedFiles(config, gameExt, image, "_I", files, gameDir);
    if (count == 0) ExtractEmbeddedFiles(config, gameExt, stream, "", files, gameDir);
    bool known = (image && !FindExeKind(config, gameExt, image->Size(), "_I").name.empty()) ||
                 !FindExeKind(config, gameExt, stream->Size(), "").name.empty();
    if (!known) LogUnknownExecutable(gameExt, image, stream);
    stream->Close();
  }
  return files;
}

}  // namespace zentrova
