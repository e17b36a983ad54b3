// Key names as --keys takes them, to Windows virtual-key codes.
#pragma once

#include <optional>
#include <string>

namespace zentrova::cli {

struct TKeyPress {
  int key = 0;
  bool control = false;  // Control is held while the key is pressed
};

// "A", "7", "Tab", "PageDown", "F9", "Ctrl+T" ...; case-insensitive; none for an unknown name.
std::optional<TKeyPress> ParseKeyName(const std::string& name);

}  // namespace zentrova::cli
