// The zentrova program itself, as a shell runs it: the options it answers without a window, and
// what it does without a display.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/key_list.hpp"
#include "support/level_builder.hpp"
#include "support/run_program.hpp"
#include "support/temp_dir.hpp"

namespace zentrova {
namespace {

std::string SourceFile(const std::string& path) {
  std::ifstream in(std::string(ZENTROVA_SOURCE_DIR) + "/" + path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// roff text as the reader sees it: "\-" is a minus.
std::string Unescaped(std::string text) {
  for (size_t at = text.find("\\-"); at != std::string::npos; at = text.find("\\-", at)) text.erase(at, 1);
  return text;
}

// The entries of the manual page's key section: the key line after each ".TP" (".B keys") and the
// line after it, which says what the key list in the window says.
std::vector<TKeyHelp> ManualPageKeys(const std::string& page) {
  std::vector<TKeyHelp> keys;
  size_t section = page.find("\n.SH KEYS AND MOUSE\n");
  if (section == std::string::npos) return keys;
  size_t end = page.find("\n.SH ", section + 1);
  std::istringstream lines(page.substr(section, end - section));
  std::string line, key, action;
  while (std::getline(lines, line)) {
    if (line != ".TP") continue;
    std::getline(lines, key);
    std::getline(lines, action);
    keys.push_back(
        {Unescaped(key.rfind(".B ", 0) == 0 ? key.substr(3) : "(not bold) " + key), Unescaped(action)});
  }
  return keys;
}

TEST(ViewerProgram, TheReadmeListsTheKeysAsTheViewDoes) {
  std::string readme = SourceFile("README.md");
  EXPECT_NE(readme.find("```\n" + KeyListText() + "```\n"), std::string::npos)
      << "the README's key list is not the one F10 shows:\n"
      << KeyListText();
}

// Key 2 hides the info values drawn as numbers only; the sprites stay until Tab draws them as numbers.
// Every page that lists the keys takes this line from the list.
TEST(ViewerProgram, TheKeyListSaysWhatKeyTwoHides) {
  auto two =
      std::find_if(ViewKeys().begin(), ViewKeys().end(), [](const TKeyHelp& key) { return key.keys == "2"; });
  ASSERT_NE(two, ViewKeys().end());
  EXPECT_EQ(two->action, "show or hide info values shown as numbers; sprites stay until Tab");
}

TEST(ViewerProgram, TheManualPageListsTheKeysAsTheViewDoes) {
  const std::vector<TKeyHelp> manual = ManualPageKeys(SourceFile("dist/man/zentrova.1"));
  ASSERT_EQ(manual.size(), ViewKeys().size()) << "one entry a key of the list F10 shows";
  for (size_t i = 0; i < manual.size(); ++i) {
    EXPECT_EQ(manual[i].keys, ViewKeys()[i].keys) << "entry " << i;
    EXPECT_EQ(manual[i].action, ViewKeys()[i].action) << ViewKeys()[i].keys;
  }
}

#ifdef ZENTROVA_VIEWER_PATH

// At most 20 s, so a viewer that waits for a window nobody sees fails the test instead of hanging it.
testing::ProgramResult Viewer(const std::vector<std::string>& arguments, const testing::TempDir& work) {
  std::vector<std::string> command{
      "20", "/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", ZENTROVA_VIEWER_PATH};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return testing::RunProgram("/usr/bin/timeout", command, work.Path());
}

TEST(ViewerProgram, HelpAndVersionArePrintedNotOpenedAsLevels) {
  testing::TempDir work;
  testing::ProgramResult help = Viewer({"--help"}, work);
  EXPECT_EQ(help.status, 0) << help.err;
  EXPECT_EQ(help.out.rfind("Usage: zentrova [--config FILE] [LEVELFILE]\n", 0), 0u) << help.out;
  EXPECT_NE(help.out.find(KeyListText()), std::string::npos) << "the keys of the view";
  testing::ProgramResult version = Viewer({"--version"}, work);
  EXPECT_EQ(version.status, 0) << version.err;
  EXPECT_EQ(version.out, std::string("zentrova ") + ZENTROVA_VERSION + "\n");
  EXPECT_FALSE(std::filesystem::exists(work.File("log.txt"))) << "no level was opened";
}

// Before any window or requester: the usage on standard error, nothing else done.
TEST(ViewerProgram, WrongUsagePrintsTheUsageAndEndsWithStatusTwo) {
  testing::TempDir work;
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--bogus"}, "zentrova: unknown option --bogus\n"},
      {{"a.ck1", "b.ck1"}, "zentrova: one level file at a time (a.ck1, b.ck1)\n"},
      {{"--config"}, "zentrova: --config needs a file\n"},
  };
  for (const auto& [arguments, message] : cases) {
    testing::ProgramResult result = Viewer(arguments, work);
    EXPECT_EQ(result.status, 2) << message;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, message + ViewerUsageText());
  }
  testing::ProgramResult missing = Viewer({"--config", work.File("none.ini")}, work);
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "zentrova: Couldn't read the configuration file " + work.File("none.ini") + "\n");
  EXPECT_FALSE(std::filesystem::exists(work.File("log.txt")));
}

TEST(ViewerProgram, WithoutADisplayItSaysSoAndEnds) {
  testing::TempDir work, game;
  game.Write("LEVEL01.CK1", testing::TLevelFixture().PlainBytes());
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{game.File("LEVEL01.CK1")}, {}}) {
    testing::ProgramResult result = Viewer(arguments, work);
    EXPECT_EQ(result.status, 1) << "124: it ran on without a window anyone could see";
    EXPECT_NE(result.err.find("zentrova: no display"), std::string::npos) << result.err;
  }
}

#endif

}  // namespace
}  // namespace zentrova
