/*
 * Checks the built-in colour tables and the masked palettes derived from them, as 32-bit values
 * with alpha in the top byte. For EGA and CGA the masked table is longer than its source, so the
 * tests look at a plain entry and at its twin further up.
 */
#include "graphics/palettes.hpp"

#include <gtest/gtest.h>

namespace zentrova {
namespace {

TEST(Palettes, BuiltInTables) {
  ColorTable ega = EGAPalette();
  ASSERT_EQ(ega->size(), 16u);
  struct Case {
    size_t index;
    uint32_t colour;
  };
  for (Case c : {Case{0, 0xFF000000}, Case{6, 0xFFAA5500}, Case{7, 0xFFAAAAAA}, Case{8, 0xFF555555},
                 Case{15, 0xFFFFFFFF}}) {
    EXPECT_EQ((*ega)[c.index], c.colour) << c.index;
  }
  EXPECT_NE(EGAPalette(), ega) << "every call makes a new table";
  EXPECT_EQ(*CGAPalette(), (std::vector<uint32_t>{0xFF000000, 0xFF55FFFF, 0xFFFF55FF, 0xFFFFFFFF}));
  ColorTable grey = GreyPalette();
  ASSERT_EQ(grey->size(), 256u);
  EXPECT_EQ((*grey)[0], 0xFF000000u);
  EXPECT_EQ((*grey)[0x80], 0xFF808080u);
  EXPECT_EQ((*grey)[255], 0xFFFFFFFFu);
}

TEST(Palettes, EGAMaskedPalette) {
  ColorTable full = EGAMaskedPalette(*EGAPalette());
  ASSERT_EQ(full->size(), 32u);
  EXPECT_EQ((*full)[1], 0xFF0000AAu);
  EXPECT_EQ((*full)[16], 0u) << "colour 0 with the mask bit is invisible";
  // A twin is the plain colour with 0x80010101 flipped by exclusive or: 0xFF0000AA for entry 1
  // gives 0x7F0101AB here. Entry 16 is the exception and is 0.
  EXPECT_EQ((*full)[17], 0x7F0101ABu);
  EXPECT_EQ((*full)[31], 0x7FFEFEFEu);

  ColorTable shortPalette = EGAMaskedPalette({0xFF112233, 0xFF445566});
  ASSERT_EQ(shortPalette->size(), 32u);
  EXPECT_EQ((*shortPalette)[1], 0xFF445566u);
  EXPECT_EQ((*shortPalette)[2], 0u);
  EXPECT_EQ((*shortPalette)[17], 0x7F455467u);
  EXPECT_EQ((*shortPalette)[18], 0x80010101u) << "a missing colour's twin";
  // Entries past 16 of a longer palette are not taken over.
  EXPECT_EQ((*EGAMaskedPalette(*GreyPalette()))[16], 0u);
}

TEST(Palettes, MixedMaskPalettes) {
  ColorTable cga = CGAMaskedPalette(*CGAPalette());
  ASSERT_EQ(cga->size(), 16u);
  EXPECT_EQ((*cga)[0], 0xFF000000u);
  // Entry 4 averages colour 0 with white per channel, (0x00 + 0xFF) / 2 = 0x7F, and drops alpha;
  // entry 5 turns 0x55 into 0xAA the same way.
  EXPECT_EQ((*cga)[4], 0x007F7F7Fu) << "black mixed with white, transparent";
  EXPECT_EQ((*cga)[5], 0x00AAFFFFu);
  EXPECT_EQ((*cga)[15], 0x00FFFFFFu);

  // Alpha is forced opaque in the first block; a count of 2^8 truncates to 0 entries.
  EXPECT_EQ(*MixMaskedPalette({0x00102030}, 0x000000, 1), (std::vector<uint32_t>{0xFF102030, 0x00081018}));
  EXPECT_TRUE(MixMaskedPalette({0xFF000000}, 0xFFFFFF, 8)->empty());

  ColorTable vga = VGAMaskedPalette(*GreyPalette());
  ASSERT_EQ(vga->size(), 256u);
  EXPECT_EQ((*vga)[254], 0xFFFEFEFEu);
  EXPECT_EQ((*vga)[255], 0x00FFFFFFu);
  // at() throws on a missing index, so this also proves that an empty source still gives 256
  // entries.
  EXPECT_EQ(VGAMaskedPalette({})->at(255), 0u);
}

}  // namespace
}  // namespace zentrova
