// Feeds arbitrary bytes to the INI reader, then saves and reloads what it kept.
#include <cstddef>
#include <cstdint>

#include "config/ini_parser.hpp"
#include "streams/memory_stream.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zentrova;
  auto input = std::make_shared<TMemoryStream>(std::make_shared<std::vector<uint8_t>>(data, data + size));
  TIniParser ini;
  ini.LoadIniFile(input, true);
  for (const auto& section : ini.GetSections()) {
    for (const auto& entry : *ini.Section(section)) {
      ini.GetInt(section, entry.first, 0);
      ini.GetLong(section, entry.first, 0);
      ini.GetDouble(section, entry.first, 0);
      ini.GetFloat(section, entry.first, 0);
    }
  }
  auto saved = std::make_shared<TDynamicMemoryStream>();
  ini.SaveIniFile(saved);
  saved->Seek(0);
  TIniParser back;
  back.LoadIniFile(saved, true);
  // Everything stored was trimmed and has upper-case names, so a save and reload keep it all.
  if (back.GetSections() != ini.GetSections()) __builtin_trap();
  for (const auto& section : ini.GetSections()) {
    if (*back.Section(section) != *ini.Section(section)) __builtin_trap();
  }
  return 0;
}
