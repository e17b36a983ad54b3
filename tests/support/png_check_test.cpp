/*
 * Feeds PngProblem tiny files built in memory, each made to draw one particular message, and looks
 * for that message in the answer. The folder check then runs over what the loop left behind, so
 * the last case has to stay a valid file.
 */
#include "support/png_check.hpp"

#include <gtest/gtest.h>

#include "support/image_fixtures.hpp"
#include "support/temp_dir.hpp"

namespace zentrova::testing {
namespace {

// Three bytes an entry, all 0x40: the colours do not matter here, only how many there are.
Bytes Palette(int entries) {
  return Bytes(size_t(3 * entries), 0x40);
}

// Sizes other than the header's are allowed. The short data case encodes 1x1, which makes 2 bytes
// (filter and index), where its 2x1 header asks for 3.
Bytes Pixels(const Bytes& indices, uint32_t width, uint32_t height) {
  return Deflate(EncodeImageData(indices, width, height, 8, false));
}

TEST(PngCheckFixture, TellsValidFilesFromBrokenOnes) {
  const Bytes header = PngIhdr(2, 1, 8, 3), iend = PngChunk("IEND", {});
  Bytes badCrc =
      PngFile({header, PngChunk("PLTE", Palette(2)), PngChunk("IDAT", Pixels({0, 1}, 2, 1)), iend});
  badCrc[30] ^= 1;  // inside the palette
  struct Case {
    const char* name;
    Bytes file;
    const char* problem;  // a part of the message, "" for a valid file
  };
  const Case cases[] = {
      {"valid", PngFile({header, PngChunk("PLTE", Palette(2)), PngChunk("IDAT", Pixels({0, 1}, 2, 1)), iend}),
       ""},
      {"index outside",
       PngFile({header, PngChunk("PLTE", Palette(2)), PngChunk("IDAT", Pixels({0, 2}, 2, 1)), iend}),
       "has index 2 but the palette has 2 entries"},
      {"empty palette", PngFile({header, PngChunk("PLTE", {}), PngChunk("IDAT", Pixels({0, 0}, 2, 1)), iend}),
       "a palette of 0 bytes"},
      {"no palette", PngFile({header, PngChunk("IDAT", Pixels({0, 0}, 2, 1)), iend}), "without PLTE"},
      {"bad CRC", badCrc, "wrong CRC"},
      {"no width", PngFile({PngIhdr(0, 1, 8, 3), PngChunk("PLTE", Palette(1)), iend}), "a side of 0"},
      {"short data",
       PngFile({header, PngChunk("PLTE", Palette(2)), PngChunk("IDAT", Pixels({0, 1}, 1, 1)), iend}),
       "inflates to 2 bytes instead of 3"},
      {"no end", PngFile({header, PngChunk("PLTE", Palette(2)), PngChunk("IDAT", Pixels({0, 1}, 2, 1))}),
       "before IEND"},
      {"truecolour", PngFile({PngIhdr(1, 1, 8, 2), PngChunk("IDAT", Deflate({0, 1, 2, 3})), iend}), ""},
  };
  TempDir dir;
  for (const Case& c : cases) {
    dir.Write("picture.png", c.file);
    std::string problem = PngProblem(dir.File("picture.png"));
    // Every string contains "", so a valid file needs the exact comparison; a search would accept
    // whatever message came back.
    if (std::string(c.problem).empty()) {
      EXPECT_EQ(problem, "") << c.name;
    } else {
      EXPECT_NE(problem.find(c.problem), std::string::npos) << c.name << ": " << problem;
    }
  }
  size_t count = 0;
  // Two PNG files get counted: picture.png, still the valid truecolour file of the last case, and
  // other.PNG with its ending in capitals. The .txt file is passed over.
  dir.Write("other.PNG", cases[1].file);
  dir.Write("not a picture.txt", std::string("x"));
  EXPECT_EQ(InvalidPngFiles(dir.Path(), &count),
            std::vector<std::string>{"other.PNG: pixel (1, 0) has index 2 but the palette has 2 entries"});
  EXPECT_EQ(count, 2u);
}

}  // namespace
}  // namespace zentrova::testing
