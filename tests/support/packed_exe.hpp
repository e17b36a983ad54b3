// Builders for executables in the packed layout: an encoder for the packer's mixed bit-and-byte
// stream, and the file around it (header, packed image, loader record, stub, relocation table).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zentrova::testing {

// Bits go into 16-bit words, lowest bit first; the bytes a code needs follow in the stream. The
// reader fetches the next word as soon as it hands out the last bit of the current one, so a new
// word's place is reserved the moment the current word is full, before any further byte.
class TPackedStreamWriter {
 public:
  TPackedStreamWriter();

  void Literal(uint8_t value);
  // length 2..5, back 1..256: bits 0 0, two length bits, then the distance byte.
  void ShortMatch(int length, int back);
  // length 3..256, back 1..0x2000: bits 0 1, then two bytes; lengths above 9 take a third byte.
  void LongMatch(int length, int back);
  void SegmentMark();
  void End();
  // The stream so far (the partly filled word included).
  std::vector<uint8_t> Bytes() const;

  // What a correct decoder produces from the codes written so far.
  const std::vector<uint8_t>& Expected() const { return fExpected; }

 private:
  void Bit(int bit);
  void Byte(uint8_t value);
  void LongCode(int back, int lengthBits);
  void Copy(int length, int back);

  std::vector<uint8_t> fData;
  std::vector<uint8_t> fExpected;
  size_t fSlot = 0;
  uint16_t fWord = 0;
  int fCount = 0;
};

struct TPackedExeContents {
  int version = 91;                  // 90 or 91
  std::vector<uint8_t> packed;       // the packed image stream
  std::vector<uint8_t> relocations;  // the relocation table as the packer stores it
  // Entry point of the unpacked program, as the loader record keeps it.
  uint16_t ip = 0x0010, cs = 0x0000, sp = 0x0200, ss = 0x0040;
  uint16_t minParagraphs = 0x0300;
  uint16_t maxParagraphs = 0xFFFF;
  uint16_t loaderWord5 = 0x0020;
};

TPackedExeContents PackedExeSpec(std::vector<uint8_t> packed, std::vector<uint8_t> relocations);

// The file layout: a 32-byte header, the packed image padded to a paragraph, then the
// decompressor's segment: the loader record, the stub at offset 14 (the entry point) and the
// relocation table at the version's offset, which ends the file. Loader word 6 is the length of
// that segment.
std::vector<uint8_t> BuildPackedExe(const TPackedExeContents& contents);

// Offsets in a file made by BuildPackedExe.
struct TPackedExeLayout {
  size_t loader;       // start of the decompressor's segment
  size_t relocations;  // start of the relocation table
};
TPackedExeLayout PackedExeLayout(const TPackedExeContents& contents);

// A plain executable: 32-byte header and the given image (no relocations).
std::vector<uint8_t> BuildPlainExe(const std::vector<uint8_t>& image);

}  // namespace zentrova::testing
