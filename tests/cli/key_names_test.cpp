/*
 * Checks how key names given as text become key presses, and that the usage text agrees with the
 * parser. One test runs a table of names through ParseKeyName. The other pulls the key list out of
 * the usage text with ListedKeys and compares it both ways, with NamedKeys and with ParseKeyName,
 * so a name known to only one side fails.
 */
#include "cli/key_names.hpp"

#include <gtest/gtest.h>

#include <regex>

#include "cli/cli_options.hpp"
#include "cli/subcommands.hpp"
#include "platform/input.hpp"

namespace zentrova::cli {
namespace {

TEST(KeyNames, NamesParseWithoutRegardToCase) {
  struct Case {
    std::string name;
    // Empty means the name must be refused; control is then not looked at.
    std::optional<int> key;
    bool control;
  };
  const Case cases[] = {
      {"A", 'A', false},
      {"z", 'Z', false},
      {"7", '7', false},
      {"F1", vk::F1, false},
      {"f12", vk::F1 + 11, false},
      {"Tab", vk::TAB, false},
      {"RETURN", vk::RETURN, false},
      {"esc", vk::ESCAPE, false},
      {"pagedown", vk::NEXT, false},
      {"KpPlus", vk::ADD, false},
      {"Ctrl+T", 'T', true},
      {"ctrl+F2", vk::F2, true},
      {"F13", std::nullopt, false},
      {"F01", std::nullopt, false},
      {"", std::nullopt, false},
      {"Ctrl+", std::nullopt, false},
      {"AB", std::nullopt, false},
      {"Space", std::nullopt, false},
  };
  for (const Case& c : cases) {
    std::optional<TKeyPress> press = ParseKeyName(c.name);
    // Stops the test on a mismatch, so c.key is dereferenced below only when it holds a value.
    ASSERT_EQ(press.has_value(), c.key.has_value()) << c.name;
    if (!press) continue;
    EXPECT_EQ(press->key, *c.key) << c.name;
    EXPECT_EQ(press->control, c.control) << c.name;
  }
}

// The words a usage text lists after "Keys for --keys ...:", up to the ";" that ends the list.
std::vector<std::string> ListedKeys(const std::string& usage) {
  const size_t start = usage.find("Keys for --keys");
  if (start == std::string::npos) return {};
  // The colon is searched from the heading on, so earlier ones are passed over. Without a ";" the
  // list runs to the end of the text.
  const size_t from = usage.find(':', start) + 1, to = usage.find(';', from);
  // The hyphen stands last in the set to be literal, which keeps F1-F12 one word.
  static const std::regex word("[A-Za-z0-9+-]+");
  const std::string list = usage.substr(from, to - from);
  std::vector<std::string> words;
  for (auto it = std::sregex_iterator(list.begin(), list.end(), word); it != std::sregex_iterator(); ++it)
    words.push_back(it->str());
  return words;
}

// The usage lists every key name --keys takes, and every name it lists is taken.
TEST(KeyNames, TheUsageListsEveryNameAndOnlyNamesThatParse) {
  const TSubcommand* render = FindSubcommand("render");
  ASSERT_NE(render, nullptr);
  for (const std::string& usage : {UsageText(), UsageText(*render)}) {
    const std::vector<std::string> listed = ListedKeys(usage);
    for (std::string_view name : NamedKeys()) {
      EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end()) << name << " in\n" << usage;
    }
    for (const std::string& word : listed) {
      // A range stands for many names, so it is let through unparsed; the loop further down
      // requires each range to be listed.
      const bool range = word == "A-Z" || word == "0-9" || word == "F1-F12";
      EXPECT_TRUE(range || ParseKeyName(word)) << word;
    }
  }
  for (const char* range : {"A-Z", "0-9", "F1-F12"}) {
    const std::vector<std::string> listed = ListedKeys(UsageText());
    EXPECT_NE(std::find(listed.begin(), listed.end(), range), listed.end()) << range;
  }
  EXPECT_TRUE(ListedKeys(UsageText(*FindSubcommand("info"))).empty()) << "only where --keys is taken";
}

}  // namespace
}  // namespace zentrova::cli
