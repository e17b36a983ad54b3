/*
 * Runs the command-line parser in-process on lists of words and checks either the message it
 * returns or the options it fills. Both tests go through Parse, which builds an argv as main would
 * get it and hands back error and options together. The first test is a table of faulty lines
 * whose order follows the order of the parser's checks, so a line with several faults pins down
 * which one is told. The second covers accepted lines, including help and version, which succeed
 * even where the rest of the line is faulty. The files named needn't exist, as parsing looks at
 * the words alone.
 */
#include "cli/cli_options.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zentrova::cli {
namespace {

struct TParsed {
  // Empty when the command line was accepted; otherwise the message for the user.
  std::optional<std::string> error;
  TCliOptions options;
};

// Takes its list by value because argv needs pointers to writable characters. The program name has
// to go in before the pointers are collected, since an insertion moves the strings and would leave
// earlier pointers dangling.
TParsed Parse(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "zentrova-cli");
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  // argv ends in a null pointer, as in main, but argc is taken from arguments and so doesn't count
  // it.
  argv.push_back(nullptr);
  TParsed parsed;
  parsed.error = ParseCommandLine(static_cast<int>(arguments.size()), argv.data(), parsed.options);
  return parsed;
}

TEST(CliOptions, WrongUsageIsToldByTheFirstFaultFound) {
  struct Case {
    std::vector<std::string> arguments;
    std::string error;
  };
  // Some lines show how words are sorted: "yes" after --answer is its value and not a command,
  // "-x" with one dash is taken for a command, and "--" counts as an ordinary argument, so "info
  // -- L" has two. The pair with --zoom 0 and --frob in either order shows that the fault further
  // left is told.
  const Case cases[] = {
      {{}, "no command given"},
      {{"--all"}, "no command given"},
      {{"--answer", "yes"}, "no command given"},
      {{"frobnicate", "x"}, "unknown command frobnicate"},
      {{"-x", "info"}, "unknown command -x"},
      {{"frob", "--out", "x"}, "unknown command frob"},
      {{"--frob"}, "unknown option --frob"},
      {{"info", "L", "--borders"}, "unknown option --borders"},
      // Values are checked as they are met, before anything else.
      {{"info", "L", "--zoom", "0", "--frob"}, "--zoom needs a number from 0.0625 to 64"},
      {{"info", "L", "--frob", "--zoom", "0"}, "unknown option --frob"},
      {{"info", "x", "--answer"}, "--answer needs a value"},
      {{"info", "x", "--answer", "maybe"}, "--answer needs yes, no or cancel, not \"maybe\""},
      {{"export-graphics", "L", "--out", "x", "--answer", "always"},
       "--answer needs yes, no or cancel, not \"always\""},
      {{"--config"}, "--config needs a value"},
      {{"info", "L", "--config", ""}, "--config needs a file"},
      {{"export-graphics", "L", "--out"}, "--out needs a value"},
      {{"export-level", "L", "--out", ""}, "--out needs a folder"},
      {{"render", "L", "o.png", "--keys"}, "--keys needs a value"},
      {{"render", "L", "o.png", "--size", "640"}, "--size needs WIDTHxHEIGHT"},
      {{"render", "L", "o.png", "--size", "0x480"}, "--size needs WIDTHxHEIGHT"},
      {{"render", "L", "o.png", "--zoom", "0.01"}, "--zoom needs a number from 0.0625 to 64"},
      {{"render", "L", "o.png", "--zoom", "65"}, "--zoom needs a number from 0.0625 to 64"},
      {{"render", "L", "o.png", "--zoom", "abc"}, "--zoom needs a number from 0.0625 to 64"},
      {{"render", "L", "o.png", "--scroll", "3"}, "--scroll needs X,Y"},
      {{"render", "L", "o.png", "--mouse", "3"}, "--mouse needs X,Y"},
      {{"export-archive", "A", "--out", "x", "--kind", "ansi"}, "--kind needs ega, cga or vga, not \"ansi\""},
      {{"export-archive", "A", "--out", "x", "--gfxinfo", ""}, "--gfxinfo needs a file"},
      {{"export-archive", "A", "--out", "x", "--save-gfxinfo", ""}, "--save-gfxinfo needs a file"},
      // Then --out, before the count of arguments.
      {{"export-graphics", "L"}, "export-graphics needs --out DIR"},
      {{"export-archive", "A", "B", "C"}, "export-archive needs --out DIR"},
      {{"export-archive", "A", "B", "--kind", "vga"}, "export-archive needs --out DIR"},
      {{"info"}, "info takes 1 argument(s)"},
      {{"info", "a", "b"}, "info takes 1 argument(s)"},
      {{"info", "--", "L"}, "info takes 1 argument(s)"},
      {{"export-level"}, "export-level takes 1 argument(s)"},
      {{"save-tileset", "L"}, "save-tileset takes 2 argument(s)"},
      {{"render", "L"}, "render takes 2 argument(s)"},
      {{"export-archive", "A", "B", "--out", "o"}, "export-archive takes 3 or 1 argument(s)"},
      {{"export-archive", "A", "B", "C", "D", "--out", "o"}, "export-archive takes 3 or 1 argument(s)"},
      // Then the options, in the order given.
      {{"info", "--all", "x"}, "info has no option --all"},
      {{"export-level", "L", "--zoom", "2"}, "export-level has no option --zoom"},
      {{"export-level", "L", "--all", "--scroll", "1,1", "--zoom", "2"},
       "export-level has no option --scroll"},
      {{"save-tileset", "L", "a.png", "--combined"}, "save-tileset has no option --combined"},
      {{"render", "L", "o.png", "--all"}, "render has no option --all"},
      {{"export-graphics", "L", "--size", "3x3", "--out", "o"}, "export-graphics has no option --size"},
      {{"export-archive", "A", "--out", "x", "--all"}, "export-archive has no option --all"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& argument : c.arguments) line += argument + " ";
    // value_or turns a line that was wrongly accepted into a readable mismatch instead of reading
    // an empty optional. The joined words in line tell which case failed.
    EXPECT_EQ(Parse(c.arguments).error.value_or("(accepted)"), c.error) << line;
  }
}

TEST(CliOptions, AcceptedCommandLinesFillTheOptions) {
  // Options may stand before the command and between its arguments. --all takes no value, so the L
  // after it remains the positional argument.
  TParsed level = Parse({"--answer", "no", "export-level", "--all", "L", "--combined", "--no-borders",
                         "--out", "o", "--config", "z.ini"});
  // The message is evaluated only when the assertion fails, which is when error holds a value, so
  // the dereference is sound.
  ASSERT_FALSE(level.error) << *level.error;
  EXPECT_EQ(level.options.command, "export-level");
  EXPECT_EQ(level.options.positional, std::vector<std::string>{"L"});
  EXPECT_EQ(level.options.answer, Answer::No);
  EXPECT_EQ(level.options.config, "z.ini");
  EXPECT_TRUE(level.options.all && level.options.combined && level.options.noBorders);
  EXPECT_EQ(level.options.outDir, "o");

  TParsed render = Parse({"render", "L", "o.png", "--size", "800x600", "--zoom", "0.5", "--scroll", "3,-4",
                          "--mouse", "10,20", "--keys", "A,Tab,,Ctrl+T", "--answer", "cancel"});
  ASSERT_FALSE(render.error) << *render.error;
  EXPECT_EQ(render.options.positional, (std::vector<std::string>{"L", "o.png"}));
  EXPECT_EQ(render.options.size, std::make_pair(800, 600));
  EXPECT_EQ(render.options.zoom, 0.5);
  // A scroll position may be negative, and the minus sign isn't mistaken for the start of an
  // option.
  EXPECT_EQ(render.options.scroll, std::make_pair(3, -4));
  EXPECT_EQ(render.options.mouse, std::make_pair(10, 20));
  // The two commas in a row yield an empty entry that is kept, so "A,Tab,,Ctrl+T" gives four keys
  // and not three.
  EXPECT_EQ(render.options.keys, (std::vector<std::string>{"A", "Tab", "", "Ctrl+T"}));
  EXPECT_EQ(render.options.answer, Answer::Cancel);

  TParsed archive = Parse({"export-archive", "H", "D", "G", "--out", "o", "--kind", "cga", "--gfxinfo", "g",
                           "--save-gfxinfo", "s"});
  ASSERT_FALSE(archive.error) << *archive.error;
  EXPECT_EQ(archive.options.positional.size(), 3u);
  EXPECT_EQ(archive.options.kind, "cga");
  EXPECT_EQ(archive.options.gfxinfo, "g");
  EXPECT_EQ(archive.options.saveGfxinfo, "s");
  // The form with one file instead of three; the table above shows that two or four are refused.
  EXPECT_FALSE(Parse({"export-archive", "EGAPICS.DD2", "--out", "o"}).error);

  // Help and version stand before every check of the command.
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"--help"}, {"-h"}, {"export-graphics", "L", "--help"}, {"frob", "-h", "--all"}}) {
    // Two of these lines would fail without the help option: export-graphics lacks its --out, and
    // frob is no command.
    TParsed help = Parse(arguments);
    EXPECT_FALSE(help.error) << arguments.front();
    EXPECT_TRUE(help.options.help) << arguments.front();
  }
  // info without a level would be refused for its argument count, but --version comes first.
  TParsed version = Parse({"--version", "info"});
  EXPECT_FALSE(version.error);
  EXPECT_TRUE(version.options.version);
}

}  // namespace
}  // namespace zentrova::cli
