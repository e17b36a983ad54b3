#include "image/bitmap_loader.hpp"

#include <gtest/gtest.h>

#include "image/bmp.hpp"
#include "image/png.hpp"
#include "support/image_fixtures.hpp"
#include "support/temp_dir.hpp"

namespace zentrova {
namespace {

using testing::BmpFile;
using testing::BmpLayout;
using testing::Bytes;
using testing::BytesStream;

// A memory stream that records its closing, served under "tracked::" so that sources given by URL
// can be watched.
class TTrackedStream : public TMemoryStream {
 public:
  using TMemoryStream::TMemoryStream;
  int Close() override {
    closed = true;
    return TMemoryStream::Close();
  }
  bool closed = false;
};

class TTrackedFactory : public TStreamFactory {
 public:
  StreamPtr CreateStream(const std::string&, const std::string& protocol, const std::string&, bool,
                         bool writeable) override {
    if (protocol != "tracked" || writeable) return nullptr;
    last = std::make_shared<TTrackedStream>(std::make_shared<Bytes>(content));
    return last;
  }
  Bytes content;
  std::shared_ptr<TTrackedStream> last;
};

TTrackedFactory& Tracked() {
  static auto factory = [] {
    auto f = std::make_shared<TTrackedFactory>();
    RegisterStreamFactory(f);
    return f;
  }();
  return *factory;
}

const std::vector<uint32_t> PALETTE{0xFF000000, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF};

Bytes SmallPng() {
  return testing::IndexedPng({0, 1, 2, 3}, 2, 2, 8, PALETTE);
}

// 5 x 1, RLE8 with an absolute run of three: whether the pad byte after it is found depends on
// counting from the start of the pixel data, not of the stream.
Bytes RleBmp() {
  return BmpFile({5, 1, 8, 1, 4, 1, {0, 0xFF0000, 0x00FF00, 0x0000FF}, {0, 3, 1, 2, 3, 0, 2, 1, 0, 1}});
}

TEST(BitmapLoader, ChainAsksBmpBeforePng) {
  RegisterImageLoaders();
  RegisterImageLoaders();  // a second call changes nothing
  auto first = FirstBitmapLoader();
  ASSERT_NE(first, nullptr);
  EXPECT_NE(dynamic_cast<TBmpLoader*>(first.get()), nullptr);
  ASSERT_NE(first->next_loader, nullptr);
  EXPECT_NE(dynamic_cast<TPngLoader*>(first->next_loader.get()), nullptr);
  EXPECT_EQ(first->next_loader->next_loader, nullptr);
}

TEST(BitmapLoader, EachFormatAndRefusals) {
  // A PNG makes the BMP loader raise "Not a bitmap!"; the PNG loader then reads the same bytes.
  auto fromPng = LoadAnyBitmap(BytesStream(SmallPng()));
  ASSERT_NE(fromPng, nullptr);
  EXPECT_EQ(fromPng->fPixels, (Bytes{0, 1, 2, 3}));
  auto bmp = LoadAnyBitmap(BytesStream(RleBmp()));
  ASSERT_NE(bmp, nullptr);
  EXPECT_EQ(bmp->fPixels, (Bytes{1, 2, 3, 1, 1}));

  Tracked().content = {'n', 'e', 'i', 't', 'h', 'e', 'r', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(LoadAnyBitmap("tracked::x"), nullptr);
  ASSERT_NE(Tracked().last, nullptr);
  EXPECT_TRUE(Tracked().last->closed);
  Tracked().content = SmallPng();
  EXPECT_NE(LoadAnyBitmap("tracked::x"), nullptr);
  EXPECT_TRUE(Tracked().last->closed);

  const Bytes png = SmallPng();
  Bytes hostilePng =
      testing::PngFile({testing::PngIhdr(100000, 100000, 8, 3), testing::PngChunk("IEND", {})});
  const Bytes refused[] = {
      {},
      {'B'},
      BmpFile({100000, 100000, 8, 0, 0, 1, {0}, {1, 2, 3, 4}}),
      hostilePng,
      Bytes(png.begin(), png.begin() + 40),  // cut inside a chunk
  };
  for (const Bytes& file : refused) EXPECT_EQ(LoadAnyBitmap(BytesStream(file)), nullptr);
  EXPECT_EQ(LoadAnyBitmap("/no/such/file.png"), nullptr);
  EXPECT_EQ(LoadAnyBitmap(BitmapSource(CreateBitmap(1, 1, nullptr, 0))), nullptr);  // no data to read
}

TEST(BitmapLoader, StreamSourceIsReadFromItsPositionAndStaysOpen) {
  for (const Bytes& image : {SmallPng(), RleBmp()}) {
    Bytes file = image;
    file.insert(file.begin(), {'j', 'u', 'n', 'k', '!', '!', '!'});  // an odd offset
    auto stream = BytesStream(file);
    stream->Seek(7);
    auto bm = LoadAnyBitmap(stream);
    ASSERT_NE(bm, nullptr);
    EXPECT_GE(stream->Pos(), 0);
    stream->Seek(0);
    EXPECT_EQ(stream->ReadByte(), 'j');
  }
  // A stream that cannot tell its position is read whole first.
  auto pipe = std::make_shared<testing::TUnseekableStream>(RleBmp());
  auto bm = LoadAnyBitmap(pipe);
  ASSERT_NE(bm, nullptr);
  EXPECT_EQ(bm->fPixels, (Bytes{1, 2, 3, 1, 1}));
}

TEST(BitmapLoader, BitmapsBecomePixmaps) {
  RegisterImageLoaders();
  // Colour 0 has alpha 0, so pixels of value 0 are transparent.
  auto table = std::make_shared<std::vector<uint32_t>>(std::vector<uint32_t>{0x00112233, 0xFF445566});
  auto bm = CreateBitmap(2, 1, table, 0);
  bm->fPixels = {0, 1};
  bm->fNextFrame = CreateBitmap(5, 5, nullptr, 0);  // only the first frame is converted
  PixmapPtr pixmap = LoadPixmap(BitmapSource(bm));
  ASSERT_NE(pixmap, nullptr);
  EXPECT_EQ(pixmap->Format(), PixmapFormat::RGBA32);
  EXPECT_EQ(pixmap->Pixels(), (std::vector<uint32_t>{0x00112233, 0xFF445566}));

  // A masked bitmap: masked-out pixels are transparent whatever the table says.
  TMaskedBitmap source;
  source.Init(2, 1);
  (*source.fColorTable)[1] = 0xFF445566;
  source.fPixels = {1, 1};
  source.fMaskPixels = {1, 0};
  auto masked = std::make_shared<TMaskedBitmap>(source);
  pixmap = LoadPixmap(BitmapSource(masked));
  ASSERT_NE(pixmap, nullptr);
  EXPECT_EQ(pixmap->Pixels(), (std::vector<uint32_t>{0xFF445566, 0x00445566}));

  // Files: a PNG through the bitmap loaders, a 24-bit BMP directly, an RLE BMP through LoadBMP.
  testing::TempDir dir;
  dir.Write("a.png", SmallPng());
  dir.Write("b.bmp", BmpFile({1, 1, 24, 0, 0, 1, {}, {0x33, 0x22, 0x11, 0}}));
  dir.Write("c.bmp", RleBmp());
  dir.Write("d.txt", std::string("neither format"));
  pixmap = LoadPixmap(dir.File("a.png"));
  ASSERT_NE(pixmap, nullptr);
  EXPECT_EQ(pixmap->Pixels(), PALETTE);
  pixmap = LoadPixmap(dir.File("b.bmp"));
  ASSERT_NE(pixmap, nullptr);
  EXPECT_EQ(pixmap->Pixels(), (std::vector<uint32_t>{0xFF112233}));
  pixmap = LoadPixmap(dir.File("c.bmp"));
  ASSERT_NE(pixmap, nullptr);
  EXPECT_EQ(pixmap->GetPixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(pixmap->GetPixel(2, 0), 0xFF0000FFu);
  EXPECT_EQ(LoadPixmap(dir.File("d.txt")), nullptr);
}

}  // namespace
}  // namespace zentrova
