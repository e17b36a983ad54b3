/*
 * Checks how ParseViewerArguments turns a list of words into a TViewerArguments. It returns
 * nothing on success and a message on wrong usage, so the first table compares the filled fields
 * and the second the text. The lists hold no program name, only the words after it.
 */
#include "app/viewer_arguments.hpp"

#include <gtest/gtest.h>

namespace zentrova {
namespace {

TEST(ViewerArguments, OneLevelFileTheConfigurationAndTheOptionsAnsweredWithoutAWindow) {
  struct Case {
    std::vector<std::string> arguments;
    std::optional<std::string> level, config;
    bool help, version;
  };
  // The word after --config is taken as it stands, so --odd-name.ini is a file and not an unknown
  // option; a lone - is a level name.
  const Case cases[] = {
      {{}, std::nullopt, std::nullopt, false, false},
      {{"LEVEL01.CK1"}, "LEVEL01.CK1", std::nullopt, false, false},
      {{"--config", "my.ini", "LEVEL01.CK1"}, "LEVEL01.CK1", "my.ini", false, false},
      {{"LEVEL01.CK1", "--config", "my.ini"}, "LEVEL01.CK1", "my.ini", false, false},
      {{"--config", "--odd-name.ini"}, std::nullopt, "--odd-name.ini", false, false},
      {{"-h"}, std::nullopt, std::nullopt, true, false},
      {{"--help"}, std::nullopt, std::nullopt, true, false},
      {{"--version"}, std::nullopt, std::nullopt, false, true},
      {{"-"}, "-", std::nullopt, false, false},
  };
  for (const Case& c : cases) {
    // A new result for each case, so no field is left over from the one before.
    TViewerArguments parsed;
    EXPECT_EQ(ParseViewerArguments(c.arguments, parsed), std::nullopt) << c.arguments.size();
    EXPECT_EQ(parsed.levelFile, c.level);
    EXPECT_EQ(parsed.configFile, c.config);
    EXPECT_EQ(parsed.help, c.help);
    EXPECT_EQ(parsed.version, c.version);
  }
}

TEST(ViewerArguments, WrongUsageIsNamed) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"-x", "LEVEL01.CK1"}, "unknown option -x"},
      {{"a", "b"}, "one level file at a time (a, b)"},
      {{"LEVEL01.CK1", "--config"}, "--config needs a file"},
  };
  for (const auto& [arguments, message] : cases) {
    TViewerArguments parsed;
    EXPECT_EQ(ParseViewerArguments(arguments, parsed), message);
  }
}

}  // namespace
}  // namespace zentrova
