// Windows BMP files: palettized ones (1, 4 or 8 bits, plain or RLE) read into a TBitmap with their
// indices kept, and the common depths read into a pixmap. Rows are stored bottom first unless the
// height is negative.
#pragma once

#include <stdexcept>

#include "image/bitmap.hpp"
#include "image/bitmap_loader.hpp"
#include "image/pixmap_loader.hpp"
#include "streams/stream_open.hpp"

namespace zentrova {

// Raised for data that does not start with "BM", so the loader chain goes on to the next format.
class NotABitmapError : public std::runtime_error {
 public:
  NotABitmapError() : std::runtime_error("Not a bitmap!") {}
};

inline constexpr const char* BMP_HEADER_SIZE_ERROR = "BMP ERROR: Wrong header size!";
inline constexpr const char* BMP_RLE_DELTA_ERROR =
    "An error occured while reading RLE-compressed bitmap:\n\nThe pixel position needs to be changed, but I "
    "don't know how!";

// Null for files it does not read (other depths, bit fields, other compressions, too large for the
// file); an unknown header size or an RLE position jump also shows a notice. Throws NotABitmapError
// without the signature and StreamReadError when the file ends early.
BitmapPtr LoadBMP(const TStreamSource& source);

class TBmpLoader : public TBitmapLoader {
 public:
  BitmapPtr LoadBitmap(const StreamPtr& stream) override { return LoadBMP(stream); }
};

// Uncompressed BMPs with the 40-byte header at 1, 4, 8, 16, 24 or 32 bits (32 keeps its alpha).
// Never shows a notice; null for anything else.
class TPixmapLoaderBMP2 : public TPixmapLoader {
 public:
  PixmapPtr LoadPixmap(const StreamPtr& stream) override;
};

}  // namespace zentrova
