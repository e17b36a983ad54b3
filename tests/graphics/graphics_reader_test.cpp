/*
 * Exercises the base reader on its own: it copies a palette, throws for operations it doesn't
 * implement, and opens files through a replaceable process-wide hook before trying the plain path.
 * The hook outlives a test, so the fixture clears it afterwards.
 */
#include "graphics/graphics_reader.hpp"

#include <gtest/gtest.h>

#include "streams/file_redirect.hpp"
#include "streams/memory_stream.hpp"
#include "support/temp_dir.hpp"

namespace zentrova {
namespace {

// Restores the process-wide hook after each test.
class GraphicsReader : public ::testing::Test {
 protected:
  // The hook set below captures a local vector by reference, so leaving it in place would let a
  // later test call into a dead variable.
  void TearDown() override { FileRedirectHook() = nullptr; }
};

TEST_F(GraphicsReader, SetPaletteKeepsACopy) {
  TGraphicsReader reader;
  EXPECT_TRUE(reader.palette->empty());
  std::vector<uint32_t> colours = {0xFF000000, 0xFFFFFFFF};
  reader.SetPalette(colours);
  colours[0] = 0xFF123456;
  EXPECT_EQ(*reader.palette, (std::vector<uint32_t>{0xFF000000, 0xFFFFFFFF}));
}

TEST_F(GraphicsReader, AbstractOperationsRaise) {
  TGraphicsReader reader;
  EXPECT_THROW(reader.GetTileBM(), NotImplementedError);
  EXPECT_THROW(reader.GetSpriteBM(0), NotImplementedError);
  EXPECT_THROW(reader.ExportAll("."), NotImplementedError);
  try {
    reader.GetMaskedPalette({});
    FAIL();
  } catch (const NotImplementedError& e) {
    EXPECT_STREQ(e.what(), "TGraphicsReader doesn't implement GetMaskedPalette!");
  }
}

TEST_F(GraphicsReader, GetFileAsksTheHookFirstAndFallsBackToThePlainPath) {
  testing::TempDir dir;
  dir.Write("EGAHEAD.CK1", std::vector<uint8_t>{1});
  TGraphicsReader reader;
  EXPECT_EQ(reader.GetFile(dir.File("EGAHEAD.CK1"))->ReadByte(), 1) << "no hook set";
  EXPECT_EQ(reader.GetFile(dir.File("MISSING.CK1")), nullptr);

  std::vector<std::string> asked;
  FileRedirectHook() = [&](const std::string& name) -> StreamPtr {
    asked.push_back(name);
    if (name.ends_with("EGALATCH.CK1")) {
      // One byte of value 2, which differs from the 1 on disk, so the byte read tells which source
      // answered. The folder holds no EGALATCH.CK1.
      return std::make_shared<TMemoryStream>(std::make_shared<std::vector<uint8_t>>(1, 2));
    }
    return nullptr;
  };
  EXPECT_EQ(reader.GetFile(dir.File("EGALATCH.CK1"))->ReadByte(), 2) << "served by the hook";
  EXPECT_EQ(reader.GetFile(dir.File("EGAHEAD.CK1"))->ReadByte(), 1) << "the hook found nothing";
  EXPECT_EQ(asked, (std::vector<std::string>{dir.File("EGALATCH.CK1"), dir.File("EGAHEAD.CK1")}));
}

}  // namespace
}  // namespace zentrova
