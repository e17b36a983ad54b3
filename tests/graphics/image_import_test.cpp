/*
 * Checks that importing a PNG turns its pixels back into palette indices, or fails with an error
 * naming the file and the reason. The tests write small PNGs into a temporary folder, built from
 * samples and chunks or saved by SavePNG, and run ImportImage on them. Plain and Masked supply the
 * settings, without or with the palette's transparent entries. Results are compared as index
 * lists, counts of approximated pixels and exact message texts.
 */
#include "graphics/image_import.hpp"

#include <gtest/gtest.h>

#include "graphics/palettes.hpp"
#include "image/png.hpp"
#include "support/image_fixtures.hpp"
#include "support/temp_dir.hpp"

namespace zentrova {
namespace {

using testing::Bytes;
using testing::PngChunk;
using testing::SamplePng;

constexpr int64_t PLANE_PIXELS = 8 * 65536;

TImportColours Plain(bool nearest = false) {
  return {EGAPalette(), PLANE_PIXELS, "an EGA plane holds", nearest};
}

// The masked palette has further entries from 16 up, which gives clear pixels an index to go to;
// under Plain they match nothing.
TImportColours Masked(bool nearest = false) {
  return {EGAMaskedPalette(*EGAPalette()), PLANE_PIXELS, "an EGA plane holds", nearest};
}

// Samples of RGB(A) pixels from ARGB colours.
std::vector<uint16_t> Samples(const std::vector<uint32_t>& colours, bool alpha) {
  std::vector<uint16_t> samples;
  for (uint32_t c : colours) {
    // PNG stores red, green, blue and then alpha, while the colour has alpha in its top byte:
    // 0xFF00AA00 becomes 0, 170, 0 and, with alpha, 255.
    samples.insert(samples.end(), {uint16_t(c >> 16 & 0xFF), uint16_t(c >> 8 & 0xFF), uint16_t(c & 0xFF)});
    if (alpha) samples.push_back(uint16_t(c >> 24));
  }
  return samples;
}

Bytes PaletteChunk(const std::vector<uint32_t>& colours) {
  Bytes plte;
  for (uint32_t c : colours) plte.insert(plte.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
  return PngChunk("PLTE", plte);
}

std::vector<uint8_t> Indices(const std::string& path, const TImportColours& colours) {
  return ImportImage(path, colours).image->fPixels;
}

TEST(ImageImport, EveryWayEditorsSaveAPictureGivesTheGamesColours) {
  testing::TempDir dir;
  const ColorTable palette = EGAPalette();
  const std::vector<uint32_t>& ega = *palette;
  const std::vector<uint8_t> wanted = {0, 1, 7, 8, 15, 12, 9, 0};  // 4 x 2
  std::vector<uint32_t> colours;
  for (uint8_t i : wanted) colours.push_back(ega[i]);

  BitmapPtr exported = CreateBitmap(4, 2, EGAPalette(), 0);
  exported->fPixels = wanted;
  ASSERT_TRUE(SavePNG(exported, dir.File("exported.png"), false));
  // The palette turned round: index 15 - i is colour i.
  std::vector<uint32_t> reversed(ega.rbegin(), ega.rend());
  std::vector<uint16_t> reversedIndices;
  // Wanted index 1 is written as 14, and entry 14 of the reversed palette is colour 1, so an
  // import that kept the file's indices instead of matching colours would fail.
  for (uint8_t i : wanted) reversedIndices.push_back(uint16_t(15 - i));
  dir.Write("reversed.png", SamplePng(reversedIndices, 4, 2, 3, 4, {PaletteChunk(reversed)}));
  dir.Write("rgb.png", SamplePng(Samples(colours, false), 4, 2, 2, 8));
  dir.Write("rgba.png", SamplePng(Samples(colours, true), 4, 2, 6, 8));
  dir.Write("rgb16.png", [&] {
    std::vector<uint16_t> samples = Samples(colours, false);
    // Multiplying by 257 repeats the byte, the exact widening from 8 to 16 bits: 0xAA becomes
    // 0xAAAA.
    for (uint16_t& s : samples) s = uint16_t(s * 257);
    return SamplePng(samples, 4, 2, 2, 16);
  }());
  const TImportColours plain = Plain();
  for (const char* name : {"exported.png", "reversed.png", "rgb.png", "rgba.png", "rgb16.png"}) {
    SCOPED_TRACE(name);
    TImportedImage imported = ImportImage(dir.File(name), plain);
    EXPECT_EQ(imported.image->fPixels, wanted);
    EXPECT_EQ(imported.image->fColorTable, plain.colours);
    EXPECT_EQ(imported.nearestPixels, 0);
  }

  // The greys of the palette: black, dark grey, light grey, white.
  dir.Write("grey.png", SamplePng({0, 0x55, 0xAA, 0xFF}, 4, 1, 0, 8));
  EXPECT_EQ(Indices(dir.File("grey.png"), Plain()), (std::vector<uint8_t>{0, 8, 7, 15}));
}

TEST(ImageImport, TransparentPixelsAreTheMaskWhateverColourTheyHold) {
  testing::TempDir dir;
  const ColorTable masked = EGAMaskedPalette(*EGAPalette());
  // As exported: 16 is clear, 17 to 31 the half-clear twins of colours under the mask.
  BitmapPtr sprite = CreateBitmap(4, 1, masked, 0);
  sprite->fPixels = {3, 16, 19, 31};
  ASSERT_TRUE(SavePNG(sprite, dir.File("exported.png"), true));
  EXPECT_EQ(Indices(dir.File("exported.png"), Masked()), sprite->fPixels);
  // RGBA as an editor keeps them: the twins exactly, and clear pixels of any colour.
  dir.Write("rgba.png",
            SamplePng(Samples({(*masked)[3], 0x00123456u, (*masked)[19], 0x00FFFFFFu}, true), 4, 1, 6, 8));
  EXPECT_EQ(Indices(dir.File("rgba.png"), Masked()), (std::vector<uint8_t>{3, 16, 19, 16}));
  // A clear colour given by tRNS.
  dir.Write("trns.png", SamplePng(Samples({0xFF00AA00u, 0xFFFF00FFu}, false), 2, 1, 2, 8,
                                  {PngChunk("tRNS", {0, 0xFF, 0, 0, 0, 0xFF})}));
  // For an RGB image tRNS holds one colour as three big-endian 16-bit samples, here 0x00FF, 0,
  // 0x00FF. That is the magenta of the second pixel, which therefore becomes 16.
  EXPECT_EQ(Indices(dir.File("trns.png"), Masked()), (std::vector<uint8_t>{2, 16}));
}

TEST(ImageImport, ColoursTheGameDoesNotHaveAreRefusedOrMappedToTheNearest) {
  testing::TempDir dir;
  // Pixels 1 and 3 narrowly miss blue, and pixel 4 narrowly misses entry 12. Misses are counted by
  // pixel, not by colour, so the repeated #0000A8 counts twice: one pixel named in the message and
  // 2 more.
  dir.Write("off.png",
            SamplePng(Samples({0xFF000000u, 0xFF0000A8u, 0xFFFFFFFFu, 0xFF0000A8u, 0xFFFE5555u}, false), 5, 1,
                      2, 8));
  dir.Write("clear.png", SamplePng(Samples({0xFFFFFFFFu, 0x00000000u}, true), 2, 1, 6, 8));
  struct Case {
    const char* file;
    TImportColours colours;
    // Null skips the strict import for that case; the nearest-colour half still runs.
    const char* message;
    std::vector<uint8_t> nearest;
  };
  const Case cases[] = {
      {"off.png",
       Plain(),
       "has pixel (1, 0) in #0000A8, which is none of the 16 colours of the game's palette, and 2 more "
       "pixels are "
       "none either",
       {0, 1, 15, 1, 12}},
      {"clear.png",
       Plain(),
       "has pixel (1, 0) in #000000 at alpha 0, which is none of the 16 colours of the game's palette",
       {15, 0}},
      {"off.png", Masked(), nullptr, {0, 1, 15, 1, 12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    if (c.message) {
      try {
        ImportImage(dir.File(c.file), c.colours);
        // Reached only if nothing was thrown. ADD_FAILURE records the failure without throwing, so
        // the handler below is not entered.
        ADD_FAILURE() << "imported";
      } catch (const ImageImportError& e) {
        EXPECT_EQ(e.what(), dir.File(c.file) + " " + c.message);
        EXPECT_EQ(e.Path(), dir.File(c.file));
        EXPECT_EQ(e.Kind(), ImageImportError::TKind::Colours);
      }
    }
    TImportColours nearest = c.colours;
    nearest.nearest = true;
    TImportedImage imported = ImportImage(dir.File(c.file), nearest);
    EXPECT_EQ(imported.image->fPixels, c.nearest);
    // The std::string makes this compare text; two plain char pointers would compare addresses.
    EXPECT_EQ(imported.nearestPixels, c.file == std::string("off.png") ? 3 : 1);
  }
}

TEST(ImageImport, FilesThatCannotBeReadAreNamedWithWhy) {
  testing::TempDir dir;
  // The file has a header and an end but no palette or pixel data, so the size message can appear
  // only if the limit is tested from the header first.
  dir.Write("huge.png", testing::PngFile({testing::PngIhdr(10000, 10000, 8, 3), PngChunk("IEND", {})}));
  dir.Write("text.png", std::string("not a picture"));
  const Bytes good = SamplePng({1}, 1, 1, 0, 8);
  // The signature takes 8 bytes, the chunk's length and type 8 and the IHDR data 13, which makes
  // 29, so 30 bytes end inside the header's checksum.
  dir.Write("cut.png", Bytes(good.begin(), good.begin() + 30));
  struct Case {
    const char* file;
    const char* message;
  };
  const Case cases[] = {
      {"huge.png", "is 10000 x 10000 pixels, more than the 524288 an EGA plane holds"},
      {"text.png", "is no PNG file"},
      {"cut.png", "is cut short"},
      {"missing.png", "cannot be opened"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    try {
      ImportImage(dir.File(c.file), Plain());
      ADD_FAILURE() << "imported";
    } catch (const ImageImportError& e) {
      EXPECT_EQ(e.what(), dir.File(c.file) + " " + c.message);
      EXPECT_EQ(e.Kind(), ImageImportError::TKind::File);
    }
  }
}

}  // namespace
}  // namespace zentrova
