/*
 * Checks the files built into the program, reached either as "incbin::" streams or directly with
 * FindResource. The stream tests register the protocol themselves before opening, so they don't
 * depend on the order they run in. The served picture is compared with its copy in the source
 * tree, which has to be there when the test runs.
 */
#include "resources/resources.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "streams/stream_open.hpp"

namespace zentrova {
namespace {

std::vector<uint8_t> ReadAll(TStream& stream) {
  // The vector gets its full length first, as ReadBytes fills memory that exists already. The
  // stream must stand at its start, since Size() is the whole length and not what remains.
  std::vector<uint8_t> bytes(static_cast<size_t>(stream.Size()));
  stream.ReadBytes(bytes.data(), static_cast<int64_t>(bytes.size()));
  return bytes;
}

// Needs four bytes from `at` on, as the indexing is unchecked. The bytes 0, 0, 0, 128 give 128.
uint32_t BigEndian32(const std::vector<uint8_t>& bytes, size_t at) {
  return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 |
         bytes[at + 3];
}

TEST(Incbin, ServesTheCommittedDigitPicture) {
  RegisterIncbinProtocol();
  StreamPtr stream = OpenStream("incbin::hexdigits.png");
  ASSERT_NE(stream, nullptr);
  std::vector<uint8_t> served = ReadAll(*stream);

  std::ifstream file(std::string(ZENTROVA_SOURCE_DIR) + "/src/resources/hexdigits.png", std::ios::binary);
  std::vector<uint8_t> committed((std::istreambuf_iterator<char>(file)), {});
  // A file that can't be opened reads as empty, so a wrong source folder shows here and not as a
  // difference in content.
  ASSERT_FALSE(committed.empty());
  EXPECT_EQ(served, committed);

  // An indexed PNG of 8 x 128 pixels, 1 bit per pixel (the glyph bits are checked by
  // tools/make_hexdigits.py --check).
  ASSERT_GE(served.size(), 29u);
  EXPECT_EQ(std::vector<uint8_t>(served.begin(), served.begin() + 8),
            (std::vector<uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
  // The 8 signature bytes are followed by the first chunk's 4-byte length and 4-byte type, so its
  // data starts at 16: width at 16, height at 20, bit depth at 24, colour type at 25.
  EXPECT_EQ(BigEndian32(served, 16), 8u);
  EXPECT_EQ(BigEndian32(served, 20), 128u);
  EXPECT_EQ(served[24], 1);  // bit depth
  EXPECT_EQ(served[25], 3);  // palette colour
}

TEST(Incbin, StreamsAreReadOnlyAndIndependent) {
  RegisterIncbinProtocol();
  RegisterIncbinProtocol();  // a second registration changes nothing
  StreamPtr first = OpenStream("incbin::hexdigits.png");
  StreamPtr second = OpenStream("incbin::hexdigits.png");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  uint8_t zero = 0;
  EXPECT_EQ(first->Write(&zero, 1), 0);
  // Moving and closing one stream must not touch the other, which still stands at 0 and reads the
  // first byte of the PNG signature.
  first->Seek(10);
  first->Close();
  EXPECT_EQ(second->Pos(), 0);
  EXPECT_EQ(second->ReadByte(), 0x89);
  EXPECT_EQ(OpenStream("incbin::hexdigits.png", OpenMode::Write), nullptr);
  EXPECT_EQ(OpenStream("incbin::hexdigits.png", OpenMode::ReadWrite), nullptr);
}

TEST(Incbin, UnknownNamesAreNotFound) {
  RegisterIncbinProtocol();
  EXPECT_EQ(OpenStream("incbin::missing.png"), nullptr);
  EXPECT_EQ(OpenStream("incbin::HEXDIGITS.PNG"), nullptr);  // names are exact
  EXPECT_EQ(OpenStream("incbin::"), nullptr);
  EXPECT_EQ(FindResource("../hexdigits.png"), nullptr);
}

TEST(Resources, TheFontIsBuiltIn) {
  const TResource* font = FindResource("DejaVuSansMono.ttf");
  ASSERT_NE(font, nullptr);
  ASSERT_GT(font->size, 100000u);
  // A TrueType file starts with the version 1.0 tag.
  EXPECT_EQ(std::vector<uint8_t>(font->data, font->data + 4), (std::vector<uint8_t>{0, 1, 0, 0}));
  // Pins the size of the table: adding or removing a built-in file means changing this number.
  EXPECT_EQ(EmbeddedResources().size(), 3u);
}

}  // namespace
}  // namespace zentrova
