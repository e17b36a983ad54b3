// PNG files: indexed and greyscale images of 1, 2, 4 or 8 bits (every filter, Adam7) read into a
// TBitmap with their indices unchanged; indexed and truecolour images written. CRCs are written but
// not checked on reading. For importing edited pictures, every kind of PNG is also read as colours.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

#include "image/bitmap.hpp"
#include "image/bitmap_loader.hpp"
#include "image/picture_rows.hpp"
#include "image/pixmap.hpp"
#include "streams/stream_open.hpp"

namespace zentrova {

// Null for a source that cannot be opened, a wrong signature, image chunks before a usable header
// (colour type 0 or 3, depth 1/2/4/8), a header claiming more pixels than the file can hold, or image
// data that does not inflate to the whole image; also (with an "ERROR: " log line) for a side of 0
// and a second IHDR, which the format forbids. A chunk running past the end raises StreamReadError.
// Without image data the bitmap keeps its zero pixels (a palette-only file).
BitmapPtr LoadPNG(const TStreamSource& source);

// Writes an indexed 8-bit PNG of rows of colour indices, with the colour table as its palette made long
// enough to name every index up to highestIndex (and its alpha values in a tRNS chunk when
// transparency is set). False when nothing or not all of it could be written, and for a side of 0 or
// one longer than the format holds; reason, when given, then says why (the system's words for a file
// that cannot be created).
bool SavePNG(TPictureRows& rows, const ColorTable& colours, uint8_t highestIndex, const TStreamSource& target,
             bool transparency, std::string* reason = nullptr);
// The same for the whole bitmap with its colour table.
bool SavePNG(const BitmapPtr& bitmap, const TStreamSource& target, bool transparency,
             std::string* reason = nullptr);

// Writes a truecolour (8 bits per channel, no alpha) PNG of rows of RGB triples, or of the pixmap.
bool SavePNG(TPictureRows& rows, const TStreamSource& target);
bool SavePNG(const TPixmap& pixmap, const TStreamSource& target);

// Why a PNG file could not be read as colours; the message follows the file's name ("is cut short").
class PngError : public std::runtime_error {
 public:
  explicit PngError(const std::string& what) : std::runtime_error(what) {}
};

// Called with the sides a header gives, before anything is allocated for its pixels; it throws to
// refuse them.
using PngSizeCheck = std::function<void(int32_t width, int32_t height)>;

// Every PNG as editors save it, read as the colour of each pixel (ARGB in an RGBA pixmap): grey,
// RGB, indexed, grey and RGB with alpha, at every depth the format has, Adam7, and the transparency
// of a tRNS chunk. Unlike LoadPNG it checks the CRCs and refuses whatever is wrong with a PngError:
// no PNG, cut short, damaged, a header, palette or colour index the format does not allow, image data
// that does not inflate to the whole picture.
PixmapPtr LoadPNGColours(const TStreamSource& source, const PngSizeCheck& checkSize = nullptr);

class TPngLoader : public TBitmapLoader {
 public:
  BitmapPtr LoadBitmap(const StreamPtr& stream) override { return LoadPNG(stream); }
};

}  // namespace zentrova
