/*
 * Keeps one program-wide list of pixmap loaders and offers a seekable stream of the source to them
 * until one returns a pixmap.
 */
#include "image/pixmap_loader.hpp"

#include <exception>
#include <vector>

#include "streams/stream_util.hpp"

namespace zentrova {

namespace {

std::vector<std::shared_ptr<TPixmapLoader>>& Loaders() {
  // Built on the first call, so a static initialiser in another source file can register loaders
  // whatever the initialisation order.
  static std::vector<std::shared_ptr<TPixmapLoader>> loaders;
  return loaders;
}

}  // namespace

void RegisterPixmapLoader(std::shared_ptr<TPixmapLoader> loader) {
  if (loader) Loaders().push_back(std::move(loader));
}

PixmapPtr LoadPixmap(const TStreamSource& source) {
  StreamPtr stream = OpenSeekableStream(source);
  if (!stream) return nullptr;
  TScopedClose closer(stream);
  const int64_t start = stream->Pos();
  const auto& loaders = Loaders();
  // No loader may register another while this runs: push_back can reallocate the vector and
  // invalidate the iterator.
  for (auto it = loaders.rbegin(); it != loaders.rend(); ++it) {
    stream->Seek(start);
    try {
      if (PixmapPtr pixmap = (*it)->LoadPixmap(stream)) return pixmap;
    } catch (const std::exception&) {
      // a read error or a loader's own error: this loader declines
    }
  }
  return nullptr;
}

}  // namespace zentrova
