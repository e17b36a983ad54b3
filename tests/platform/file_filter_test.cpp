/*
 * Checks how a filter text becomes groups of name patterns, and how file names are matched against
 * those groups. The matching tests feed parsed filters straight into the matcher, so they rely on
 * the normal form that the parsing test pins down: lower-case patterns, with a bare extension such
 * as png turned into *.png.
 */
#include "platform/file_filter.hpp"

#include <gtest/gtest.h>

namespace zentrova {
namespace {

TEST(FileFilter, Parsing) {
  struct Case {
    const char* text;
    std::vector<std::pair<std::string, std::vector<std::string>>> expected;
  };
  // Groups are split at semicolons and patterns at commas, with spaces around them dropped. A text
  // without a colon serves as both description and pattern, and a group without patterns is left
  // out, so "Nothing:;All:*" gives one group.
  const Case cases[] = {
      {"", {}},
      {"PNG Images:png", {{"PNG Images", {"*.png"}}}},
      {"Images:png,BMP; Levels:ck1,ck2", {{"Images", {"*.png", "*.bmp"}}, {"Levels", {"*.ck1", "*.ck2"}}}},
      {"Images:*.png, .bmp", {{"Images", {"*.png", "*.bmp"}}}},
      {"png", {{"png", {"*.png"}}}},
      {"Nothing:;All:*", {{"All", {"*"}}}},
      {"Levels:LEVEL*.CK1,level*.ck2", {{"Levels", {"level*.ck1", "level*.ck2"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<TFileFilter> filters = ParseFileFilter(c.text);
    // Stops the test on a size mismatch, since the loop below indexes both lists.
    ASSERT_EQ(filters.size(), c.expected.size());
    for (size_t i = 0; i < filters.size(); ++i) {
      EXPECT_EQ(filters[i].description, c.expected[i].first);
      EXPECT_EQ(filters[i].patterns, c.expected[i].second);
    }
  }
}

TEST(FileFilter, Matching) {
  std::vector<TFileFilter> png = ParseFileFilter("PNG Images:png");
  EXPECT_TRUE(MatchesFileFilter("tiles.png", png));
  EXPECT_TRUE(MatchesFileFilter("TILES.PNG", png));
  EXPECT_FALSE(MatchesFileFilter("tiles.png.bak", png));
  // The pattern is *.png, so a name without the dot does not match.
  EXPECT_FALSE(MatchesFileFilter("png", png));
  EXPECT_FALSE(MatchesFileFilter("LEVEL01.CK1", png));
  EXPECT_TRUE(MatchesFileFilter("LEVEL01.CK1", {}));
  EXPECT_TRUE(MatchesFileFilter("anything", ParseFileFilter("All:*")));
}

TEST(FileFilter, NamePatternsMatchWholeNamesInAnyCase) {
  std::vector<TFileFilter> levels = ParseFileFilter("Level files:level*.ck1,level*.slo");
  // The star also matches nothing, as in LEVEL.CK1, but the pattern is tied to both ends of the
  // name: MYLEVEL.CK1 and LEVEL01.CK1.bak fail.
  const std::pair<const char*, bool> cases[] = {
      {"LEVEL01.CK1", true},  {"level80.ck1", true},  {"Level1.Slo", true},   {"LEVEL.CK1", true},
      {"EGAHEAD.CK1", false}, {"MYLEVEL.CK1", false}, {"LEVEL01.CK2", false}, {"LEVEL01.CK1.bak", false},
  };
  for (const auto& [name, matches] : cases) EXPECT_EQ(MatchesFileFilter(name, levels), matches) << name;
  EXPECT_TRUE(MatchesFileFilter("a*b.png", ParseFileFilter("Odd:a*b.png")));
  EXPECT_FALSE(MatchesFileFilter("a.png", ParseFileFilter("Odd:a?.png"))) << "only * is a wildcard";
}

}  // namespace
}  // namespace zentrova
