// Byte-order views of a stream. This host is little-endian, so the little-endian view is the stream
// itself and only the big-endian view swaps; both can be asked for by URL ("bigendian::path").
#pragma once

#include "streams/stream.hpp"
#include "streams/stream_open.hpp"

namespace zentrova {

class TXEndianStream : public TStreamWrapper {
 public:
  using TStreamWrapper::TStreamWrapper;

  static void Swap2(void* p);
  static void Swap4(void* p);
  static void Swap8(void* p);

  static std::shared_ptr<TXEndianStream> Create(StreamPtr stream);
  static StreamPtr BigEndian(StreamPtr stream);
  static StreamPtr LittleEndian(StreamPtr stream);

  uint32_t ReadShort() override;
  void WriteShort(uint32_t value) override;
  int32_t ReadInt() override;
  void WriteInt(int32_t value) override;
  int64_t ReadLong() override;
  void WriteLong(int64_t value) override;
  float ReadFloat() override;
  void WriteFloat(float value) override;
  double ReadDouble() override;
  void WriteDouble(double value) override;
};

StreamPtr BigEndianStream(StreamPtr stream);
StreamPtr LittleEndianStream(StreamPtr stream);

// Serves the "bigendian" and "littleendian" protocols.
class TXEndianStreamFactory : public TStreamFactory {
 public:
  StreamPtr CreateStream(const std::string& url, const std::string& protocol, const std::string& path,
                         bool readable, bool writeable) override;
};

}  // namespace zentrova
