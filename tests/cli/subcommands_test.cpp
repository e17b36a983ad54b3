#include "cli/subcommands.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iomanip>
#include <regex>
#include <set>
#include <sstream>

#include "support/run_program.hpp"

namespace zentrova::cli {
namespace {

using Words = std::vector<std::string>;

Words WordsOf(const std::string& text) {
  std::istringstream in(text);
  Words words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

Words FormWords(const std::vector<std::string_view>& form) {
  return Words(form.begin(), form.end());
}

std::string ReadSourceFile(const std::string& path) {
  std::ifstream in(std::string(ZENTROVA_SOURCE_DIR) + "/" + path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// One way of calling a subcommand as a synopsis shows it: "zentrova-cli NAME ARG... OPTIONS", where
// an option in brackets or parentheses may be left out.
struct TSynopsisOption {
  std::string name;
  bool required;
  bool hasValue;
};
struct TSynopsis {
  std::string command;
  Words arguments;
  std::vector<TSynopsisOption> options;
};

std::string StripGrouping(std::string word, int& depth) {
  while (!word.empty() && (word.front() == '[' || word.front() == '(')) {
    ++depth;
    word.erase(0, 1);
  }
  return word;
}

// A value may hold brackets of its own ("N[-M]"), which open and close within it.
void CloseGrouping(const std::string& word, int& depth) {
  for (char c : word) depth += (c == '[' || c == '(') - (c == ']' || c == ')');
}

TSynopsis ParseSynopsis(const std::string& text) {
  const Words words = WordsOf(text);
  TSynopsis synopsis;
  EXPECT_GE(words.size(), 2u) << text;
  if (words.size() < 2) return synopsis;
  EXPECT_EQ(words[0], "zentrova-cli") << text;
  synopsis.command = words[1];
  size_t at = 2;
  for (; at < words.size() && words[at].find_first_of("-[(") != 0; ++at)
    synopsis.arguments.push_back(words[at]);
  int depth = 0;
  for (; at < words.size(); ++at) {
    const std::string word = StripGrouping(words[at], depth);
    const bool optional = depth > 0;
    if (word == "|") continue;
    const std::string name = word.substr(0, word.find_first_of("])"));
    EXPECT_EQ(name.rfind("--", 0), 0u) << "an argument among the options: " << word << " in " << text;
    const bool valueFollows =
        name == word && at + 1 < words.size() && words[at + 1].find_first_of("-[(|") != 0;
    synopsis.options.push_back({name, !optional, valueFollows});
    CloseGrouping(word, depth);
    if (valueFollows) CloseGrouping(words[++at], depth);
  }
  return synopsis;
}

bool RowTakes(const TSubcommand& row, std::string_view option) {
  return std::find(row.options.begin(), row.options.end(), option) != row.options.end();
}

// A synopsis agrees with the row: its arguments are one of the row's forms, its options the row's
// own, shown with a value exactly when they take one, and --out outside brackets exactly when the
// subcommand needs it (and --in-place may not stand for it), as every other option it needs.
void ExpectFitsRow(const TSynopsis& synopsis, const TSubcommand& row, const std::string& where) {
  const std::string context = where + ", " + std::string(row.name) + ": ";
  EXPECT_TRUE(std::any_of(row.forms.begin(), row.forms.end(),
                          [&](const auto& form) { return FormWords(form) == synopsis.arguments; }))
      << context << "arguments " << ::testing::PrintToString(synopsis.arguments);
  for (const TSynopsisOption& option : synopsis.options) {
    EXPECT_TRUE(RowTakes(row, option.name)) << context << "shows " << option.name;
    const TCliOption* known = FindCliOption(option.name);
    ASSERT_NE(known, nullptr) << context << option.name;
    EXPECT_EQ(option.hasValue, known->value == OptionValue::Required) << context << option.name;
    const bool needed = std::find(row.needs.begin(), row.needs.end(), option.name) != row.needs.end();
    EXPECT_EQ(option.required, (option.name == "--out" && row.needsOut && !row.orInPlace) || needed)
        << context << option.name;
  }
}

Words OptionNames(const TSynopsis& synopsis) {
  Words names;
  for (const TSynopsisOption& option : synopsis.options) names.push_back(option.name);
  return names;
}

Words RowOptions(const TSubcommand& row) {
  return Words(row.options.begin(), row.options.end());
}

Words RowNames() {
  Words names;
  for (const TSubcommand& row : Subcommands()) names.push_back(std::string(row.name));
  return names;
}

std::set<std::string> OptionsNamedIn(const std::string& text) {
  static const std::regex option("--[a-z][a-z-]*");
  std::set<std::string> names;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it)
    names.insert(it->str());
  return names;
}

TEST(Subcommands, EveryRowIsComplete) {
  std::set<std::string_view> names;
  for (const TSubcommand& row : Subcommands()) {
    EXPECT_TRUE(names.insert(row.name).second) << row.name << " twice";
    EXPECT_EQ(FindSubcommand(row.name), &row);
    EXPECT_FALSE(row.forms.empty()) << row.name;
    EXPECT_NE(row.run, nullptr) << row.name;
    for (std::string_view option : row.options) {
      const TCliOption* known = FindCliOption(option);
      ASSERT_NE(known, nullptr) << row.name << " lists " << option;
      EXPECT_EQ(known->takenBy, TakenBy::Listed) << row.name << " lists the common " << option;
    }
    EXPECT_TRUE(RowTakes(row, "--out") || !row.needsOut) << row.name << " needs --out but does not take it";
    EXPECT_TRUE(RowTakes(row, "--in-place") || !row.orInPlace) << row.name;
    for (std::string_view needed : row.needs) EXPECT_TRUE(RowTakes(row, needed)) << row.name << " " << needed;
  }
  EXPECT_EQ(FindSubcommand("frobnicate"), nullptr);
}

// The synopses of a row's usage text: a line "  zentrova-cli NAME ..." with the lines that go on
// from it (indented deeper); the other lines, which describe it, go to description.
std::vector<std::string> UsageSynopses(const std::string& usage, std::vector<std::string>& description) {
  constexpr size_t CONTINUED = sizeof("  zentrova-cli ") - 1;
  std::vector<std::string> synopses;
  bool inSynopsis = false;
  for (const std::string& line : LinesOf(usage)) {
    if (line.rfind("  zentrova-cli ", 0) == 0) {
      synopses.push_back(line);
      inSynopsis = true;
    } else if (inSynopsis && line.find_first_not_of(' ') >= CONTINUED) {
      synopses.back() += " " + line;
    } else {
      inSynopsis = false;
      description.push_back(line);
    }
  }
  return synopses;
}

// The usage shows every form of each row, the first with all its options in the row's order; its
// other lines name no option but the row's own and the common ones.
TEST(Subcommands, TheUsageShowsEveryRowAsItIs) {
  for (const TSubcommand& row : Subcommands()) {
    std::vector<std::string> description;
    const std::vector<std::string> synopses = UsageSynopses(std::string(row.usage), description);
    ASSERT_FALSE(synopses.empty()) << row.name;
    const TSynopsis first = ParseSynopsis(synopses.front());
    EXPECT_EQ(first.arguments, FormWords(row.forms.front())) << row.name;
    EXPECT_EQ(OptionNames(first), RowOptions(row)) << row.name;
    std::set<Words> forms, rowForms;
    for (const std::string& text : synopses) {
      const TSynopsis shown = ParseSynopsis(text);
      EXPECT_EQ(shown.command, row.name) << text;
      ExpectFitsRow(shown, row, "usage");
      forms.insert(shown.arguments);
    }
    for (const auto& form : row.forms) rowForms.insert(FormWords(form));
    EXPECT_EQ(forms, rowForms) << row.name << ": every form shown";
    for (const std::string& line : description) {
      for (const std::string& option : OptionsNamedIn(line)) {
        const TCliOption* known = FindCliOption(option);
        EXPECT_TRUE(known && (known->takenBy == TakenBy::Every || RowTakes(row, option)))
            << row.name << ": " << line;
      }
    }
  }
  // The whole text names every option there is, and no other.
  std::set<std::string> all;
  for (const TCliOption& option : CliOptions()) {
    if (option.name.rfind("--", 0) == 0) all.insert(std::string(option.name));
  }
  EXPECT_EQ(OptionsNamedIn(UsageText()), all);
}

// "zentrova-cli NAME --help" prints that subcommand's usage alone, wherever --help stands; without
// a subcommand (or with one that does not exist) the whole usage.
TEST(Subcommands, HelpAfterASubcommandPrintsItsUsage) {
  auto help = [](const std::vector<std::string>& arguments) {
    return testing::RunProgram(ZENTROVA_CLI_PATH, arguments, ZENTROVA_SOURCE_DIR);
  };
  for (const TSubcommand& row : Subcommands()) {
    const std::string name(row.name);
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{name, "--help"}, {name, "ARG", "-h"}, {"--help", name}}) {
      testing::ProgramResult result = help(arguments);
      EXPECT_EQ(result.status, 0) << name;
      EXPECT_EQ(result.out, UsageText(row)) << name;
      EXPECT_EQ(result.out.rfind("Usage:\n" + std::string(row.usage), 0), 0u) << name;
      EXPECT_NE(result.out.find("--answer"), std::string::npos) << name << ": the common options too";
      for (const TSubcommand& other : Subcommands()) {
        if (other.name == row.name) continue;
        EXPECT_EQ(result.out.find("zentrova-cli " + std::string(other.name) + " "), std::string::npos)
            << name << " shows " << other.name;
      }
    }
  }
  EXPECT_EQ(help({"--help"}).out, UsageText());
  EXPECT_EQ(help({"frobnicate", "--help"}).out, UsageText());
}

// The SYNOPSIS section of the manual page as text: ".B" and ".I" lines give their text, the
// alternating-font macros their arguments run together, and ".br" ends one synopsis.
std::vector<std::string> ManualSynopses(const std::string& page) {
  std::vector<std::string> synopses(1);
  bool inSynopsis = false;
  for (std::string line : LinesOf(page)) {
    if (line.rfind(".SH", 0) == 0) {
      inSynopsis = line == ".SH SYNOPSIS";
      continue;
    }
    if (!inSynopsis) continue;
    if (line == ".br") {
      synopses.emplace_back();
      continue;
    }
    for (size_t at; (at = line.find("\\-")) != std::string::npos;) line.erase(at, 1);
    std::string text;
    if (line.rfind(".B ", 0) == 0 || line.rfind(".I ", 0) == 0) {
      text = line.substr(3);
    } else if (line.size() > 3 && line[0] == '.' && line[3] == ' ') {
      std::istringstream arguments(line.substr(4));
      for (std::string argument; arguments >> std::quoted(argument);) text += argument;
    } else {
      text = line;
    }
    synopses.back() += (synopses.back().empty() ? "" : " ") + text;
  }
  return synopses;
}

TEST(Subcommands, TheManualPageSynopsisShowsEveryRowAndEveryForm) {
  const std::vector<std::string> synopses = ManualSynopses(ReadSourceFile("dist/man/zentrova-cli.1"));
  ASSERT_FALSE(synopses.empty());
  Words commands;
  for (const std::string& text : synopses) {
    const TSynopsis synopsis = ParseSynopsis(text);
    if (synopsis.command.rfind("-", 0) == 0) continue;  // --help | --version
    if (commands.empty() || commands.back() != synopsis.command) commands.push_back(synopsis.command);
    const TSubcommand* row = FindSubcommand(synopsis.command);
    ASSERT_NE(row, nullptr) << text;
    ExpectFitsRow(synopsis, *row, "manual page");
  }
  EXPECT_EQ(commands, RowNames()) << "each subcommand once, in the order of the usage";
  for (const TSubcommand& row : Subcommands()) {
    std::set<Words> forms;
    std::set<std::string> options;
    for (const std::string& text : synopses) {
      const TSynopsis synopsis = ParseSynopsis(text);
      if (synopsis.command != row.name) continue;
      forms.insert(synopsis.arguments);
      for (const std::string& name : OptionNames(synopsis)) options.insert(name);
    }
    std::set<Words> rowForms;
    for (const auto& form : row.forms) rowForms.insert(FormWords(form));
    EXPECT_EQ(forms, rowForms) << row.name;
    EXPECT_EQ(options, std::set<std::string>(row.options.begin(), row.options.end())) << row.name;
  }
}

// The words of `local NAME="..."` in the completion script.
Words CompletionList(const std::string& script, const std::string& name) {
  const std::regex list("local " + name + "=\"([^\"]*)\"");
  std::smatch match;
  EXPECT_TRUE(std::regex_search(script, match, list)) << name;
  return WordsOf(match[1].str());
}

// The patterns of the case block that starts at the given line of the script, up to its esac.
std::vector<Words> CasePatterns(const std::vector<std::string>& lines, size_t start) {
  static const std::regex pattern(R"(^\s*([a-z| -]+)\)\s*(.*)$)");
  std::vector<Words> patterns;
  for (size_t i = start + 1; i < lines.size() && lines[i].find("esac") == std::string::npos; ++i) {
    std::smatch match;
    if (!std::regex_match(lines[i], match, pattern)) continue;
    Words words;
    for (const std::string& word : WordsOf(match[1].str())) {
      if (word != "|") words.push_back(word);
    }
    patterns.push_back(words);
  }
  return patterns;
}

size_t LastLineWith(const std::vector<std::string>& lines, const std::string& text) {
  for (size_t i = lines.size(); i-- > 0;) {
    if (lines[i].find(text) != std::string::npos) return i;
  }
  ADD_FAILURE() << "no line with " << text;
  return lines.size();
}

TEST(Subcommands, TheBashCompletionKnowsEveryRowAndOption) {
  const std::string script = ReadSourceFile("dist/zentrova-cli.bash-completion");
  const std::vector<std::string> lines = LinesOf(script);
  EXPECT_EQ(CompletionList(script, "commands"), RowNames());

  std::set<std::string> common, valued;
  for (const TCliOption& option : CliOptions()) {
    if (option.takenBy == TakenBy::Every && option.name.rfind("--", 0) == 0)
      common.insert(std::string(option.name));
    if (option.value == OptionValue::Required) valued.insert(std::string(option.name));
  }
  const Words commonList = CompletionList(script, "common"), valuedList = CompletionList(script, "valued");
  EXPECT_EQ(std::set<std::string>(commonList.begin(), commonList.end()), common);
  EXPECT_EQ(std::set<std::string>(valuedList.begin(), valuedList.end()), valued);

  // An option's value is completed (or deliberately not) by a case of the word before it.
  std::set<std::string> completedValues;
  for (const Words& words : CasePatterns(lines, LastLineWith(lines, "case $prev in"))) {
    completedValues.insert(words.begin(), words.end());
  }
  for (const std::string& option : valued) EXPECT_TRUE(completedValues.count(option)) << option;

  // Each subcommand offers its own options, as listed in its row.
  for (const TSubcommand& row : Subcommands()) {
    const std::regex offered("\\s" + std::string(row.name) + "\\) options=\"([^\"]*)\"");
    std::smatch match;
    const bool found = std::regex_search(script, match, offered);
    EXPECT_EQ(found ? WordsOf(match[1].str()) : Words(), RowOptions(row)) << row.name;
  }

  // And completes its arguments.
  std::set<std::string> withArguments;
  for (const Words& words : CasePatterns(lines, LastLineWith(lines, "case $command in"))) {
    withArguments.insert(words.begin(), words.end());
  }
  for (const TSubcommand& row : Subcommands()) {
    EXPECT_TRUE(withArguments.count(std::string(row.name))) << row.name;
  }
}

}  // namespace
}  // namespace zentrova::cli
