// Key names as --keys takes them, to Windows virtual-key codes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zentrova::cli {

struct TKeyPress {
  int key = 0;
  bool control = false;  // Control is held while the key is pressed
};

// "A", "7", "Tab", "PageDown", "F9", "Ctrl+T" ...; case-insensitive; none for an unknown name.
std::optional<TKeyPress> ParseKeyName(const std::string& name);

// The names of the keys that are neither a letter, a digit nor F1-F12, as the usage spells them.
std::vector<std::string_view> NamedKeys();

// The lines of the usage that list every name ParseKeyName takes.
std::string KeyNamesUsage();

}  // namespace zentrova::cli
