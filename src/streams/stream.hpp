// The stream base every reader and writer works through: one virtual byte-moving pair (Read/Write),
// typed number reads in the stream's byte order, and all-or-error block moves that throw.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>

namespace zentrova {

// Raised by the all-or-error operations when fewer bytes than asked for could be read.
class StreamReadError : public std::runtime_error {
 public:
  StreamReadError() : std::runtime_error("Error reading from stream") {}
};

// Raised by the all-or-error operations when fewer bytes than asked for could be written.
class StreamWriteError : public std::runtime_error {
 public:
  StreamWriteError() : std::runtime_error("Error writing to stream") {}
};

class TStream {
 public:
  virtual ~TStream() = default;

  virtual bool Eof() = 0;
  virtual int64_t Pos() = 0;
  virtual int64_t Size() = 0;
  // Moves to pos (each class says how it clamps) and returns the new position, or -1 when the
  // stream cannot seek.
  virtual int64_t Seek(int64_t pos) = 0;
  virtual int Flush() { return 0; }
  virtual int Close() { return 0; }
  // Move up to count bytes; the result is how many moved (0 when none could).
  virtual int64_t Read(void* buffer, int64_t count) = 0;
  virtual int64_t Write(const void* buffer, int64_t count) = 0;
  virtual int SkipBytes(int64_t count);

  // Numbers in the stream's byte order: little-endian here; byte-order views override them.
  virtual uint32_t ReadShort();
  virtual void WriteShort(uint32_t value);
  virtual int32_t ReadInt();
  virtual void WriteInt(int32_t value);
  virtual int64_t ReadLong();
  virtual void WriteLong(int64_t value);
  virtual float ReadFloat();
  virtual void WriteFloat(float value);
  virtual double ReadDouble();
  virtual void WriteDouble(double value);

  // All-or-error moves: a short count raises StreamReadError / StreamWriteError.
  void ReadBytes(void* buffer, int64_t count);
  void WriteBytes(const void* buffer, int64_t count);
  uint8_t ReadByte();
  void WriteByte(uint8_t value);
  // Writes the low 8 bits of each character.
  void WriteText(const std::string& text);
};

using StreamPtr = std::shared_ptr<TStream>;

// The words little-endian whatever byte order a view has, in one all-or-error write: the encoders'
// words one at a time through a stream cost more than all the rest of writing a level.
void WriteLittleEndianWords(TStream& out, std::span<const uint16_t> words);

// Forwards every operation to one wrapped stream; views derive from it and change what they need.
class TStreamWrapper : public TStream {
 public:
  explicit TStreamWrapper(StreamPtr inner) : fInner(std::move(inner)) {}

  bool Eof() override { return fInner ? fInner->Eof() : true; }
  int64_t Pos() override { return fInner ? fInner->Pos() : -1; }
  int64_t Size() override { return fInner ? fInner->Size() : 0; }
  int64_t Seek(int64_t pos) override { return fInner ? fInner->Seek(pos) : -1; }
  int Flush() override { return fInner ? fInner->Flush() : 0; }
  int Close() override { return fInner ? fInner->Close() : 0; }
  int64_t Read(void* buffer, int64_t count) override { return fInner ? fInner->Read(buffer, count) : 0; }
  int64_t Write(const void* buffer, int64_t count) override {
    return fInner ? fInner->Write(buffer, count) : 0;
  }
  int SkipBytes(int64_t count) override { return fInner ? fInner->SkipBytes(count) : 0; }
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

  const StreamPtr& Inner() const { return fInner; }

 protected:
  StreamPtr fInner;
};

// A borrowed open stream: everything is forwarded, but closing only detaches, so the owner's
// stream stays open where reading left it.
class TStreamView : public TStreamWrapper {
 public:
  using TStreamWrapper::TStreamWrapper;
  int Close() override {
    fInner.reset();
    return 0;
  }
};

}  // namespace zentrova
