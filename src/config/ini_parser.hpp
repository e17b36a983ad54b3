// INI files: sections of key/value pairs with case-insensitive names (stored upper case, kept in
// code-unit order), values stored trimmed and exactly as read.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "streams/stream_open.hpp"

namespace zentrova {

class TIniParser {
 public:
  using KeyMap = std::map<std::string, std::string>;

  int Init();
  int SetIniValue(const std::string& section, const std::string& key, const std::string& value);
  std::string GetIniValue(const std::string& section, const std::string& key, const std::string& def) const;
  int LoadIniFile(const TStreamSource& source, bool clear);
  int SaveIniFile(const TStreamSource& destination);
  int Merge(const TIniParser* other);
  std::vector<std::string> GetSections() const;
  bool SectionExists(const std::string& section) const;
  bool KeyExists(const std::string& section, const std::string& key) const;

  std::string GetString(const std::string& section, const std::string& key, const std::string& def);
  int SetString(const std::string& section, const std::string& key, const std::string& value);
  int32_t GetInt(const std::string& section, const std::string& key, int32_t def);
  int SetInt(const std::string& section, const std::string& key, int32_t value);
  int64_t GetLong(const std::string& section, const std::string& key, int64_t def);
  int SetLong(const std::string& section, const std::string& key, int64_t value);
  float GetFloat(const std::string& section, const std::string& key, float def);
  int SetFloat(const std::string& section, const std::string& key, float value);
  double GetDouble(const std::string& section, const std::string& key, double def);
  int SetDouble(const std::string& section, const std::string& key, double value);

  // The keys of one section in map order (empty when the section does not exist).
  const KeyMap* Section(const std::string& section) const;

  bool _add = false;
  bool Modified = false;

 private:
  std::unique_ptr<std::map<std::string, KeyMap>> SectionMap;
};

// Text to number as the configuration reads it: leading blanks and control characters skipped, an
// optional sign, then "%" binary, "$" hexadecimal or decimal digits; stops at the first character
// that does not fit; wraps at 32 bits.
int32_t StrToIntDef(const std::string& text);
// The same rule wrapping at 64 bits, so 64-bit values read back as they were stored.
int64_t StrToInt64Def(const std::string& text);

}  // namespace zentrova
