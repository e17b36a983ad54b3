#include "image/pixmap_loader.hpp"

#include <gtest/gtest.h>

#include <cstring>

#include "support/image_fixtures.hpp"

namespace zentrova {
namespace {

using testing::Bytes;
using testing::BytesStream;

// Accepts data that starts with "PXM" followed by one colour byte: a 1 x 1 pixmap of that grey.
class TGreyLoader : public TPixmapLoader {
 public:
  PixmapPtr LoadPixmap(const StreamPtr& stream) override {
    char magic[3];
    if (stream->Read(magic, 3) != 3 || std::memcmp(magic, "PXM", 3) != 0) return nullptr;
    uint8_t grey = stream->ReadByte();
    auto pixmap = std::make_shared<TPixmap>(1, 1, PixmapFormat::RGB24);
    pixmap->SetPixel(0, 0, grey * 0x010101u);
    return pixmap;
  }
};

// Registered later, so asked first: it reads some bytes and then fails on the same data.
class TFailingLoader : public TPixmapLoader {
 public:
  PixmapPtr LoadPixmap(const StreamPtr& stream) override {
    ++calls;
    char magic[3];
    if (stream->Read(magic, 3) == 3 && std::memcmp(magic, "PXM", 3) == 0) throw StreamReadError();
    return nullptr;
  }
  int calls = 0;
};

TEST(PixmapLoader, LoadersAreAskedNewestFirstFromTheStart) {
  static auto failing = std::make_shared<TFailingLoader>();
  static bool registered = false;
  if (!registered) {
    RegisterPixmapLoader(std::make_shared<TGreyLoader>());
    RegisterPixmapLoader(failing);
    registered = true;
  }
  int before = failing->calls;
  // The source sits two bytes into a larger stream; the error of the first loader counts as a refusal.
  auto stream = BytesStream({'x', 'y', 'P', 'X', 'M', 0x40, 'z'});
  stream->Seek(2);
  PixmapPtr pixmap = LoadPixmap(stream);
  ASSERT_NE(pixmap, nullptr);
  EXPECT_EQ(pixmap->GetPixel(0, 0), 0xFF404040u);
  EXPECT_EQ(failing->calls, before + 1);
  EXPECT_GE(stream->Pos(), 0);  // still open
  EXPECT_EQ(LoadPixmap(BytesStream({'n', 'o', 'p', 'e'})), nullptr);
  EXPECT_EQ(LoadPixmap("/no/such/picture"), nullptr);

  // A stream that cannot seek is held in memory first, so every loader still sees the start.
  auto pipe = std::make_shared<testing::TUnseekableStream>(Bytes{'P', 'X', 'M', 0x10});
  pixmap = LoadPixmap(pipe);
  ASSERT_NE(pixmap, nullptr);
  EXPECT_EQ(pixmap->GetPixel(0, 0), 0xFF101010u);
}

}  // namespace
}  // namespace zentrova
