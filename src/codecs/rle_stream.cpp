/*
 * Decodes run-length data in two layouts: flag triples over 16-bit or 8-bit units, and byte
 * records that hold either a run or a stretch of literals; the second layout is written here too.
 * Both start with a decoded-size count, which the opening helpers read before they build the
 * stream object. Reading hands out one byte at a time, and FState, FCounter and FValue carry a
 * partly delivered item from one call to the next. Writing holds bytes back until a record is
 * complete, so a Flush or Close must follow the last write; Flush also replaces the placeholder
 * count.
 */
#include "codecs/rle_stream.hpp"

#include <algorithm>
#include <vector>

namespace zentrova {

namespace {

// The base class's numbers are little-endian whatever byte order the caller's view has.
template <typename TUnit>
TUnit ReadFlagRLEUnit(TStream& in) {
  if constexpr (sizeof(TUnit) == 2) {
    return static_cast<TUnit>(in.TStream::ReadShort());
  } else {
    return in.ReadByte();
  }
}

// Opens the source and reads the decoded-size count that starts every encoding.
template <typename TMake>
auto OpenCounted(const TStreamSource& source, TMake make) -> decltype(make(StreamPtr(), 0)) {
  StreamPtr stream = OpenStream(source, OpenMode::Read);
  if (!stream) return nullptr;
  int32_t size = ReadRLECount(*stream);
  return make(std::move(stream), size);
}

}  // namespace

// The count is in decoded bytes, not units: three words are announced as 6.
int32_t ReadRLECount(TStream& in) {
  return in.TStream::ReadInt();
}

void WriteRLECount(TStream& out, int32_t count) {
  out.TStream::WriteInt(count);
}

template <typename TUnit>
TFlagRLEItem<TUnit> ReadFlagRLEItem(TStream& in, TUnit flag) {
  return ParseFlagRLEItem(flag, [&in] { return ReadFlagRLEUnit<TUnit>(in); });
}

// The template's body is in this source file, so other files can link against these two unit types
// alone.
template TFlagRLEItem<uint16_t> ReadFlagRLEItem(TStream&, uint16_t);
template TFlagRLEItem<uint8_t> ReadFlagRLEItem(TStream&, uint8_t);

int TRLEStreamBase::Close() {
  // Flush needs str for the last record and the count, so it comes before the stream is closed and
  // released.
  Flush();
  if (str) str->Close();
  str.reset();
  FSize = 0;
  FPos = -1;
  return 0;
}

template <typename TUnit>
int64_t TFlagRLEStream<TUnit>::Read(void* buffer, int64_t count) {
  auto* out = static_cast<uint8_t*>(buffer);
  int64_t done = 0;
  for (; done < count && !Eof(); ++done) out[done] = ReadOneByte();
  return done;
}

template <typename TUnit>
uint8_t TFlagRLEStream<TUnit>::ReadOneByte() {
  uint8_t result;
  // FPos counts bytes while FCounter counts units: at an odd position the word's low byte has
  // already gone out and its high byte is still in FValue.
  if (sizeof(TUnit) == 2 && (FPos & 1) != 0) {
    // Second byte of the current word.
    result = static_cast<uint8_t>(FValue >> 8);
  } else if (FState == 1) {
    if (--FCounter == 0) FState = 0;
    result = static_cast<uint8_t>(FValue);
  } else {
    for (;;) {
      const TFlagRLEItem<TUnit> item = ReadFlagRLEItem(*str, FlagValue);
      FValue = item.Value;
      if (!item.Run) break;
      FCounter = item.Count;
      if (FCounter == 0) continue;  // an empty run: decode the next unit at once
      // The unit returned now is taken off the count: a run of 3 leaves FCounter at 2 and state 1,
      // while a run of 1 stays in state 0.
      if (--FCounter > 0) FState = 1;
      break;
    }
    result = static_cast<uint8_t>(FValue);
  }
  ++FPos;
  return result;
}

template class TFlagRLEStream<uint16_t>;
template class TFlagRLEStream<uint8_t>;

bool TRLEStream::Eof() {
  if (!str || FPos >= FSize) return true;
  // The remaining copies of a run need no more input, so a source at its end does not end the
  // stream while FCounter is above 0.
  return FCounter == 0 && str->Eof();
}

int64_t TRLEStream::Read(void* buffer, int64_t count) {
  auto* out = static_cast<uint8_t*>(buffer);
  int64_t done = 0;
  for (; done < count && !Eof(); ++done) {
    out[done] = ReadOneByte();
    // Unlike the flag streams' ReadOneByte, this class's leaves FPos alone, so the position
    // advances here.
    ++FPos;
  }
  return done;
}

uint8_t TRLEStream::ReadOneByte() {
  switch (FState) {
    case 0: {
      // Below 0x80 the control byte means x + 3 copies of the next byte, otherwise x - 0x7F
      // literals. One byte is returned at once, so 0x00 leaves 2 copies to go and 0x82 leaves 2
      // literals; 0x80 is a single literal and state 0 remains.
      uint8_t x = str->ReadByte();
      if (x < 0x80) {
        FState = 1;
        FCounter = static_cast<uint8_t>(x + 2);
      } else if (x > 0x80) {
        FState = 2;
        FCounter = static_cast<uint8_t>(x - 0x80);
      }
      FValue = str->ReadByte();
      return FValue;
    }
    case 1:
      if (--FCounter == 0) FState = 0;
      return FValue;
    default:
      FValue = str->ReadByte();
      if (--FCounter == 0) FState = 0;
      return FValue;
  }
}

int64_t TRLEStream::Write(const void* buffer, int64_t count) {
  // A stream opened for reading would otherwise write records and a count into its source.
  if (!fWriting || !str || count <= 0) return 0;
  const auto* in = static_cast<const uint8_t*>(buffer);
  for (int64_t i = 0; i < count; ++i) WriteOneByte(in[i]);
  return count;
}

void TRLEStream::WriteRun() {
  // Runs are 3 to 130 long, stored as 0 to 127, which keeps the control byte below 0x80.
  uint8_t record[2] = {static_cast<uint8_t>(FCounter - 3), FValue};
  str->WriteBytes(record, 2);
}

void TRLEStream::WriteBufferPart(int count) {
  str->WriteBytes(buffer.data(), count);
}

// The pending one or two copies of FValue join the literals.
void TRLEStream::AppendPending() {
  for (int i = 0; i < FCounter; ++i) buffer[bufpos++] = FValue;
}

// State 0 has nothing pending. State 2 has literals from buffer[1] up to bufpos, plus one or two
// copies of FValue not yet among them. State 1 is a run of at least 3. buffer[0] is kept free for
// the control byte.
void TRLEStream::WriteOneByte(uint8_t b) {
  ++bytecount;
  switch (FState) {
    case 0:
      FState = 2;
      FValue = b;
      FCounter = 1;
      bufpos = 1;
      break;
    case 2:
      if (b == FValue) {
        if (++FCounter == 3) {
          FState = 1;
          if (bufpos > 1) {
            // The literals before the run must go out first. With bufpos 4 there are 3 of them and
            // the control byte is 0x82.
            buffer[0] = static_cast<uint8_t>(bufpos + 0x7E);
            WriteBufferPart(bufpos);
            bufpos = 1;
          }
        }
      } else {
        AppendPending();
        FValue = b;
        FCounter = 1;
        if (bufpos >= 129) {
          buffer[0] = 0xFF;
          WriteBufferPart(129);
          // Two pending copies can take bufpos from 128 to 130, one literal more than the 128 a
          // record holds; the extra one starts the next record.
          if (bufpos == 130) {
            buffer[1] = buffer[129];
            bufpos = 2;
          } else {
            bufpos = 1;
          }
        }
      }
      break;
    default:
      if (b == FValue) {
        if (++FCounter == 130) {
          WriteRun();
          FState = 0;
        }
      } else {
        WriteRun();
        FState = 2;
        FValue = b;
        FCounter = 1;
        bufpos = 1;
      }
      break;
  }
}

int TRLEStream::Flush() {
  // With no bytes written, the placeholder count of 0 is already right.
  if (!fWriting || !str || bytecount == 0) return 0;
  if (FState == 1) {
    WriteRun();
  } else if (FState == 2) {
    AppendPending();
    int k = std::min<int>(bufpos, 129);
    buffer[0] = static_cast<uint8_t>(k + 0x7E);
    WriteBufferPart(k);
    // The 129th literal gets a record of its own, 0x80 and the byte.
    if (bufpos == 130) {
      uint8_t last[2] = {0x80, buffer[129]};
      str->WriteBytes(last, 2);
    }
    bufpos = 1;
  }
  FState = 0;
  FCounter = 0;
  // Remembered after the last record, so writing on after a Flush does not overwrite it. The
  // count goes where the placeholder is, which for a borrowed stream need not be position 0.
  int64_t here = str->Pos();
  // If the stream cannot seek back, the records stand and the count keeps its old value.
  if (str->Seek(fCountPos) == fCountPos) {
    WriteRLECount(*str, static_cast<int32_t>(static_cast<uint32_t>(bytecount)));
    str->Seek(here);
  }
  return 0;
}

std::shared_ptr<TRLEWStream> OpenRLEWStream(const TStreamSource& source, uint16_t flag) {
  return OpenCounted(source, [flag](StreamPtr stream, int32_t size) {
    return std::make_shared<TRLEWStream>(std::move(stream), flag, size);
  });
}

std::shared_ptr<TRLEBStream> OpenRLEBStream(const TStreamSource& source, uint8_t flag) {
  return OpenCounted(source, [flag](StreamPtr stream, int32_t size) {
    return std::make_shared<TRLEBStream>(std::move(stream), flag, size);
  });
}

std::shared_ptr<TRLEStream> ReadRLEStream(const TStreamSource& source) {
  return OpenCounted(source, [](StreamPtr stream, int32_t size) {
    return std::make_shared<TRLEStream>(std::move(stream), false, size, 0);
  });
}

std::shared_ptr<TRLEStream> WriteRLEStream(const TStreamSource& destination) {
  StreamPtr stream = OpenStream(destination, OpenMode::Write);
  if (!stream) return nullptr;
  // Taken before the placeholder is written, so that Flush can come back to it.
  int64_t countPos = stream->Pos();
  WriteRLECount(*stream, 0);
  return std::make_shared<TRLEStream>(stream, true, 0, countPos);
}

int ExpandRLEWFile(const TStreamSource& source, const TStreamSource& destination, uint16_t flag) {
  auto in = OpenRLEWStream(source, flag);
  if (!in) return 0;
  // Opened after the source, so a source that does not open leaves the destination untouched.
  StreamPtr out = OpenStream(destination, OpenMode::Write);
  if (!out) {
    in->Close();
    return 0;
  }
  // Decoded byte by byte into a block, so what was decoded before a read error still reaches the file.
  std::vector<uint8_t> block(65536);
  size_t filled = 0;
  try {
    while (!in->Eof()) {
      block[filled++] = in->ReadOneByte();
      if (filled == block.size()) {
        out->WriteBytes(block.data(), static_cast<int64_t>(filled));
        filled = 0;
      }
    }
  } catch (const StreamReadError&) {
    out->WriteBytes(block.data(), static_cast<int64_t>(filled));
    throw;
  }
  out->WriteBytes(block.data(), static_cast<int64_t>(filled));
  in->Close();
  out->Close();
  return 0;
}

}  // namespace zentrova
