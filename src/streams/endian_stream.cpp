/*
 * Implements the big-endian view by reversing the bytes of each typed value on its way to or from
 * the wrapped stream. The typed methods go through ReadSwapped and WriteSwapped, which use the
 * view's own ReadBytes and WriteBytes. The factory opens the path behind the protocol name first
 * and then wraps the result, or hands it back as it is for little-endian.
 */
#include "streams/endian_stream.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

namespace zentrova {

namespace {

// Reads sizeof(T) bytes through the view's own Read (so short data raises the read error) and
// reverses them into a host-order value.
template <typename T>
T ReadSwapped(TStream& stream) {
  uint8_t bytes[sizeof(T)];
  stream.ReadBytes(bytes, sizeof(T));
  std::reverse(bytes, bytes + sizeof(T));
  T value;
  // Copying the bytes keeps the bit pattern, so floats and doubles pass through the same template
  // as integers.
  std::memcpy(&value, bytes, sizeof(T));
  return value;
}

template <typename T>
void WriteSwapped(TStream& stream, T value) {
  uint8_t bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  std::reverse(bytes, bytes + sizeof(T));
  stream.WriteBytes(bytes, sizeof(T));
}

// With neither flag set the result is Read.
OpenMode ModeFor(bool readable, bool writeable) {
  if (readable && writeable) return OpenMode::ReadWrite;
  return writeable ? OpenMode::Write : OpenMode::Read;
}

}  // namespace

// On a big-endian host the reversal would produce the wrong order and the unwrapped little-endian
// view would not be little-endian.
static_assert(std::endian::native == std::endian::little, "the stream views assume a little-endian host");

void TXEndianStream::Swap2(void* p) { std::reverse(static_cast<uint8_t*>(p), static_cast<uint8_t*>(p) + 2); }
void TXEndianStream::Swap4(void* p) { std::reverse(static_cast<uint8_t*>(p), static_cast<uint8_t*>(p) + 4); }
void TXEndianStream::Swap8(void* p) { std::reverse(static_cast<uint8_t*>(p), static_cast<uint8_t*>(p) + 8); }

// A null stream stays null instead of becoming a view around nothing, so callers can test the
// result of a failed open.
std::shared_ptr<TXEndianStream> TXEndianStream::Create(StreamPtr stream) {
  if (!stream) return nullptr;
  return std::make_shared<TXEndianStream>(std::move(stream));
}

StreamPtr TXEndianStream::BigEndian(StreamPtr stream) { return Create(std::move(stream)); }

StreamPtr TXEndianStream::LittleEndian(StreamPtr stream) { return stream; }

// The unsigned type makes the bytes FF FE read as 65534, not as a negative number.
uint32_t TXEndianStream::ReadShort() { return ReadSwapped<uint16_t>(*this); }
// Only the low 16 bits are written: 0x12345678 goes out as 56 78.
void TXEndianStream::WriteShort(uint32_t value) { WriteSwapped(*this, static_cast<uint16_t>(value)); }
int32_t TXEndianStream::ReadInt() { return ReadSwapped<int32_t>(*this); }
void TXEndianStream::WriteInt(int32_t value) { WriteSwapped(*this, value); }
int64_t TXEndianStream::ReadLong() { return ReadSwapped<int64_t>(*this); }
void TXEndianStream::WriteLong(int64_t value) { WriteSwapped(*this, value); }
float TXEndianStream::ReadFloat() { return ReadSwapped<float>(*this); }
void TXEndianStream::WriteFloat(float value) { WriteSwapped(*this, value); }
double TXEndianStream::ReadDouble() { return ReadSwapped<double>(*this); }
void TXEndianStream::WriteDouble(double value) { WriteSwapped(*this, value); }

StreamPtr BigEndianStream(StreamPtr stream) { return TXEndianStream::BigEndian(std::move(stream)); }
StreamPtr LittleEndianStream(StreamPtr stream) { return TXEndianStream::LittleEndian(std::move(stream)); }

StreamPtr TXEndianStreamFactory::CreateStream(const std::string&, const std::string& protocol,
                                              const std::string& path, bool readable, bool writeable) {
  // Null for a foreign protocol tells the caller that this factory does not serve it.
  if (protocol != "bigendian" && protocol != "littleendian") return nullptr;
  // The path goes back through OpenStream, so it can itself name another protocol.
  StreamPtr inner = OpenStream(path, ModeFor(readable, writeable));
  if (!inner) return nullptr;
  return protocol == "bigendian" ? BigEndianStream(inner) : LittleEndianStream(inner);
}

}  // namespace zentrova
