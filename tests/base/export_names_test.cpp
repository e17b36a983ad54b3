/*
 * Checks the two naming styles of TExportNamer on the same lists of parts. Classic joins the parts
 * as given, while plain turns blanks into underscores, pads numbers and puts the last extension in
 * lower case. A plain namer also remembers the names it has given, so one object has to serve all
 * files that go to the same folder.
 */
#include "base/export_names.hpp"

#include <gtest/gtest.h>

namespace zentrova {
namespace {

TEST(ExportNames, ClassicNamesStayAsTheyAreAndPlainOnesLoseBlanksAndPadNumbers) {
  struct Case {
    std::vector<TNamePart> parts;
    std::string classic, plain;
  };
  // The second value of TNameNumber sets the plain width and the third a least width for both
  // styles: {5, 120} gives 5 and 005, {7, 12345, 4} gives 0007 and 00007.
  const Case cases[] = {
      {{"LEVEL01.CK1", " Plane ", TNameNumber{0, 2}, ".png"},
       "LEVEL01.CK1 Plane 0.png",
       "LEVEL01.CK1_Plane_0.png"},
      {{"LEVEL01.CK1", ".png"}, "LEVEL01.CK1.png", "LEVEL01.CK1.png"},
      {{"UNMASKED ", TNameNumber{5, 120}, " CHUNK ", TNameNumber{12, 4003}, ".PNG"},
       "UNMASKED 5 CHUNK 12.PNG",
       "UNMASKED_005_CHUNK_0012.png"},
      {{"PIC", TNameNumber{7, 17, 4}, "_TITLE SCREEN", ".PNG"},
       "PIC0007_TITLE SCREEN.PNG",
       "PIC0007_TITLE_SCREEN.png"},
      {{"SPR", TNameNumber{7, 12345, 4}, "_A", ".PNG"}, "SPR0007_A.PNG", "SPR00007_A.png"},
      {{"FONT ", TNameNumber{0, 0}, ".BIN"}, "FONT 0.BIN", "FONT_0.bin"},
      {{"LEVEL", TNameNumber{-1, 99, 2}, ".CK1.png"}, "LEVEL-01.CK1.png", "LEVEL-01.CK1.png"},
      {{"TILES_A\tB.TLS.PNG"}, "TILES_A\tB.TLS.PNG", "TILES_A_B.TLS.png"},
      {{".hidden"}, ".hidden", ".hidden"},
      {{"NOEXTENSION"}, "NOEXTENSION", "NOEXTENSION"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TExportNamer(ExportNames::Classic).Name(c.parts), c.classic) << c.classic;
    EXPECT_EQ(TExportNamer(ExportNames::Plain).Name(c.parts), c.plain) << c.classic;
  }
}

// Two names that differ only in a blank and an underscore, or in case, are one plain name: the later
// ones get a suffix instead of replacing the first one's file.
TEST(ExportNames, PlainNamesThatMeetAreMadeUnique) {
  TExportNamer plain(ExportNames::Plain);
  EXPECT_EQ(plain.Name({"PIC_A B.PNG"}), "PIC_A_B.png");
  EXPECT_EQ(plain.Name({"PIC_A_B.PNG"}), "PIC_A_B_2.png");
  // The _2 name is taken, compared without case, so this one gets _3 but keeps its own letters.
  EXPECT_EQ(plain.Name({"pic_a b.png"}), "pic_a_b_3.png");
  // Names made by adding a suffix count as taken too.
  EXPECT_EQ(plain.Name({"PIC_A_B_2.PNG"}), "PIC_A_B_2_2.png");
  EXPECT_EQ(plain.Name({"OTHER.PNG"}), "OTHER.png");
  TExportNamer classic(ExportNames::Classic);
  EXPECT_EQ(classic.Name({"A.PNG"}), "A.PNG");
  EXPECT_EQ(classic.Name({"A.PNG"}), "A.PNG") << "classic names are the exports' own";
}

TEST(ExportNames, TheStylesByName) {
  EXPECT_EQ(ParseExportNames("plain"), ExportNames::Plain);
  EXPECT_EQ(ParseExportNames("classic"), ExportNames::Classic);
  EXPECT_EQ(ParseExportNames("Plain"), std::nullopt);
  EXPECT_EQ(ParseExportNames(""), std::nullopt);
}

}  // namespace
}  // namespace zentrova
