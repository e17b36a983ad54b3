// The pictures the programs make from the shareware game, byte for byte as recorded before the
// drawing and export paths were made faster: frames at the zooms where different drawing roads are
// taken, and the combined pictures of every level.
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
  testing::ProgramResult Cli(const std::vector<std::string>& arguments) {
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
      {"0.0625", "0,0", 0x361f354du}, {"0.125", "2,1", 0xd7aaf0f1u}, {"0.25", "1,1", 0x1366ca99u},
      {"0.5", "3,2", 0x717888edu},    {"1", "5,1", 0xe51c1e65u},     {"3", "7,3", 0xf16439d7u},
  };
  for (const Case& c : cases) {
    std::string frame = work.File(std::string("frame ") + c.zoom + ".png");
    testing::ProgramResult result = Cli({"render", game + "/LEVEL13.CK1", frame, "--size", "1920x1080",
                                         "--zoom", c.zoom, "--scroll", c.scroll});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(FileCrc(frame), c.crc) << "zoom " << c.zoom;
  }
}

TEST_F(OutputOnTheGame, CombinedPicturesOfEveryLevel) {
  struct Case {
    const char* file;
    uint32_t crc;
  };
  const Case cases[] = {
      {"LEVEL01.CK1.png", 0xe9c280fau}, {"LEVEL02.CK1.png", 0x6d61e15eu}, {"LEVEL03.CK1.png", 0x5c10e7dau},
      {"LEVEL04.CK1.png", 0x26b0533fu}, {"LEVEL05.CK1.png", 0x7e53bbaeu}, {"LEVEL06.CK1.png", 0xd33bd26au},
      {"LEVEL07.CK1.png", 0x2b6c47ceu}, {"LEVEL08.CK1.png", 0x6387b2c8u}, {"LEVEL09.CK1.png", 0x9f037626u},
      {"LEVEL10.CK1.png", 0xe71e4db7u}, {"LEVEL11.CK1.png", 0x08a1bdf0u}, {"LEVEL12.CK1.png", 0xe08c8685u},
      {"LEVEL13.CK1.png", 0xa612bdacu}, {"LEVEL14.CK1.png", 0xed805e92u}, {"LEVEL15.CK1.png", 0x75f72757u},
      {"LEVEL16.CK1.png", 0x8b6fa993u}, {"LEVEL80.CK1.png", 0x3328ae2eu}, {"LEVEL81.CK1.png", 0x0eb4ccb6u},
      {"LEVEL90.CK1.png", 0x56e6bf33u},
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
