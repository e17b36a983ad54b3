// The bitmap loader chain (every format reader tried in turn, the most recently registered first) and
// the bridge that lets pixmap loading take a TBitmap object as its source.
#pragma once

#include <memory>

#include "image/bitmap.hpp"
#include "image/pixmap_loader.hpp"
#include "streams/stream.hpp"
#include "streams/stream_open.hpp"

namespace zentrova {

class TBitmapLoader {
 public:
  virtual ~TBitmapLoader() = default;
  // Null when the data is not in this loader's format; may also throw, which counts as null.
  virtual BitmapPtr LoadBitmap(const StreamPtr& stream) = 0;

  std::shared_ptr<TBitmapLoader> next_loader;
};

// Links loader in front of the chain.
void RegisterBitmapLoader(std::shared_ptr<TBitmapLoader> loader);
std::shared_ptr<TBitmapLoader> FirstBitmapLoader();

// Registers the program's image readers once (later calls do nothing): the PNG and then the BMP
// bitmap loader, and the bitmap-to-pixmap converter and then the BMP pixmap loader, so BMP is asked
// first in both chains.
void RegisterImageLoaders();

// The first bitmap any loader makes of the source, each loader starting from the source's position;
// null when every loader declines. A stream source stays open.
BitmapPtr LoadAnyBitmap(const TStreamSource& source);

// A stream without data that carries a bitmap to the pixmap loaders. Pos is 0 (not "unknown"), so it
// is handed on as it is instead of being copied into memory.
class TBitmapStreamWrapper : public TStream {
 public:
  explicit TBitmapStreamWrapper(BitmapPtr bitmap) : bm(std::move(bitmap)) {}

  bool Eof() override { return true; }
  int64_t Pos() override { return 0; }
  int64_t Size() override { return 0; }
  int64_t Seek(int64_t) override { return 0; }
  int64_t Read(void*, int64_t) override { return 0; }
  int64_t Write(const void*, int64_t) override { return 0; }

  BitmapPtr bm;
};

// A bitmap given where an image source is expected (for LoadPixmap). Nothing can be written into it.
TStreamSource BitmapSource(BitmapPtr bitmap);

// The pixmap of a bitmap source, or of a PNG/BMP that the bitmap loaders read, with alpha from the
// colour table (or the mask); only the first frame of a chain.
class TBitmapToPixmapConverter : public TPixmapLoader {
 public:
  PixmapPtr LoadPixmap(const StreamPtr& stream) override;
};

}  // namespace zentrova
