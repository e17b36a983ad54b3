#include "app/embedded_files.hpp"

#include <set>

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
                         const std::string& suffix, EmbeddedFileMap& files) {
  int64_t streamSize = stream->Size();
  std::string value = config.GetString(gameExt, std::to_string(streamSize) + suffix, "");
  std::string kind = value;
  int64_t offset = 0;
  if (size_t comma = value.find(','); comma != std::string::npos) {
    kind = Trim(value.substr(0, comma));
    offset = StrToIntDef(value.substr(comma + 1));
  }
  if (kind.empty()) return 0;
  LogLine(" Recognized as " + kind);

  int count = 0;
  for (int32_t i : ListedIndices(config, kind, config.GetInt(kind, "files", 0))) {
    std::string prefix = "file" + std::to_string(i);
    std::string name = UpperCase(Trim(config.GetString(kind, prefix + ".name", "")));
    int64_t size = config.GetInt(kind, prefix + ".size", 0);
    int64_t start = config.GetInt(kind, prefix + ".pos", 0) + offset;
    if (size < 1) continue;
    // A wrong entry in the configuration must not end start-up; the other files still come out.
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
      continue;
    }
    LogLine("  Extracted " + name);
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
    int count = 0;
    if (auto image = ExtractExeImage(stream))
      count = ExtractEmbeddedFiles(config, gameExt, image, "_I", files);
    if (count == 0) ExtractEmbeddedFiles(config, gameExt, stream, "", files);
    stream->Close();
  }
  return files;
}

}  // namespace zentrova
