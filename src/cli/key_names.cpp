/*
 * Translates a key name, in either case, into a key press by trying a Ctrl prefix, a single letter
 * or digit, a function key and then a table of names; an unknown name gives nothing.
 */
#include "cli/key_names.hpp"

#include <cstdlib>
#include <map>

#include "base/file_system.hpp"
#include "platform/input.hpp"

namespace zentrova::cli {

std::optional<TKeyPress> ParseKeyName(const std::string& name) {
  static const std::map<std::string, int> named{
      {"TAB", vk::TAB},          {"ENTER", vk::RETURN},  {"RETURN", vk::RETURN},   {"ESCAPE", vk::ESCAPE},
      {"ESC", vk::ESCAPE},       {"LEFT", vk::LEFT},     {"RIGHT", vk::RIGHT},     {"UP", vk::UP},
      {"DOWN", vk::DOWN},        {"PAGEUP", vk::PRIOR},  {"PAGEDOWN", vk::NEXT},   {"HOME", vk::HOME},
      {"END", vk::END},          {"PLUS", vk::OEM_PLUS}, {"MINUS", vk::OEM_MINUS}, {"KPPLUS", vk::ADD},
      {"KPMINUS", vk::SUBTRACT},
  };
  std::string upper = UpperCase(name);
  TKeyPress press;
  if (upper.rfind("CTRL+", 0) == 0) {
    press.control = true;
    upper = upper.substr(5);
  }
  if (upper.size() == 1 && ((upper[0] >= 'A' && upper[0] <= 'Z') || (upper[0] >= '0' && upper[0] <= '9'))) {
    // Virtual key codes of letters and digits equal their upper-case ASCII codes.
    press.key = upper[0];
    return press;
  }
  if (upper.size() >= 2 && upper.size() <= 3 && upper[0] == 'F') {
    int n = std::atoi(upper.c_str() + 1);
    // Comparing the number's text with the input refuses "F05" and "F1X", which atoi reads as 5
    // and 1. "F12" becomes F1 + 11.
    if (n >= 1 && n <= 12 && std::to_string(n) == upper.substr(1)) {
      press.key = vk::F1 + n - 1;
      return press;
    }
  }
  auto it = named.find(upper);
  if (it == named.end()) return std::nullopt;
  press.key = it->second;
  return press;
}

}  // namespace zentrova::cli
