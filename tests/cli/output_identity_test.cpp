// The pictures the programs make from the shareware game, byte for byte as recorded before the
// drawing and export paths were made faster: frames at the zooms where different drawing roads are
// taken, and the combined pictures of every level (the levels with Butler robots recorded again when
// the robots were moved from inside the floor onto it).
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "base/file_system.hpp"
#include "support/run_program.hpp"
#include "support/temp_dir.hpp"

namespace zentrova {
namespace {

uint32_t FileCrc(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  return static_cast<uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
}

class OutputOnTheGame : public ::testing::Test {
 protected:
  void SetUp() override {
    game = testing::GameDataDir();
    if (game.empty()) GTEST_SKIP() << "the shareware game files are not present";
  }
  // With the repository's configuration, so that the levels show their sprites.
  testing::ProgramResult Cli(std::vector<std::string> arguments) {
    arguments.insert(arguments.end(), {"--config", std::string(ZENTROVA_SOURCE_DIR) + "/Zentrova.ini"});
    return testing::RunProgram(ZENTROVA_CLI_PATH, arguments, work.Path());
  }
  std::string game;
  testing::TempDir work;
};

TEST_F(OutputOnTheGame, FramesAtEveryDrawingRoad) {
  struct Case {
    const char* zoom;
    const char* scroll;
    uint32_t crc;
  };
  // Up to 1/4 the level fits the window, from 1/2 on it does not; the scrolls leave part cells.
  const Case cases[] = {
      {"0.0625", "0,0", 0x6b9e11e9u}, {"0.125", "2,1", 0x33099d74u}, {"0.25", "1,1", 0x5580aeedu},
      {"0.5", "3,2", 0x64aaf1f9u},    {"1", "5,1", 0x2f8a4035u},     {"3", "7,3", 0x2b125923u},
  };
  for (const Case& c : cases) {
    std::string frame = work.File(std::string("frame ") + c.zoom + ".png");
    testing::ProgramResult result = Cli({"render", game + "/LEVEL13.CK1", frame, "--size", "1920x1080",
                                         "--zoom", c.zoom, "--scroll", c.scroll});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(FileCrc(frame), c.crc) << "zoom " << c.zoom;
  }
}

// Frames of the level picture's zooms (a cell at most four pixels wide) with layers and modes
// switched, in windows of odd sizes and at zooms no key reaches, recorded while the level part was
// still drawn cell by cell on the window.
TEST_F(OutputOnTheGame, FramesOfLayersAndModesAtTheZoomsOfTheLevelPicture) {
  struct Case {
    const char *level, *size, *zoom, *scroll, *mouse, *keys;
    uint32_t crc;
  };
  const Case cases[] = {
      {"LEVEL13.CK1", "1920x1080", "0.25", "1,1", "", "1", 0x95a9d228u},
      {"LEVEL13.CK1", "1920x1080", "0.125", "2,1", "", "2", 0xd897dbcfu},
      {"LEVEL13.CK1", "1920x1080", "0.0625", "0,0", "", "4", 0xbeb064d6u},
      {"LEVEL13.CK1", "1920x1080", "0.125", "0,0", "", "Tab", 0x04a39ecfu},
      {"LEVEL13.CK1", "1920x1080", "0.125", "0,0", "300,200", "F9", 0xb7e5e530u},
      {"LEVEL13.CK1", "1000x700", "0.125", "3,2", "", "", 0x54280143u},
      {"LEVEL80.CK1", "1003x677", "0.25", "5,3", "100,100", "H", 0x1266bec0u},
      {"LEVEL80.CK1", "1920x1080", "0.0625", "0,0", "", "", 0x4b908564u},
      {"LEVEL80.CK1", "1280x720", "0.125", "1,1", "", "", 0x2fca5b60u},
      {"LEVEL80.CK1", "1280x720", "0.25", "0,0", "", "A,F9,F9,F9,F9,F9,F9,F9,F9", 0x0352d534u},
      {"LEVEL13.CK1", "1000x700", "0.2", "0,0", "", "", 0x16b3f0e1u},
      {"LEVEL13.CK1", "1000x700", "0.2", "0,0", "203,131", "H", 0xaacb0debu},
      {"LEVEL80.CK1", "999x701", "0.15", "2,3", "", "", 0x5c69c1f5u},
      {"LEVEL80.CK1", "999x701", "0.15", "0,0", "", "A,F9,F9,F9,F9,F9,F9,F9,F9", 0x60cdaaa3u},
      {"LEVEL80.CK1", "777x555", "0.1", "0,0", "", "Tab", 0x956638e4u},
      {"LEVEL13.CK1", "640x480", "0.09", "0,0", "", "", 0x403d044fu},
      {"LEVEL13.CK1", "641x479", "0.07", "1,1", "", "", 0xf5a8f401u},
      {"LEVEL80.CK1", "1000x700", "0.2", "0,0", "203,131", "L", 0x5af1d318u},
      {"LEVEL13.CK1", "1920x1080", "0.22", "0,0", "", "4,2", 0x1d60b5ebu},
  };
  int n = 0;
  for (const Case& c : cases) {
    std::string frame = work.File("state " + std::to_string(++n) + ".png");
    std::vector<std::string> arguments = {"render", game + "/" + c.level, frame,   "--size", c.size, "--zoom",
                                          c.zoom,   "--scroll",           c.scroll};
    if (*c.mouse) arguments.insert(arguments.end(), {"--mouse", c.mouse});
    if (*c.keys) arguments.insert(arguments.end(), {"--keys", c.keys});
    testing::ProgramResult result = Cli(arguments);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(FileCrc(frame), c.crc) << c.level << " " << c.size << " zoom " << c.zoom << " keys " << c.keys;
  }
}

TEST_F(OutputOnTheGame, CombinedPicturesOfEveryLevel) {
  struct Case {
    const char* file;
    uint32_t crc;
  };
  const Case cases[] = {
      {"LEVEL01.CK1.png", 0x8e36641eu}, {"LEVEL02.CK1.png", 0x6d701b03u}, {"LEVEL03.CK1.png", 0x83295ceeu},
      {"LEVEL04.CK1.png", 0x264bc2b4u}, {"LEVEL05.CK1.png", 0xf1981ea4u}, {"LEVEL06.CK1.png", 0x40684c74u},
      {"LEVEL07.CK1.png", 0x3daa2cd4u}, {"LEVEL08.CK1.png", 0x18c2e127u}, {"LEVEL09.CK1.png", 0x37535c39u},
      {"LEVEL10.CK1.png", 0xb92a8eeeu}, {"LEVEL11.CK1.png", 0x78795396u}, {"LEVEL12.CK1.png", 0x4fa90acau},
      {"LEVEL13.CK1.png", 0x8006cba8u}, {"LEVEL14.CK1.png", 0xcfcc2f6cu}, {"LEVEL15.CK1.png", 0x1dfbdf11u},
      {"LEVEL16.CK1.png", 0xb5faeabcu}, {"LEVEL80.CK1.png", 0xf543b2ffu}, {"LEVEL81.CK1.png", 0x0eb4ccb6u},
      {"LEVEL90.CK1.png", 0xcf871287u},
  };
  testing::ProgramResult result =
      Cli({"export-level", game + "/LEVEL01.CK1", "--all", "--combined", "--out", "."});
  ASSERT_EQ(result.status, 0) << result.err;
  std::vector<std::string> names = ListDirectory(work.Path());
  EXPECT_EQ(
      std::count_if(names.begin(), names.end(), [](const std::string& n) { return n.ends_with(".png"); }),
      std::ssize(cases));
  for (const Case& c : cases) {
    std::string path = work.File(c.file);
    EXPECT_EQ(FileCrc(path), c.crc) << c.file;
  }
}

}  // namespace
}  // namespace zentrova
