/*
 * Keeps the protocol handlers and turns a source into a stream: an open stream gets a view, a
 * plain path a file, and a URL the first non-null answer from a handler.
 */
#include "streams/stream_open.hpp"

#include <vector>

#include "base/file_system.hpp"
#include "streams/endian_stream.hpp"

namespace zentrova {

namespace {

// The handler list is process-wide, like the protocols themselves; the byte-order views are built in.
std::vector<std::shared_ptr<TStreamFactory>>& Factories() {
  static std::vector<std::shared_ptr<TStreamFactory>> factories{std::make_shared<TXEndianStreamFactory>()};
  return factories;
}

}  // namespace

void RegisterStreamFactory(std::shared_ptr<TStreamFactory> factory) {
  if (factory) Factories().push_back(std::move(factory));
}

StreamPtr OpenStream(const TStreamSource& source, OpenMode mode) {
  // The mode plays no part here; the view forwards to the caller's stream as it is.
  if (source.IsStream()) return std::make_shared<TStreamView>(source.Stream());
  const std::string& url = source.Url();
  if (source.IsFilePath()) return TFileStream::Open(url, mode);
  // The separator exists, as IsFilePath was false. The first one splits, so a::b::c has the path
  // b::c.
  size_t split = url.find("::");
  std::string protocol = LowerCase(url.substr(0, split));
  std::string path = url.substr(split + 2);
  bool readable = mode != OpenMode::Write;
  bool writeable = mode != OpenMode::Read;
  auto& factories = Factories();
  // Backwards, so the built-in factory, first in the list, is asked last.
  for (auto it = factories.rbegin(); it != factories.rend(); ++it) {
    if (StreamPtr stream = (*it)->CreateStream(url, protocol, path, readable, writeable)) return stream;
  }
  return nullptr;
}

}  // namespace zentrova
