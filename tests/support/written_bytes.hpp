// What a writer puts into a stream, as bytes to compare with a fixture's.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "streams/memory_stream.hpp"

namespace zentrova::testing {

inline std::vector<uint8_t> WrittenBytes(const std::function<void(TStream&)>& write) {
  TDynamicMemoryStream stream;
  write(stream);
  std::vector<uint8_t> bytes(static_cast<size_t>(stream.Size()));
  stream.Seek(0);
  stream.ReadBytes(bytes.data(), stream.Size());
  return bytes;
}

}  // namespace zentrova::testing
