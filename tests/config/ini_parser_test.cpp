/*
 * Feeds configuration text to TIniParser and checks what its lookups, typed getters, merging and
 * saving give back. Most text goes in through TextStream and Loaded, which wrap a string in a
 * memory stream and load it with the clear flag set; tests about paths and failed opens use a
 * temporary directory. The load rules and the two number formats are tables of cases, so a new
 * rule is usually one more row. No parser is shared between tests.
 */
#include "config/ini_parser.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "streams/memory_stream.hpp"
#include "support/temp_dir.hpp"

namespace zentrova {
namespace {

std::shared_ptr<TMemoryStream> TextStream(const std::string& text) {
  return std::make_shared<TMemoryStream>(std::make_shared<std::vector<uint8_t>>(text.begin(), text.end()));
}

TIniParser Loaded(const std::string& text) {
  TIniParser ini;
  ini.LoadIniFile(TextStream(text), true);
  return ini;
}

struct Lookup {
  const char* section;
  const char* key;
  const char* value;  // nullptr: the key must be missing
};

// The text is a std::string because one row holds a zero byte and passes its length, 11,
// explicitly; built from the bare literal it would end after 7 characters.
struct LoadCase {
  const char* name;
  std::string text;
  std::vector<Lookup> lookups;
  std::vector<std::string> sections;
};

// A section comes into being with its first stored key. In the row with an empty header, [A] gets
// no key and is not listed, k=1 falls under [] and is dropped, and C alone remains. A header
// without its closing bracket is no header, so y=2 after [B still lands in A.
TEST(IniParser, LoadsLinesByTheRules) {
  // The order in the last row depends on names being held in upper case: digits (from 48) sort
  // before capitals (from 65), and the underscore (95) after them. In lower case the underscore
  // would precede the letters.
  const std::vector<LoadCase> cases = {
      {"names are case-insensitive and trimmed",
       "[ video ]\nWidth = 800\n",
       {{"Video", "width", "800"}},
       {"VIDEO"}},
      {"semicolon inside a value is text", "[S]\nkey=value ; note\n", {{"S", "KEY", "value ; note"}}, {"S"}},
      {"comment lines are skipped",
       "[S]\n;a=1\n  ; b=2\nc=3\n",
       {{"S", ";A", nullptr}, {"S", "C", "3"}},
       {"S"}},
      {"a header alone makes no section", "[EMPTY]\n", {}, {}},
      {"unclosed header keeps the section",
       "[A]\nx=1\n[B\ny=2\n",
       {{"A", "Y", "2"}, {"B", "Y", nullptr}},
       {"A"}},
      {"text after the bracket is ignored", "[A] trailing ]\nx=1\n", {{"A", "X", "1"}}, {"A"}},
      {"keys before any header are dropped",
       "x=1\n[A]\ny=2\n",
       {{"A", "X", nullptr}, {"A", "Y", "2"}},
       {"A"}},
      {"further equals signs belong to the value", "[A]\na=b=c\n", {{"A", "A", "b=c"}}, {"A"}},
      {"line without equals is skipped",
       "[A]\njust text\nk=v\n",
       {{"A", "JUST TEXT", nullptr}, {"A", "K", "v"}},
       {"A"}},
      {"empty key is stored under the empty name", "[A]\n= v\n", {{"A", "", "v"}}, {"A"}},
      {"empty value is stored", "[A]\nk=\n", {{"A", "K", ""}}, {"A"}},
      {"later keys replace earlier, repeated headers merge",
       "[A]\nk=1\n[B]\nm=2\n[a]\nk=3\n",
       {{"A", "K", "3"}, {"B", "M", "2"}},
       {"A", "B"}},
      {"empty header drops keys until the next one",
       "[A]\n[]\nk=1\n[C]\nn=2\n",
       {{"", "K", nullptr}, {"A", "K", nullptr}, {"C", "N", "2"}},
       {"C"}},
      {"carriage returns vanish anywhere", "[A]\r\nk\r=\rv\r1\r\n", {{"A", "K", "v1"}}, {"A"}},
      {"a zero byte ends a line",
       std::string("[A]\nk=v\0m=w", 11),
       {{"A", "K", "v"}, {"A", "M", "w"}},
       {"A"}},
      {"last line needs no line end", "[A]\nk=v", {{"A", "K", "v"}}, {"A"}},
      {"sections enumerate in code-unit order",
       "[b]\nk=1\n[_x]\nk=1\n[10]\nk=1\n[A]\nk=1\n[AB]\nk=1\n",
       {},
       {"10", "A", "AB", "B", "_X"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TIniParser ini = Loaded(c.text);
    for (const auto& lookup : c.lookups) {
      SCOPED_TRACE(std::string(lookup.section) + "/" + lookup.key);
      if (lookup.value) {
        EXPECT_TRUE(ini.KeyExists(lookup.section, lookup.key));
        EXPECT_EQ(ini.GetIniValue(lookup.section, lookup.key, "default"), lookup.value);
      } else {
        EXPECT_FALSE(ini.KeyExists(lookup.section, lookup.key));
        EXPECT_EQ(ini.GetIniValue(lookup.section, lookup.key, "default"), "default");
      }
    }
    EXPECT_EQ(ini.GetSections(), c.sections);
  }
}

TEST(IniParser, NamesIgnoreCaseForTypedReads) {
  TIniParser ini = Loaded("[ video ]\nWidth = 800\n");
  EXPECT_EQ(ini.GetInt("Video", "WIDTH", 640), 800);
  EXPECT_TRUE(ini.SectionExists("video"));
  EXPECT_TRUE(ini.Modified);
}

TEST(IniParser, CrLfAndLfLoadAlike) {
  TIniParser lf = Loaded("[MAIN]\nwidth=640\nbits=32\n");
  TIniParser crlf = Loaded("[MAIN]\r\nwidth=640\r\nbits=32\r\n");
  ASSERT_NE(crlf.Section("main"), nullptr);
  EXPECT_EQ(*crlf.Section("main"), *lf.Section("MAIN"));
}

TEST(IniParser, LongLinesAcrossReadBlocksLoadWhole) {
  // 100 000 characters cross the reader's block boundaries; a zero byte deep inside the
  // second block still splits the line there.
  std::string value(100000, 'x');
  value[70000] = 'y';
  TIniParser ini = Loaded("[A]\nlong=" + value + "\nnext=1\n");
  EXPECT_EQ(ini.GetString("A", "LONG", ""), value);
  EXPECT_EQ(ini.GetInt("A", "NEXT", 0), 1);

  // The zero byte lands at offset 69996: 6 bytes for the header line and "k=", then 69990 letters.
  std::string split =
      "[A]\nk=" + std::string(69990, 'a') + std::string(1, '\0') + "m=" + std::string(30000, 'b');
  ini = Loaded(split);
  EXPECT_EQ(ini.GetString("A", "K", ""), std::string(69990, 'a'));
  EXPECT_EQ(ini.GetString("A", "M", ""), std::string(30000, 'b'));
}

TEST(IniParser, ClearFlagAndFailedOpen) {
  testing::TempDir dir;
  TIniParser ini;
  // Clear 0 on a fresh parser starts from an empty map.
  ini.LoadIniFile(TextStream("[A]\nk=1\n"), false);
  EXPECT_EQ(ini.GetInt("A", "K", 0), 1);
  // Clear 0 adds on top.
  ini.LoadIniFile(TextStream("[B]\nm=2\n"), false);
  EXPECT_EQ(ini.GetSections(), (std::vector<std::string>{"A", "B"}));
  // A missing file with clear 0 leaves everything.
  EXPECT_EQ(ini.LoadIniFile(dir.File("missing.ini"), false), 0);
  EXPECT_EQ(ini.GetSections(), (std::vector<std::string>{"A", "B"}));
  // With clear 1 the parser is emptied before the open fails.
  EXPECT_EQ(ini.LoadIniFile(dir.File("missing.ini"), true), 0);
  EXPECT_TRUE(ini.GetSections().empty());
  // Emptying leaves nothing to save, so Modified is false here, while a successful load sets it.
  EXPECT_FALSE(ini.Modified);
}

TEST(IniParser, LoadsFromPathAndLeavesABorrowedStreamOpen) {
  testing::TempDir dir;
  dir.Write("Zentrova.ini", std::string("[WINDOW]\nWidth=1024\n"));
  TIniParser ini;
  ini.LoadIniFile(dir.File("Zentrova.ini"), true);
  EXPECT_EQ(ini.GetInt("window", "width", 0), 1024);

  auto stream = TextStream("[A]\nk=v\n");
  ini.LoadIniFile(stream, true);
  EXPECT_EQ(ini.GetString("A", "K", ""), "v");
  EXPECT_EQ(stream->Pos(), stream->Size());
}

// Output is sorted by section and key, whatever the order of the SetString calls. Keys are padded
// to the longest one in their own section: x to the 3 characters of ck4, bits to the 5 of width.
// The value "a = b" survives the reload because a line is split at its first equals sign.
TEST(IniParser, SavesSortedPaddedLowerCaseKeysAndReloads) {
  testing::TempDir dir;
  TIniParser ini;
  ini.Init();
  ini.SetString("main", "Width", "640");
  ini.SetString("MAIN", "bits", "32");
  ini.SetString("Alias", "CK4", ".CK1");
  ini.SetString("Alias", "x", "a = b");
  EXPECT_TRUE(ini.Modified);
  // A successful save returns 0, just as a failed one does, so it is Modified that tells them
  // apart.
  EXPECT_EQ(ini.SaveIniFile(dir.File("out.ini")), 0);
  EXPECT_FALSE(ini.Modified);
  std::vector<uint8_t> bytes = dir.Read("out.ini");
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
            "[ALIAS]\r\nck4 = .CK1\r\nx   = a = b\r\n\r\n"
            "[MAIN]\r\nbits  = 32\r\nwidth = 640\r\n\r\n");

  TIniParser back;
  back.LoadIniFile(dir.File("out.ini"), true);
  EXPECT_EQ(back.GetSections(), ini.GetSections());
  for (const auto& section : ini.GetSections()) EXPECT_EQ(*back.Section(section), *ini.Section(section));
}

TEST(IniParser, FailedSaveKeepsModified) {
  testing::TempDir dir;
  TIniParser ini;
  ini.SetString("A", "K", "v");
  EXPECT_EQ(ini.SaveIniFile(dir.File("no/such/folder/out.ini")), 0);
  EXPECT_TRUE(ini.Modified);
  // A stream that takes no bytes: the save did not happen.
  auto readonly = CreateMemoryStream(64);
  readonly->readonly = true;
  EXPECT_EQ(ini.SaveIniFile(readonly), 0);
  EXPECT_TRUE(ini.Modified);
  EXPECT_EQ(readonly->Size(), 0);
}

// StrToIntDef skips leading blanks, takes an optional sign, then $ for hexadecimal or % for
// binary, and stops at the first character that is no digit of that base: %102 reads as binary 10,
// so 2. No digits give 0, as in "- 5", where a space follows the sign. Overflow wraps to 32 bits:
// 4294967297 is 2^32 + 1 and gives 1.
TEST(IniParser, IntegerRule) {
  const std::vector<std::pair<std::string, int32_t>> cases = {
      {"12abc", 12},     {"$FEFE", 65278}, {"$fefe", 65278},  {"%101", 5},
      {"abc", 0},        {" \t-12", -12},  {"+7", 7},         {"-$10", -16},
      {"$", 0},          {"%102", 2},      {"$FFFFFFFF", -1}, {"2147483648", -2147483647 - 1},
      {"4294967297", 1}, {"- 5", 0},       {"0x10", 0},       {"", 0},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(StrToIntDef(text), expected);
  }
}

TEST(IniParser, TypedGettersAndSetters) {
  TIniParser ini;
  ini.Init();
  ini.SetInt("N", "neg", -42);
  EXPECT_EQ(ini.GetString("N", "NEG", ""), "-42");
  EXPECT_EQ(ini.GetInt("n", "neg", 0), -42);
  ini.SetString("N", "hex", "$10 pixels");
  EXPECT_EQ(ini.GetInt("N", "HEX", 0), 16);
  // Missing and empty both give the default.
  ini.SetString("N", "empty", "");
  EXPECT_EQ(ini.GetInt("N", "EMPTY", 640), 640);
  EXPECT_EQ(ini.GetInt("N", "MISSING", 640), 640);
  EXPECT_EQ(ini.GetString("N", "MISSING", "dflt"), "dflt");

  ini.SetLong("N", "big", 5000000000LL);
  EXPECT_EQ(ini.GetString("N", "BIG", ""), "5000000000");
  EXPECT_EQ(ini.GetLong("N", "BIG", 0), 5000000000LL);
  // The lowest value is the edge case: its magnitude, 2^63, does not fit a positive int64_t, so
  // collecting the digits in one and negating afterwards would overflow.
  ini.SetLong("N", "min", std::numeric_limits<int64_t>::min());
  EXPECT_EQ(ini.GetLong("N", "MIN", 0), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(ini.GetLong("N", "NEG", 0), -42);
  EXPECT_EQ(ini.GetLong("N", "MISSING", -7), -7);

  // Floats are written with nine significant digits and doubles with seventeen, trailing zeros
  // included, so 1.5 gets eight decimals and 100 gets six. Those counts bring back the identical
  // binary value, which is why the checks use EXPECT_EQ and no tolerance.
  ini.SetFloat("F", "half", 1.5f);
  EXPECT_EQ(ini.GetString("F", "HALF", ""), "1.50000000");
  EXPECT_EQ(ini.GetFloat("F", "HALF", 0), 1.5f);
  ini.SetFloat("F", "hundred", 100.0f);
  EXPECT_EQ(ini.GetString("F", "HUNDRED", ""), "100.000000");
  ini.SetFloat("F", "third", 1.0f / 3);
  EXPECT_EQ(ini.GetFloat("F", "THIRD", 0), 1.0f / 3);
  ini.SetDouble("F", "tenth", 0.1);
  EXPECT_EQ(ini.GetString("F", "TENTH", ""), "0.10000000000000001");
  EXPECT_EQ(ini.GetDouble("F", "TENTH", 0), 0.1);
  ini.SetDouble("F", "two", 2.0);
  EXPECT_EQ(ini.GetString("F", "TWO", ""), "2.0000000000000000");
  EXPECT_EQ(ini.GetDouble("F", "MISSING", 2.5), 2.5);
  EXPECT_EQ(ini.GetFloat("F", "MISSING", 2.5f), 2.5f);
}

// GetDouble reads the longest numeric prefix after leading blanks. An exponent without digits is
// left out, so 1e+ gives 1; a comma or an x ends the number, so 12,5 gives 12 and 0x10 gives 0.
// Too large a value becomes infinity with its sign, too small a one becomes 0.
TEST(IniParser, DecimalPrefixRule) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<std::pair<std::string, double>> cases = {
      {"  3.25xyz", 3.25}, {"abc", 0},   {"-2.5e3", -2500}, {"1e", 1},      {"1e+", 1},       {".5", 0.5},
      {"5.", 5},           {"+4", 4},    {"0x10", 0},       {"1e999", inf}, {"-1e999", -inf}, {"1e-999", 0},
      {"0.000e999", 0},    {"12,5", 12}, {"-", 0},          {".", 0},       {"7E-1", 0.7},
  };
  TIniParser ini;
  ini.Init();
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    ini.SetString("F", "V", text);
    // The default of -99 matches no expected result, so the 0 for "abc" shows that unreadable text
    // yields 0 and not the default.
    EXPECT_EQ(ini.GetDouble("F", "V", -99), expected);
  }
  ini.SetString("F", "V", "1e300");
  EXPECT_EQ(ini.GetFloat("F", "V", 0), std::numeric_limits<float>::infinity());
  ini.SetString("F", "V", "-1e300");
  EXPECT_EQ(ini.GetFloat("F", "V", 0), -std::numeric_limits<float>::infinity());
}

// With _add set, a getter that finds no key stores the default it returns, in the format the
// matching setter uses: the float 2 becomes 2.00000000.
TEST(IniParser, AddFlagStoresDefaults) {
  TIniParser ini;
  ini.Init();
  ini._add = true;
  EXPECT_EQ(ini.GetInt("Window", "Width", 640), 640);
  EXPECT_EQ(ini.GetString("WINDOW", "WIDTH", ""), "640");
  EXPECT_EQ(ini.GetString("Window", "Title", "Zentrova"), "Zentrova");
  EXPECT_EQ(ini.GetIniValue("WINDOW", "TITLE", ""), "Zentrova");
  EXPECT_EQ(ini.GetLong("Window", "Big", -5), -5);
  EXPECT_EQ(ini.GetIniValue("WINDOW", "BIG", ""), "-5");
  EXPECT_EQ(ini.GetDouble("Window", "Rate", 0.5), 0.5);
  EXPECT_EQ(ini.GetIniValue("WINDOW", "RATE", ""), "0.50000000000000000");
  EXPECT_EQ(ini.GetFloat("Window", "Scale", 2.0f), 2.0f);
  EXPECT_EQ(ini.GetIniValue("WINDOW", "SCALE", ""), "2.00000000");
  // An existing key is not touched.
  ini.SetString("WINDOW", "HEIGHT", "480");
  EXPECT_EQ(ini.GetInt("Window", "Height", 200), 480);
  EXPECT_EQ(ini.GetIniValue("WINDOW", "HEIGHT", ""), "480");

  TIniParser plain;
  plain.Init();
  EXPECT_EQ(plain.GetInt("Window", "Width", 640), 640);
  EXPECT_FALSE(plain.SectionExists("Window"));
  EXPECT_FALSE(plain.Modified);
}

TEST(IniParser, MergeReplacesEqualNames) {
  TIniParser base = Loaded("[A]\nk=1\nm=2\n");
  TIniParser other = Loaded("[a]\nK=9\n[B]\nn=3\n");
  base.Merge(&other);
  EXPECT_EQ(base.GetString("A", "K", ""), "9");
  EXPECT_EQ(base.GetString("A", "M", ""), "2");
  EXPECT_EQ(base.GetString("B", "N", ""), "3");
  // Init empties the parser and resets Modified; merging null or a parser that was never loaded
  // must then change nothing.
  base.Init();
  base.Merge(nullptr);
  TIniParser fresh;
  base.Merge(&fresh);
  EXPECT_TRUE(base.GetSections().empty());
  EXPECT_FALSE(base.Modified);
}

// No Init or load comes first: reads must still answer with defaults, and SetString must create
// the section itself.
TEST(IniParser, FreshParserAnswersDefaults) {
  TIniParser ini;
  EXPECT_FALSE(ini.SectionExists("A"));
  EXPECT_FALSE(ini.KeyExists("A", "K"));
  EXPECT_EQ(ini.GetInt("A", "K", 3), 3);
  EXPECT_TRUE(ini.GetSections().empty());
  EXPECT_EQ(ini.Section("A"), nullptr);
  ini.SetString("A", "K", "v");
  EXPECT_EQ(ini.GetString("A", "K", ""), "v");
}

}  // namespace
}  // namespace zentrova
