/*
 * Turns numbers into little-endian bytes and back, and moves blocks that either arrive whole or
 * raise an error. Typed reads and writes go through ReadBytes and WriteBytes, which call the
 * virtual Read and Write of the concrete stream. The wrapper instead hands each number operation
 * to the same operation of its inner stream.
 */
#include "streams/stream.hpp"

#include <bit>
#include <cstring>
#include <vector>

namespace zentrova {

namespace {

// Collects the bytes in a 64-bit value, lowest first, whatever the machine's own order: 34 12
// becomes 0x1234.
template <typename T>
T ReadLittleEndian(TStream& stream) {
  uint8_t bytes[sizeof(T)];
  stream.ReadBytes(bytes, sizeof(T));
  uint64_t value = 0;
  for (size_t i = 0; i < sizeof(T); ++i) value |= static_cast<uint64_t>(bytes[i]) << (8 * i);
  // Types of 4 and 8 bytes take over the bit pattern, since a float or double converted by value
  // would come out as a different number.
  if constexpr (sizeof(T) == 4) {
    return std::bit_cast<T>(static_cast<uint32_t>(value));
  } else if constexpr (sizeof(T) == 8) {
    return std::bit_cast<T>(value);
  } else {
    return static_cast<T>(value);
  }
}

// The inverse of ReadLittleEndian: the value's bits are sent out from the low end, so the int32_t
// -2 becomes FE FF FF FF.
template <typename T>
void WriteLittleEndian(TStream& stream, T value) {
  uint64_t bits;
  if constexpr (sizeof(T) == 4) {
    bits = std::bit_cast<uint32_t>(value);
  } else if constexpr (sizeof(T) == 8) {
    bits = std::bit_cast<uint64_t>(value);
  } else {
    bits = static_cast<uint64_t>(value);
  }
  uint8_t bytes[sizeof(T)];
  for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
  stream.WriteBytes(bytes, sizeof(T));
}

}  // namespace

// Relative to the current position; what happens beyond the end is up to the class's Seek.
int TStream::SkipBytes(int64_t count) {
  Seek(Pos() + count);
  return 0;
}

uint32_t TStream::ReadShort() { return ReadLittleEndian<uint16_t>(*this); }
// Only the low 16 bits are kept: 0x12345 is written as 45 23.
void TStream::WriteShort(uint32_t value) { WriteLittleEndian<uint16_t>(*this, static_cast<uint16_t>(value)); }
int32_t TStream::ReadInt() { return ReadLittleEndian<int32_t>(*this); }
void TStream::WriteInt(int32_t value) { WriteLittleEndian(*this, value); }
int64_t TStream::ReadLong() { return ReadLittleEndian<int64_t>(*this); }
void TStream::WriteLong(int64_t value) { WriteLittleEndian(*this, value); }
float TStream::ReadFloat() { return ReadLittleEndian<float>(*this); }
void TStream::WriteFloat(float value) { WriteLittleEndian(*this, value); }
double TStream::ReadDouble() { return ReadLittleEndian<double>(*this); }
void TStream::WriteDouble(double value) { WriteLittleEndian(*this, value); }

// A count of 0 or less does nothing. Read is called once, not in a loop, so a stream that delivers
// a block in parts raises the error here too.
void TStream::ReadBytes(void* buffer, int64_t count) {
  if (count <= 0) return;
  if (Read(buffer, count) != count) throw StreamReadError();
}

void TStream::WriteBytes(const void* buffer, int64_t count) {
  if (count <= 0) return;
  if (Write(buffer, count) != count) throw StreamWriteError();
}

uint8_t TStream::ReadByte() {
  uint8_t value;
  ReadBytes(&value, 1);
  return value;
}

void TStream::WriteByte(uint8_t value) { WriteBytes(&value, 1); }

void TStream::WriteText(const std::string& text) { WriteBytes(text.data(), static_cast<int64_t>(text.size())); }

// Goes past WriteShort on purpose, as a byte-order view may override that one.
void WriteLittleEndianWords(TStream& out, std::span<const uint16_t> words) {
  // Here the words already lie in memory as the output needs them, so no copy is made.
  if constexpr (std::endian::native == std::endian::little) {
    out.WriteBytes(words.data(), static_cast<int64_t>(words.size_bytes()));
  } else {
    std::vector<uint8_t> bytes(2 * words.size());
    for (size_t i = 0; i < words.size(); ++i) {
      bytes[2 * i] = static_cast<uint8_t>(words[i]);
      bytes[2 * i + 1] = static_cast<uint8_t>(words[i] >> 8);
    }
    out.WriteBytes(bytes.data(), static_cast<int64_t>(bytes.size()));
  }
}

// The wrapper forwards the number operations too, so a view over a byte-order view keeps its order.
uint32_t TStreamWrapper::ReadShort() {
  // Without an inner stream Read can answer 0, but a number has no value to spare for failure, so
  // these operations throw. A TStreamView is in this state once closed.
  if (!fInner) throw StreamReadError();
  return fInner->ReadShort();
}
void TStreamWrapper::WriteShort(uint32_t value) {
  if (!fInner) throw StreamWriteError();
  fInner->WriteShort(value);
}
int32_t TStreamWrapper::ReadInt() {
  if (!fInner) throw StreamReadError();
  return fInner->ReadInt();
}
void TStreamWrapper::WriteInt(int32_t value) {
  if (!fInner) throw StreamWriteError();
  fInner->WriteInt(value);
}
int64_t TStreamWrapper::ReadLong() {
  if (!fInner) throw StreamReadError();
  return fInner->ReadLong();
}
void TStreamWrapper::WriteLong(int64_t value) {
  if (!fInner) throw StreamWriteError();
  fInner->WriteLong(value);
}
float TStreamWrapper::ReadFloat() {
  if (!fInner) throw StreamReadError();
  return fInner->ReadFloat();
}
void TStreamWrapper::WriteFloat(float value) {
  if (!fInner) throw StreamWriteError();
  fInner->WriteFloat(value);
}
double TStreamWrapper::ReadDouble() {
  if (!fInner) throw StreamReadError();
  return fInner->ReadDouble();
}
void TStreamWrapper::WriteDouble(double value) {
  if (!fInner) throw StreamWriteError();
  fInner->WriteDouble(value);
}

}  // namespace zentrova
