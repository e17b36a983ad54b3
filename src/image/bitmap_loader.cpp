#include "image/bitmap_loader.hpp"

#include <exception>

#include "image/bmp.hpp"
#include "image/png.hpp"
#include "streams/stream_util.hpp"

namespace zentrova {

namespace {

std::shared_ptr<TBitmapLoader>& Head() {
  static std::shared_ptr<TBitmapLoader> head;
  return head;
}

// The bitmap a stream carries, looking through the views that opening and byte-order wrap around it.
BitmapPtr CarriedBitmap(TStream* stream) {
  while (stream) {
    if (auto* carrier = dynamic_cast<TBitmapStreamWrapper*>(stream)) return carrier->bm;
    auto* wrapper = dynamic_cast<TStreamWrapper*>(stream);
    stream = wrapper ? wrapper->Inner().get() : nullptr;
  }
  return nullptr;
}

// Every program that links the image code gets its readers, whether or not its start-up asks.
const bool registeredAtStartUp = (RegisterImageLoaders(), true);

}  // namespace

void RegisterBitmapLoader(std::shared_ptr<TBitmapLoader> loader) {
  if (!loader) return;
  loader->next_loader = Head();
  Head() = std::move(loader);
}

std::shared_ptr<TBitmapLoader> FirstBitmapLoader() {
  return Head();
}

void RegisterImageLoaders() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterBitmapLoader(std::make_shared<TPngLoader>());
  RegisterBitmapLoader(std::make_shared<TBmpLoader>());
  RegisterPixmapLoader(std::make_shared<TBitmapToPixmapConverter>());
  RegisterPixmapLoader(std::make_shared<TPixmapLoaderBMP2>());
}

BitmapPtr LoadAnyBitmap(const TStreamSource& source) {
  RegisterImageLoaders();
  StreamPtr stream = OpenSeekableStream(source);
  if (!stream) return nullptr;
  TScopedClose closer(stream);
  const int64_t start = stream->Pos();
  for (auto loader = Head(); loader; loader = loader->next_loader) {
    stream->Seek(start);
    try {
      if (BitmapPtr bm = loader->LoadBitmap(stream)) return bm;
    } catch (const std::exception&) {
      // "Not a bitmap!", a read error at the end of the data: the next format is tried
    }
  }
  return nullptr;
}

TStreamSource BitmapSource(BitmapPtr bitmap) {
  return TStreamSource(std::make_shared<TBitmapStreamWrapper>(std::move(bitmap)));
}

PixmapPtr TBitmapToPixmapConverter::LoadPixmap(const StreamPtr& stream) {
  if (BitmapPtr carried = CarriedBitmap(stream.get())) return carried->ToPixmap(true);
  BitmapPtr bm = LoadAnyBitmap(stream);
  return bm ? bm->ToPixmap(true) : nullptr;
}

}  // namespace zentrova
