// Run-length streams: RLEW (16-bit words with a flag word; the level files), RLEB (the same rules
// on bytes; sprite files) and RLE (control bytes; readable and writable). Each encoded source
// starts with the 4-byte little-endian count of decoded bytes. All are forward-only: Seek is -1. The
// flag codec's items are read and written here for its encoder (rle_encoder.hpp) as well.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "streams/stream.hpp"
#include "streams/stream_open.hpp"

namespace zentrova {

// What the three have in common: a decoded size and position over one encoded stream.
class TRLEStreamBase : public TStream {
 public:
  TRLEStreamBase(StreamPtr stream, int32_t size) : FSize(size), str(std::move(stream)) {}

  int64_t Pos() override { return FPos; }
  int64_t Size() override { return FSize; }
  int64_t Seek(int64_t) override { return -1; }
  // Flushes, then closes the encoded stream (a borrowed one is only detached). Without a stream,
  // Eof holds from then on, so reads after closing deliver nothing.
  int Close() override;

 protected:
  int32_t FSize = 0;
  int32_t FPos = 0;
  StreamPtr str;
};

// The rules of the flag codec shared by RLEW and RLEB, for its decoder, its encoder and the detection
// of an encoder's run threshold: a unit equal to the flag starts the triple flag, count, value (count
// copies of value; count 0 stands for nothing); any other unit stands for itself. Units and the
// decoded-size count are little-endian whatever byte order a view has.
template <typename TUnit>
struct TFlagRLEItem {
  TUnit Value = 0;
  TUnit Count = 1;   // a unit standing for itself stands for one
  bool Run = false;  // written as the triple
};

int32_t ReadRLECount(TStream& in);
void WriteRLECount(TStream& out, int32_t count);
// One item of the units next() hands out; next raises StreamReadError where they end.
template <typename TUnit, typename TNextUnit>
TFlagRLEItem<TUnit> ParseFlagRLEItem(TUnit flag, TNextUnit&& next) {
  const TUnit unit = next();
  if (unit != flag) return {unit, 1, false};
  const TUnit count = next();
  return {next(), count, true};
}
// A source that ends inside the item raises StreamReadError.
template <typename TUnit>
TFlagRLEItem<TUnit> ReadFlagRLEItem(TStream& in, TUnit flag);
// The item's units after those of the items before it, which the encoder writes in one piece.
template <typename TUnit>
void AppendFlagRLEItem(std::vector<TUnit>& units, const TFlagRLEItem<TUnit>& item, TUnit flag) {
  if (item.Run) {
    units.push_back(flag);
    units.push_back(item.Count);
  }
  units.push_back(item.Value);
}

// The flag codec's decoder. A source that ends before FSize bytes are decoded raises StreamReadError
// from the read that needs the missing data.
template <typename TUnit>
class TFlagRLEStream : public TRLEStreamBase {
 public:
  TFlagRLEStream(StreamPtr source, TUnit flag, int32_t size)
      : TRLEStreamBase(std::move(source), size), FlagValue(flag) {}

  bool Eof() override { return !str || FPos >= FSize; }
  int Flush() override { return 0; }
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void*, int64_t) override { return 0; }
  virtual uint8_t ReadOneByte();

 protected:
  uint8_t FState = 0;  // 1 inside a run
  TUnit FValue = 0;
  TUnit FCounter = 0;  // copies of FValue still to deliver after the current one
  TUnit FlagValue;
};

using TRLEWStream = TFlagRLEStream<uint16_t>;
using TRLEBStream = TFlagRLEStream<uint8_t>;

// Control-byte RLE: 0x00..0x7F = a run of x + 3 copies of the next byte; 0x80..0xFF = x - 0x7F
// literal bytes follow. A writing stream keeps its count a placeholder until Flush or Close.
class TRLEStream : public TRLEStreamBase {
 public:
  TRLEStream(StreamPtr stream, bool writing, int32_t size, int64_t countPos)
      : TRLEStreamBase(std::move(stream), size), fWriting(writing), fCountPos(countPos) {}

  bool Eof() override;
  int Flush() override;
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  virtual uint8_t ReadOneByte();
  virtual void WriteOneByte(uint8_t b);

 protected:
  void WriteRun();
  void WriteBufferPart(int count);
  void AppendPending();

  uint8_t FState = 0;  // 0 idle, 1 run, 2 literal
  uint8_t FValue = 0;
  uint8_t FCounter = 0;
  std::array<uint8_t, 130> buffer{};  // [0] the control byte, then up to 129 literals
  uint8_t bufpos = 1;
  int64_t bytecount = 0;
  bool fWriting;
  int64_t fCountPos;  // where the count placeholder was written
};

// Null when the source cannot be opened. An open stream is read from its current position through
// a view, so closing the result leaves it open. A source too short for the count raises
// StreamReadError.
std::shared_ptr<TRLEWStream> OpenRLEWStream(const TStreamSource& source, uint16_t flag);
std::shared_ptr<TRLEBStream> OpenRLEBStream(const TStreamSource& source, uint8_t flag);
std::shared_ptr<TRLEStream> ReadRLEStream(const TStreamSource& source);
// Writes the 4-byte count placeholder; the count is filled in by Flush and Close.
std::shared_ptr<TRLEStream> WriteRLEStream(const TStreamSource& destination);

// Writes the decoded bytes of an RLEW source (without its count) to destination. Always 0; a source
// that ends early raises StreamReadError after the bytes decoded so far were written.
int ExpandRLEWFile(const TStreamSource& source, const TStreamSource& destination, uint16_t flag);

}  // namespace zentrova
