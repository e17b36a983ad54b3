// Pixmap loading from a path, URL or stream through a chain of registered loaders, the most recently
// registered asked first.
#pragma once

#include <memory>

#include "image/pixmap.hpp"
#include "streams/stream.hpp"
#include "streams/stream_open.hpp"

namespace zentrova {

class TPixmapLoader {
 public:
  virtual ~TPixmapLoader() = default;
  // Null when the data is not in this loader's format; a thrown error counts as null too.
  virtual PixmapPtr LoadPixmap(const StreamPtr& stream) = 0;
};

void RegisterPixmapLoader(std::shared_ptr<TPixmapLoader> loader);

// Opens the source and asks every loader in turn, each from the source's starting position; null when
// none accepts it. A stream source stays open.
PixmapPtr LoadPixmap(const TStreamSource& source);

}  // namespace zentrova
