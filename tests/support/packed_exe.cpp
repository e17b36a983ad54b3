/*
 * Writes DOS executables for tests, plain or packed with an LZ9x layout. TPackedStreamWriter
 * produces the compressed stream and in parallel records in fExpected what it should unpack to.
 * BuildPackedExe places such a stream between the header and the loader record, followed by the
 * relocations. The length fields are filled in last, because they depend on the finished size.
 */
#include "support/packed_exe.hpp"

#include <stdexcept>

#include "streams/dos_exe.hpp"

namespace zentrova::testing {

namespace {

void PutWord(std::vector<uint8_t>& bytes, size_t at, uint16_t value) {
  if (bytes.size() < at + 2) bytes.resize(at + 2, 0);
  bytes[at] = static_cast<uint8_t>(value);
  bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

// The header fields that describe the file's length.
void PutLength(std::vector<uint8_t>& file) {
  // The size is split into bytes in the last 512-byte page and the number of pages: 1000 bytes
  // give 488 and 2, while 1024 give 0 and 2.
  PutWord(file, 2, static_cast<uint16_t>(file.size() % 512));
  PutWord(file, 4, static_cast<uint16_t>((file.size() + 511) / 512));
}

constexpr size_t HEADER = 32;

}  // namespace

// The first two bytes are reserved for the first word of flag bits, which is filled in later.
TPackedStreamWriter::TPackedStreamWriter() : fData(2, 0) {}

void TPackedStreamWriter::Bit(int bit) {
  if (bit) fWord = static_cast<uint16_t>(fWord | (1u << fCount));
  // The next slot is reserved as soon as the 16th bit is in, before any data byte that belongs to
  // that bit. Moving this to the next call would put the byte ahead of the new flag word.
  if (++fCount == 16) {
    PutWord(fData, fSlot, fWord);
    fSlot = fData.size();
    fData.resize(fData.size() + 2, 0);
    fWord = 0;
    fCount = 0;
  }
}

void TPackedStreamWriter::Byte(uint8_t value) {
  fData.push_back(value);
}

void TPackedStreamWriter::Copy(int length, int back) {
  // Copying one byte at a time lets a match overlap its own output: after "ab", length 5 and back
  // 2 append "ababa".
  for (int i = 0; i < length; ++i) {
    // A reference before the start (hostile fixtures) has no meaning; keep the model defined.
    size_t n = fExpected.size();
    fExpected.push_back(static_cast<size_t>(back) <= n ? fExpected[n - back] : 0);
  }
}

void TPackedStreamWriter::Literal(uint8_t value) {
  Bit(1);
  Byte(value);
  fExpected.push_back(value);
}

void TPackedStreamWriter::ShortMatch(int length, int back) {
  if (length < 2 || length > 5 || back < 1 || back > 256) throw std::invalid_argument("short match");
  Bit(0);
  Bit(0);
  Bit((length - 2) >> 1);
  Bit((length - 2) & 1);
  // Only the low byte of the negative distance is stored: back 1 gives 0xFF and back 256 gives
  // 0x00.
  Byte(static_cast<uint8_t>(0x10000 - back));
  Copy(length, back);
}

void TPackedStreamWriter::LongCode(int back, int lengthBits) {
  uint16_t distance = static_cast<uint16_t>(0x10000 - back);
  Bit(0);
  Bit(1);
  Byte(static_cast<uint8_t>(distance));
  // The upper five of the 13 distance bits share this byte with the three length bits. Back 300 is
  // 0xFED4, so the bytes are 0xD4 and 0xF0 | lengthBits.
  Byte(static_cast<uint8_t>(((distance >> 5) & 0xF8) | lengthBits));
}

void TPackedStreamWriter::LongMatch(int length, int back) {
  if (length < 3 || length > 256 || back < 1 || back > 0x2000) throw std::invalid_argument("long match");
  if (length <= 9) {
    LongCode(back, length - 2);
  } else {
    // Length bits 0 announce an extra byte. Here it is at least 9, so it cannot be confused with
    // the 0 and 1 written by End and SegmentMark.
    LongCode(back, 0);
    Byte(static_cast<uint8_t>(length - 1));
  }
  Copy(length, back);
}

void TPackedStreamWriter::SegmentMark() {
  LongCode(0x2000, 0);
  Byte(1);
}

void TPackedStreamWriter::End() {
  LongCode(0x2000, 0);
  Byte(0);
}

std::vector<uint8_t> TPackedStreamWriter::Bytes() const {
  std::vector<uint8_t> bytes = fData;
  // Completes the pending flag word in a copy, so the writer can go on afterwards.
  PutWord(bytes, fSlot, fWord);
  return bytes;
}

TPackedExeContents PackedExeSpec(std::vector<uint8_t> packed, std::vector<uint8_t> relocations) {
  TPackedExeContents contents;
  contents.packed = std::move(packed);
  contents.relocations = std::move(relocations);
  return contents;
}

TPackedExeLayout PackedExeLayout(const TPackedExeContents& contents) {
  // The loader starts on a 16-byte boundary: 20 packed bytes occupy 32, which puts it at 64.
  size_t loader = HEADER + (contents.packed.size() + 15) / 16 * 16;
  return {loader, loader + (contents.version == 90 ? 0x19D : 0x158)};
}

std::vector<uint8_t> BuildPackedExe(const TPackedExeContents& contents) {
  TPackedExeLayout layout = PackedExeLayout(contents);
  uint16_t packedParagraphs = static_cast<uint16_t>((layout.loader - HEADER) / 16);
  std::vector<uint8_t> file(layout.relocations, 0);
  PutWord(file, 0, 0x5A4D);
  PutWord(file, 8, HEADER / 16);
  PutWord(file, 10, contents.minParagraphs);
  PutWord(file, 12, contents.maxParagraphs);
  PutWord(file, 14, 0x0100);  // SS and SP of the stub, never read back
  PutWord(file, 16, 0x0080);
  PutWord(file, 20, 0x000E);  // IP: the stub starts right after words 0..6 of the loader record
  PutWord(file, 22, packedParagraphs);
  PutWord(file, 24, 0x1C);
  PutWord(file, 28, 0x5A4C);  // the packer's mark, "LZ9x"
  PutWord(file, 30, contents.version == 90 ? 0x3039 : 0x3139);
  std::copy(contents.packed.begin(), contents.packed.end(), file.begin() + HEADER);

  for (uint16_t i = 0;
       uint16_t word : {contents.ip, contents.cs, contents.sp, contents.ss, packedParagraphs, contents.loaderWord5}) {
    PutWord(file, layout.loader + 2 * i++, word);
  }
  auto stub = ExePackerSignature(contents.version);
  std::copy(stub.begin(), stub.end(), file.begin() + layout.loader + 14);
  file.insert(file.end(), contents.relocations.begin(), contents.relocations.end());
  // The seventh loader word runs from the loader to the end of the file, so it has to wait until
  // the relocations are appended.
  PutWord(file, layout.loader + 12, static_cast<uint16_t>(file.size() - layout.loader));
  PutLength(file);
  return file;
}

std::vector<uint8_t> BuildPlainExe(const std::vector<uint8_t>& image) {
  std::vector<uint8_t> file(HEADER, 0);
  PutWord(file, 0, 0x5A4D);
  PutWord(file, 8, HEADER / 16);
  PutWord(file, 24, 0x1C);
  file.insert(file.end(), image.begin(), image.end());
  PutLength(file);
  return file;
}

}  // namespace zentrova::testing
