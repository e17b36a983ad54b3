#include "config/patch_script.hpp"

#include <charconv>
#include <limits>
#include <span>

#include "base/file_system.hpp"
#include "base/log.hpp"

namespace zentrova {

namespace {

struct TWord {
  std::string_view text;
  int line;
};

bool IsBlank(char c) {
  return static_cast<unsigned char>(c) <= 32;
}

// Blanks and control characters separate words, so line ends of any system and the DOS end-of-file
// mark are no part of a word.
std::vector<TWord> SplitWords(std::string_view text) {
  std::vector<TWord> words;
  int line = 1;
  size_t i = 0;
  while (i < text.size()) {
    if (IsBlank(text[i])) {
      if (text[i] == '\n') ++line;
      ++i;
      continue;
    }
    size_t start = i;
    while (i < text.size() && !IsBlank(text[i])) ++i;
    words.push_back({text.substr(start, i - start), line});
  }
  return words;
}

bool IsCommand(const TWord& word) {
  return word.text.front() == '%';
}

void Warn(const std::string& scriptName, int line, const std::string& text) {
  LogLine("WARNING: " + scriptName + " line " + std::to_string(line) + ": " + text);
}

// The %patchfile command in command[0] with its arguments after it; nothing (warned) when it cannot
// be used.
std::optional<TPatchFileCommand> ReadPatchFile(std::span<const TWord> command, const std::string& version,
                                               const std::string& scriptName) {
  int line = command[0].line;
  if (command.size() < 3) {
    Warn(scriptName, line, "%patchfile needs a position and a file name");
    return std::nullopt;
  }
  std::optional<int64_t> position = ParsePatchPosition(command[1].text);
  if (!position) {
    Warn(scriptName, line, "%patchfile position \"" + std::string(command[1].text) + "\" is no number");
    return std::nullopt;
  }
  // The script comes with a mod from anywhere: it may name files in the game folder and no others
  // (a ":" would make a DOS drive path, or a protocol of the program's own stream names).
  std::string name(command[2].text);
  if (!IsPlainFileName(name) || name.find("..") != std::string::npos || name.find(':') != std::string::npos) {
    Warn(scriptName, line, "%patchfile name \"" + name + "\" is not a file of the game folder");
    return std::nullopt;
  }
  return TPatchFileCommand{version, *position, name, line};
}

}  // namespace

std::optional<int64_t> ParsePatchPosition(std::string_view text) {
  int base = 10;
  if (text.starts_with("0x") || text.starts_with("0X")) {
    text.remove_prefix(2);
    base = 16;
  } else if (text.starts_with("$")) {
    text.remove_prefix(1);
    base = 16;
  }
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (error != std::errc() || end != text.data() + text.size() || value < 0 ||
      value > std::numeric_limits<uint32_t>::max()) {
    return std::nullopt;
  }
  return value;
}

TPatchScript ParsePatchScript(std::string_view text, const std::string& scriptName) {
  TPatchScript script;
  std::string version;
  std::vector<TWord> words = SplitWords(text);
  for (size_t i = 0; i < words.size();) {
    if (!IsCommand(words[i])) {
      ++i;
      continue;
    }
    size_t end = i + 1;
    while (end < words.size() && !IsCommand(words[end])) ++end;
    std::span<const TWord> command(words.data() + i, end - i);
    std::string name = LowerCase(std::string(command[0].text));
    if (name == "%end") break;
    bool hasArgument = command.size() > 1;
    if (name == "%ext" || name == "%version") {
      if (!hasArgument) {
        Warn(scriptName, command[0].line, name + " without a value");
      } else if (name == "%version") {
        version = command[1].text;
        script.versions.push_back(version);
      } else if (script.ext.empty()) {
        script.ext = command[1].text;
      }
    } else if (name == "%patchfile") {
      if (auto patchFile = ReadPatchFile(command, version, scriptName))
        script.patchFiles.push_back(*patchFile);
    }
    i = end;
  }
  return script;
}

}  // namespace zentrova
