/*
 * Checks how a patch script's text is turned into an extension, a list of versions and a list of
 * patch files with their positions. Parsing keeps a current version, which is stamped on each
 * patch file command that follows. Commands that can't be used are dropped with a warning carrying
 * the script's name and line, so the tests compare the captured log as well as the result.
 */
#include "config/patch_script.hpp"

#include <gtest/gtest.h>

#include "support/log_capture.hpp"

namespace zentrova {

// Commands as the failure messages show them.
void PrintTo(const TPatchFileCommand& c, std::ostream* out) {
  *out << "{" << c.version << ", " << c.position << ", " << c.fileName << ", line " << c.line << "}";
}

namespace {

TEST(PatchScript, Positions) {
  struct Case {
    const char* text;
    std::optional<int64_t> position;
  };
  // 0x, 0X and $ mark hexadecimal, and 0x198C8 is 104648 in decimal. The largest position is
  // 0xFFFFFFFF; one more gives no value rather than wrapping to 0. Signs are refused, even behind
  // a prefix.
  const Case cases[] = {
      {"0x198C8", 104648},
      {"0X198c8", 104648},
      {"$198C8", 104648},
      {"104648", 104648},
      {"0", 0},
      {"$FFFFFFFF", 0xFFFFFFFF},
      {"4294967296", std::nullopt},  // beyond 32 bits
      {"99999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"0x", std::nullopt},
      {"$", std::nullopt},
      {"-5", std::nullopt},
      {"+5", std::nullopt},
      {"$-5", std::nullopt},
      {"12ab", std::nullopt},  // hexadecimal digits need their prefix
      {"0x1G", std::nullopt},
      {"%101", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParsePatchPosition(c.text), c.position) << c.text;
}

TEST(PatchScript, PatchFilesBelongToTheVersionBlockTheyStandIn) {
  const char* text =
      "Tiles of the mod\r\n"                  // 1: text before the first command
      "%EXT ck3\r\n"                          // 2: commands in any case
      "%patchfile $10 early.tli\r\n"          // 3: before any %version
      "%version 1.0\r\n"                      // 4
      "%patchfile 0x199F8 tiles.tli\r\n"      // 5
      "%version 1.31\r\n"                     // 6
      "%patch $1234 $01 $02\r\n"              // 7: a command not read here, bytes and all
      "       $03 \"100%\"\r\n"               // 8
      "%PatchFile 0x198C8 TILES.TLI extra\n"  // 9: arguments beyond the two are passed over
      "%patchfile\t104648\n"                  // 10: the arguments may go on over lines
      "   tiles2.tli\n"                       // 11
      "%ext ck2\n"                            // 12: the first %ext counts
      "%end\n"                                // 13
      "%patchfile 0x10 after.tli\n"           // 14: after the end
      "\x1a";
  // Set up before parsing so that it catches whatever the parser logs.
  testing::LogCapture log;
  TPatchScript script = ParsePatchScript(text, "MOD.PAT");
  EXPECT_EQ(script.ext, "ck3");
  EXPECT_EQ(script.versions, (std::vector<std::string>{"1.0", "1.31"}));
  // The command ahead of any %version is kept, with an empty version. One whose arguments run over
  // two lines carries the line it began on, 10. Names keep their case.
  EXPECT_EQ(script.patchFiles, (std::vector<TPatchFileCommand>{{"", 0x10, "early.tli", 3},
                                                               {"1.0", 0x199F8, "tiles.tli", 5},
                                                               {"1.31", 0x198C8, "TILES.TLI", 9},
                                                               {"1.31", 104648, "tiles2.tli", 10}}));
  // Surplus arguments, a second %ext and a command not read here pass without a warning.
  EXPECT_EQ(log.Lines(), std::vector<std::string>{});
}

TEST(PatchScript, CommandsThatCannotBeUsedAreLeftOutWithAWarning) {
  struct Case {
    const char* line;
    const char* warning;  // after "WARNING: MOD.PAT line 2: "
  };
  // A file name must be a bare name: slashes of either kind, a colon or two leading dots rule it
  // out, even in "..TILES.TLI", which climbs to no other folder. A position and name in the wrong
  // order fail on the position.
  const Case cases[] = {
      {"%patchfile 0x10", "%patchfile needs a position and a file name"},
      {"%patchfile", "%patchfile needs a position and a file name"},
      {"%patchfile tiles.tli 0x10", "%patchfile position \"tiles.tli\" is no number"},
      {"%patchfile 0x10 ../TILES.TLI", "%patchfile name \"../TILES.TLI\" is not a file of the game folder"},
      {"%patchfile 0x10 /etc/passwd", "%patchfile name \"/etc/passwd\" is not a file of the game folder"},
      {"%patchfile 0x10 MOD\\TILES.TLI",
       "%patchfile name \"MOD\\TILES.TLI\" is not a file of the game folder"},
      {"%patchfile 0x10 C:TILES.TLI", "%patchfile name \"C:TILES.TLI\" is not a file of the game folder"},
      {"%patchfile 0x10 ..", "%patchfile name \"..\" is not a file of the game folder"},
      {"%patchfile 0x10 ..TILES.TLI", "%patchfile name \"..TILES.TLI\" is not a file of the game folder"},
      {"%patchfile 0x10 incbin::hexdigits.png",
       "%patchfile name \"incbin::hexdigits.png\" is not a file of the game folder"},
      {"%ext", "%ext without a value"},
      {"%version", "%version without a value"},
  };
  for (const Case& c : cases) {
    testing::LogCapture log;
    TPatchScript script =
        ParsePatchScript(std::string("%ext ck1\n") + c.line + "\n%version 1.31\n", "MOD.PAT");
    EXPECT_TRUE(script.patchFiles.empty()) << c.line;
    EXPECT_EQ(log.Lines(), std::vector<std::string>{std::string("WARNING: MOD.PAT line 2: ") + c.warning})
        << c.line;
  }
}

TEST(PatchScript, AScriptWithoutCommandsHasNothing) {
  // The last text has a command on the same line as %end, which must be ignored too.
  for (const char* text : {"", "\x1a", "just a note\nabout a mod\n", "%end %ext ck3"}) {
    TPatchScript script = ParsePatchScript(text, "MOD.PAT");
    EXPECT_EQ(script.ext, "") << text;
    EXPECT_TRUE(script.versions.empty()) << text;
    EXPECT_TRUE(script.patchFiles.empty()) << text;
  }
}

}  // namespace
}  // namespace zentrova
