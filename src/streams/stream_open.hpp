// Opening a stream from a path, a URL ("protocol::path") or an already open stream. Protocol
// handlers are asked most recently registered first; an open stream comes back as a view whose
// closing leaves it open.
#pragma once

#include <string>

#include "streams/file_stream.hpp"
#include "streams/stream.hpp"

namespace zentrova {

// What an operation reads from or writes to: a path or URL, or a stream the caller keeps owning.
class TStreamSource {
 public:
  TStreamSource(std::string url) : fUrl(std::move(url)) {}
  TStreamSource(const char* url) : fUrl(url ? url : "") {}
  TStreamSource(StreamPtr stream) : fStream(std::move(stream)) {}
  template <typename T>
  TStreamSource(std::shared_ptr<T> stream) : fStream(std::move(stream)) {}

  const std::string& Url() const { return fUrl; }
  const StreamPtr& Stream() const { return fStream; }
  bool IsStream() const { return fStream != nullptr; }
  // A path on disk: neither a stream nor a URL of a protocol.
  bool IsFilePath() const { return !fStream && fUrl.find("::") == std::string::npos; }

 private:
  std::string fUrl;
  StreamPtr fStream;
};

class TStreamFactory {
 public:
  virtual ~TStreamFactory() = default;
  // Null when this handler does not serve the protocol (or cannot open the path).
  virtual StreamPtr CreateStream(const std::string& url, const std::string& protocol, const std::string& path,
                                 bool readable, bool writeable) = 0;
};

// Registers a handler for the whole process; it is asked before every earlier one.
void RegisterStreamFactory(std::shared_ptr<TStreamFactory> factory);

StreamPtr OpenStream(const TStreamSource& source, OpenMode mode = OpenMode::Read);

}  // namespace zentrova
