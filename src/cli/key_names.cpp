/*
 * Turns the text of a key into a key code plus a Control flag, and builds the usage lines from the
 * same table that parsing reads, so a name added to NAMED_KEYS is both accepted and listed.
 */
#include "cli/key_names.hpp"

#include <cstdlib>

#include "base/file_system.hpp"
#include "platform/input.hpp"

namespace zentrova::cli {

namespace {

struct TNamedKey {
  std::string_view name;
  int key;
};

constexpr TNamedKey NAMED_KEYS[] = {
    {"Tab", vk::TAB},          {"Enter", vk::RETURN},  {"Return", vk::RETURN},   {"Escape", vk::ESCAPE},
    {"Esc", vk::ESCAPE},       {"Left", vk::LEFT},     {"Right", vk::RIGHT},     {"Up", vk::UP},
    {"Down", vk::DOWN},        {"PageUp", vk::PRIOR},  {"PageDown", vk::NEXT},   {"Home", vk::HOME},
    {"End", vk::END},          {"Plus", vk::OEM_PLUS}, {"Minus", vk::OEM_MINUS}, {"KpPlus", vk::ADD},
    {"KpMinus", vk::SUBTRACT},
};

constexpr size_t USAGE_WIDTH = 100;

}  // namespace

std::optional<TKeyPress> ParseKeyName(const std::string& name) {
  std::string upper = UpperCase(name);
  TKeyPress press;
  // "Ctrl+" alone leaves an empty string here, which matches nothing below and so gives none.
  if (upper.rfind("CTRL+", 0) == 0) {
    press.control = true;
    upper = upper.substr(5);
  }
  if (upper.size() == 1 && ((upper[0] >= 'A' && upper[0] <= 'Z') || (upper[0] >= '0' && upper[0] <= '9'))) {
    // The virtual-key codes of letters and digits equal their upper-case ASCII codes.
    press.key = upper[0];
    return press;
  }
  if (upper.size() >= 2 && upper.size() <= 3 && upper[0] == 'F') {
    int n = std::atoi(upper.c_str() + 1);
    // atoi stops at the first non-digit and drops leading zeros, so comparing the number's text
    // with the input rejects "F1A" and "F05"; "F9" passes and gives F1 + 8.
    if (n >= 1 && n <= 12 && std::to_string(n) == upper.substr(1)) {
      press.key = vk::F1 + n - 1;
      return press;
    }
  }
  for (const TNamedKey& named : NAMED_KEYS) {
    if (UpperCase(std::string(named.name)) == upper) {
      press.key = named.key;
      return press;
    }
  }
  return std::nullopt;
}

std::vector<std::string_view> NamedKeys() {
  std::vector<std::string_view> names;
  for (const TNamedKey& named : NAMED_KEYS) names.push_back(named.name);
  return names;
}

std::string KeyNamesUsage() {
  std::string text, line = "Keys for --keys (any case): A-Z, 0-9, F1-F12";
  for (std::string_view name : NamedKeys()) {
    const std::string word = ", " + std::string(name);
    // The extra 1 keeps room for the comma that ends a wrapped line.
    if (line.size() + word.size() + 1 > USAGE_WIDTH) {
      text += line + ",\n";
      line = "  " + word.substr(2);
    } else {
      line += word;
    }
  }
  return text + line + ";\n  Ctrl+KEY holds Control while KEY is pressed.\n";
}

}  // namespace zentrova::cli
