#include "streams/dos_exe.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "streams/bit_stream.hpp"
#include "streams/endian_stream.hpp"

namespace zentrova {

namespace {

// Version 91: the 232 bytes at the entry point of the shareware KEEN1.EXE (Commander Keen 1), whose
// header carries the packer's own "LZ91" mark.
// clang-format off
constexpr std::array<uint8_t, 232> SIGNATURE_V91 = {
    0x06, 0x0E, 0x1F, 0x8B, 0x0E, 0x0C, 0x00, 0x8B, 0xF1, 0x4E, 0x89, 0xF7, 0x8C, 0xDB, 0x03, 0x1E,
    0x0A, 0x00, 0x8E, 0xC3, 0xFD, 0xF3, 0xA4, 0x53, 0xB8, 0x2B, 0x00, 0x50, 0xCB, 0x2E, 0x8B, 0x2E,
    0x08, 0x00, 0x8C, 0xDA, 0x89, 0xE8, 0x3D, 0x00, 0x10, 0x76, 0x03, 0xB8, 0x00, 0x10, 0x29, 0xC5,
    0x29, 0xC2, 0x29, 0xC3, 0x8E, 0xDA, 0x8E, 0xC3, 0xB1, 0x03, 0xD3, 0xE0, 0x89, 0xC1, 0xD1, 0xE0,
    0x48, 0x48, 0x8B, 0xF0, 0x8B, 0xF8, 0xF3, 0xA5, 0x09, 0xED, 0x75, 0xD8, 0xFC, 0x8E, 0xC2, 0x8E,
    0xDB, 0x31, 0xF6, 0x31, 0xFF, 0xBA, 0x10, 0x00, 0xAD, 0x89, 0xC5, 0xD1, 0xED, 0x4A, 0x75, 0x05,
    0xAD, 0x89, 0xC5, 0xB2, 0x10, 0x73, 0x03, 0xA4, 0xEB, 0xF1, 0x31, 0xC9, 0xD1, 0xED, 0x4A, 0x75,
    0x05, 0xAD, 0x89, 0xC5, 0xB2, 0x10, 0x72, 0x22, 0xD1, 0xED, 0x4A, 0x75, 0x05, 0xAD, 0x89, 0xC5,
    0xB2, 0x10, 0xD1, 0xD1, 0xD1, 0xED, 0x4A, 0x75, 0x05, 0xAD, 0x89, 0xC5, 0xB2, 0x10, 0xD1, 0xD1,
    0x41, 0x41, 0xAC, 0xB7, 0xFF, 0x8A, 0xD8, 0xE9, 0x13, 0x00, 0xAD, 0x8B, 0xD8, 0xB1, 0x03, 0xD2,
    0xEF, 0x80, 0xCF, 0xE0, 0x80, 0xE4, 0x07, 0x74, 0x0C, 0x88, 0xE1, 0x41, 0x41, 0x26, 0x8A, 0x01,
    0xAA, 0xE2, 0xFA, 0xEB, 0xA6, 0xAC, 0x08, 0xC0, 0x74, 0x34, 0x3C, 0x01, 0x74, 0x05, 0x88, 0xC1,
    0x41, 0xEB, 0xEA, 0x89, 0xFB, 0x83, 0xE7, 0x0F, 0x81, 0xC7, 0x00, 0x20, 0xB1, 0x04, 0xD3, 0xEB,
    0x8C, 0xC0, 0x01, 0xD8, 0x2D, 0x00, 0x02, 0x8E, 0xC0, 0x89, 0xF3, 0x83, 0xE6, 0x0F, 0xD3, 0xEB,
    0x8C, 0xD8, 0x01, 0xD8, 0x8E, 0xD8, 0xE9, 0x72,
};
// clang-format on

// Version 90: no executable packed with it was at hand, so only the first 32 bytes of its stub are
// known and a file is taken as version 90 when those match. They already differ from version 91
// from the 21st byte on.
constexpr std::array<uint8_t, 32> SIGNATURE_V90 = {
    0x06, 0x0E, 0x1F, 0x8B, 0x0E, 0x0C, 0x00, 0x8B, 0xF1, 0x4E, 0x89, 0xF7, 0x8C, 0xDB, 0x03, 0x1E,
    0x0A, 0x00, 0x8E, 0xC3, 0xB4, 0x00, 0x31, 0xED, 0xFD, 0xAC, 0x01, 0xC5, 0xAA, 0xE2, 0xFA, 0x8B,
};

constexpr int64_t SIGNATURE_LENGTH = 232;

// Where each version keeps its relocation table, from the start of the decompressor's segment.
constexpr int64_t RELOCS_V90 = 0x19D;
constexpr int64_t RELOCS_V91 = 0x158;

constexpr uint16_t RELOC_TABLE_OFFSET = 0x1C;

// The decompressor's window: 0x2000 bytes go out whenever more than 0x4000 are held; the slack
// above 0x4000 takes the longest single copy (256 bytes).
constexpr size_t WINDOW_SIZE = 0x4500;
constexpr size_t WINDOW_FLUSH_AT = 0x4000;
constexpr size_t WINDOW_FLUSH = 0x2000;

bool IsExeId(uint32_t id) {
  return id == TExeHeader::ID_MZ || id == TExeHeader::ID_ZM;
}

// The header words in file order: InitialIP comes before InitialCS there.
constexpr uint16_t TExeHeader::*FILE_ORDER[] = {
    &TExeHeader::ID,          &TExeHeader::LastPageSize,  &TExeHeader::NumPages,      &TExeHeader::NumRelocs,
    &TExeHeader::HeaderSize,  &TExeHeader::MinParagraphs, &TExeHeader::MaxParagraphs, &TExeHeader::InitialSS,
    &TExeHeader::InitialSP,   &TExeHeader::Checksum,      &TExeHeader::InitialIP,     &TExeHeader::InitialCS,
    &TExeHeader::RelocOffset, &TExeHeader::OverlayNum,
};

// The 13 words after the ID.
void ReadHeaderFields(TStream& stream, TExeHeader& header) {
  for (size_t i = 1; i < std::size(FILE_ORDER); ++i) {
    header.*FILE_ORDER[i] = static_cast<uint16_t>(stream.ReadShort());
  }
}

// Closes whatever is still open on every way out, exceptions included.
struct StreamCloser {
  StreamPtr& stream;
  ~StreamCloser() {
    if (stream) stream->Close();
  }
};

// One unpacking run. The state lives here rather than module-wide, so runs cannot disturb each other.
class TExeUnpacker {
 public:
  TExeUnpacker(StreamPtr input, std::string* failure) : in(std::move(input)), failure(failure) {}

  // 0 when the entry point holds the stub of a known packer version.
  int Recognise();
  int Unpack(const TStreamSource& output);

 private:
  int Fail(const char* reason) {
    if (failure) *failure = reason;
    return 1;
  }
  int64_t Remaining() { return inputSize - in->Pos(); }
  bool SeekInput(int64_t pos) { return pos >= 0 && in->Seek(pos) == pos && in->Pos() == pos; }
  int WriteRelocation(uint16_t offset, uint16_t segment);
  int ReadRelocationsV90(int64_t loader);
  int ReadRelocationsV91(int64_t loader);
  int Decompress();

  StreamPtr in;
  StreamPtr out;
  std::string* failure;
  int64_t inputSize = 0;
  int version = 0;
  TExeHeader inHeader;
  TExeHeader outHeader;
  std::array<uint16_t, 8> loader{};
  uint32_t relocCount = 0;
  int64_t imageSize = 0;
};

int TExeUnpacker::Recognise() {
  inputSize = in->Size();
  // 16 words: the header and the two after it (where the packer leaves its mark).
  if (inputSize < 32) return 1;
  inHeader.ID = static_cast<uint16_t>(in->ReadShort());
  ReadHeaderFields(*in, inHeader);
  in->ReadShort();
  in->ReadShort();
  outHeader = inHeader;
  if (!IsExeId(inHeader.ID) || inHeader.OverlayNum != 0 || inHeader.RelocOffset != RELOC_TABLE_OFFSET)
    return 1;

  int64_t entry = (int64_t{inHeader.HeaderSize} + inHeader.InitialCS) * 16 + inHeader.InitialIP;
  if (!SeekInput(entry) || in->Eof() || entry > inputSize) return 1;
  std::array<uint8_t, SIGNATURE_LENGTH> code{};
  if (in->Read(code.data(), SIGNATURE_LENGTH) != SIGNATURE_LENGTH) return 1;
  if (std::equal(SIGNATURE_V90.begin(), SIGNATURE_V90.end(), code.begin())) {
    version = EXEPACK_V90;
  } else if (std::equal(SIGNATURE_V91.begin(), SIGNATURE_V91.end(), code.begin())) {
    version = EXEPACK_V91;
  } else {
    return 1;
  }
  return 0;
}

int TExeUnpacker::WriteRelocation(uint16_t offset, uint16_t segment) {
  // The plain header counts its relocations in 16 bits; a table that runs past that is damaged.
  if (relocCount == 0xFFFF) return Fail("too many relocation entries");
  out->WriteShort(offset);
  out->WriteShort(segment);
  ++relocCount;
  return 0;
}

int TExeUnpacker::ReadRelocationsV90(int64_t loaderPos) {
  if (!SeekInput(loaderPos + RELOCS_V90)) return Fail("relocation table missing");
  // One group of offsets per 64 KiB segment.
  for (uint32_t group = 0; group < 16; ++group) {
    if (Remaining() < 2) return Fail("relocation table ends early");
    uint32_t count = in->ReadShort();
    for (uint32_t i = 0; i < count; ++i) {
      if (Remaining() < 2) return Fail("relocation table ends early");
      uint16_t offset = static_cast<uint16_t>(in->ReadShort());
      if (WriteRelocation(offset, static_cast<uint16_t>(group << 12))) return 1;
    }
  }
  return 0;
}

int TExeUnpacker::ReadRelocationsV91(int64_t loaderPos) {
  if (!SeekInput(loaderPos + RELOCS_V91)) return Fail("relocation table missing");
  // Each entry is the distance from the previous one; a 0 byte escapes to a 16-bit distance, and
  // only there are 0 (next 64 KiB) and 1 (end) marks. A plain byte 1 is a real distance: the first
  // relocation of a program often sits at offset 1 (the word of a "mov dx, seg" at its entry).
  uint16_t offset = 0;
  uint16_t segment = 0;
  for (;;) {
    if (Remaining() < 1) return Fail("relocation table ends early");
    uint32_t span = in->ReadByte();
    if (span == 0) {
      int64_t left = Remaining();
      if (left < 1) return Fail("relocation table ends early");
      if (left == 1) {
        // A file may end right after the low byte of the end mark.
        if (in->ReadByte() != 1) return Fail("relocation table ends early");
        break;
      }
      span = in->ReadShort();
      if (span == 0) {
        segment = static_cast<uint16_t>(segment + 0x0FFF);
        continue;
      }
      if (span == 1) break;
    }
    offset = static_cast<uint16_t>(offset + span);
    segment = static_cast<uint16_t>(segment + (offset & 0xFFF0) / 16);
    offset &= 15;
    if (WriteRelocation(offset, segment)) return 1;
  }
  return 0;
}

int TExeUnpacker::Decompress() {
  // Packed programs are small: the packed image is read into memory at once. More than twice the
  // largest image is never needed (a byte and a bit give at least one byte out; only a rare
  // segment mark gives none), so a huge file is not read to its end.
  int64_t wanted = std::clamp<int64_t>(Remaining(), 0, 2 * MAX_UNPACKED_IMAGE);
  std::vector<uint8_t> bytes(static_cast<size_t>(wanted));
  bytes.resize(static_cast<size_t>(std::max<int64_t>(in->Read(bytes.data(), wanted), 0)));
  TBitstream packed(std::move(bytes));
  std::vector<uint8_t> window(WINDOW_SIZE);
  size_t n = 0;
  int64_t written = 0;
  for (;;) {
    if (n > WINDOW_FLUSH_AT) {
      out->WriteBytes(window.data(), WINDOW_FLUSH);
      std::memmove(window.data(), window.data() + WINDOW_FLUSH, n - WINDOW_FLUSH);
      n -= WINDOW_FLUSH;
      written += WINDOW_FLUSH;
      if (written > MAX_UNPACKED_IMAGE) return Fail("unpacked image too large");
    }
    if (packed.GetBit()) {
      window[n++] = packed.GetByte();
      continue;
    }
    size_t length;
    uint32_t distance;
    if (!packed.GetBit()) {
      uint32_t b1 = packed.GetBit();
      uint32_t b2 = packed.GetBit();
      length = 2 * b1 + b2 + 2;
      distance = packed.GetByte() | 0xFF00u;
    } else {
      uint32_t lo = packed.GetByte();
      uint32_t hi = packed.GetByte();
      distance = lo | ((hi & 0xF8u) << 5) | 0xE000u;
      length = (hi & 7) + 2;
      if (length == 2) {
        uint32_t k = packed.GetByte();
        if (k == 0) break;
        if (k == 1) continue;  // segment change: the stub moves its pointers, the data runs on
        length = k + 1;
      }
    }
    // The distance is a negative 16-bit displacement. Once a block has gone out the window always
    // holds the 0x2000 bytes it can reach; before that it can point before the first byte.
    size_t back = 0x10000 - distance;
    if (back > n) return Fail("back-reference before the start of the data");
    for (size_t i = 0; i < length; ++i, ++n) window[n] = window[n - back];
  }
  if (written + static_cast<int64_t>(n) > MAX_UNPACKED_IMAGE) return Fail("unpacked image too large");
  out->WriteBytes(window.data(), static_cast<int64_t>(n));
  imageSize = written + static_cast<int64_t>(n);
  return 0;
}

int TExeUnpacker::Unpack(const TStreamSource& output) {
  out = OpenStream(output, OpenMode::Write);
  StreamCloser closeOutput{out};
  if (!out) return Fail("output cannot be opened");

  // Relocations.
  int64_t loaderPos = (int64_t{inHeader.InitialCS} + inHeader.HeaderSize) * 16;
  if (!SeekInput(loaderPos) || Remaining() < 16) return Fail("loader record missing");
  for (uint16_t& word : loader) word = static_cast<uint16_t>(in->ReadShort());
  outHeader.InitialIP = loader[0];
  outHeader.InitialCS = loader[1];
  outHeader.InitialSP = loader[2];
  outHeader.InitialSS = loader[3];
  outHeader.RelocOffset = RELOC_TABLE_OFFSET;
  if (out->Seek(RELOC_TABLE_OFFSET) != RELOC_TABLE_OFFSET) return Fail("output cannot seek");
  if (version == EXEPACK_V90 ? ReadRelocationsV90(loaderPos) : ReadRelocationsV91(loaderPos)) return 1;
  outHeader.NumRelocs = static_cast<uint16_t>(relocCount);
  int64_t p = out->Pos();
  if (p < 0) return Fail("output cannot tell its position");
  std::vector<uint8_t> padding(static_cast<size_t>((512 - p % 512) % 512), 0);
  out->WriteBytes(padding.data(), static_cast<int64_t>(padding.size()));
  outHeader.HeaderSize = static_cast<uint16_t>((p + static_cast<int64_t>(padding.size())) / 16);

  // Image.
  int64_t packedStart = (int64_t{inHeader.InitialCS} - loader[4] + inHeader.HeaderSize) * 16;
  int64_t imageStart = int64_t{outHeader.HeaderSize} * 16;
  if (!SeekInput(packedStart)) return Fail("packed image missing");
  if (out->Seek(imageStart) != imageStart) return Fail("output cannot seek");
  if (Decompress()) return 1;

  // Header: the memory the stub itself needed is given back.
  if (inHeader.MaxParagraphs != 0) {
    outHeader.MinParagraphs =
        static_cast<uint16_t>(outHeader.MinParagraphs - (loader[5] + (loader[6] + 15) / 16 + 9));
    if (inHeader.MaxParagraphs != 0xFFFF) {
      outHeader.MaxParagraphs =
          static_cast<uint16_t>(outHeader.MaxParagraphs - (inHeader.MinParagraphs - outHeader.MinParagraphs));
    }
  }
  int64_t total = imageSize + imageStart;
  outHeader.LastPageSize = static_cast<uint16_t>(total % 512);
  outHeader.NumPages = static_cast<uint16_t>((total + 511) / 512);
  if (out->Seek(0) != 0) return Fail("output cannot seek");
  outHeader.WriteToStream(out);
  return 0;
}

}  // namespace

std::shared_ptr<TExeHeader> TExeHeader::ReadFromFile(const TStreamSource& source) {
  StreamPtr stream = LittleEndianStream(OpenStream(source));
  if (!stream) return nullptr;
  uint32_t id = stream->ReadShort();
  if (!IsExeId(id)) return nullptr;
  auto header = std::make_shared<TExeHeader>();
  header->ID = static_cast<uint16_t>(id);
  ReadHeaderFields(*stream, *header);
  return header;
}

int TExeHeader::WriteToStream(const StreamPtr& stream) {
  if (!stream) return 0;
  for (uint16_t TExeHeader::*field : FILE_ORDER) stream->WriteShort(this->*field);
  return 0;
}

int32_t TExeHeader::GetFullImageSize() {
  int32_t size = int32_t{NumPages} * 512 - int32_t{HeaderSize} * 16;
  if (LastPageSize != 0) size += int32_t{LastPageSize} - 512;
  return size;
}

int32_t TExeHeader::GetImageStart() {
  return int32_t{HeaderSize} * 16;
}

std::span<const uint8_t> ExePackerSignature(int version) {
  if (version == EXEPACK_V90) return SIGNATURE_V90;
  if (version == EXEPACK_V91) return SIGNATURE_V91;
  return {};
}

int UnpackExe(const TStreamSource& input, const TStreamSource& output, std::string* failure) {
  if (failure) failure->clear();
  StreamPtr in = OpenStream(input, OpenMode::Read);
  StreamCloser closeInput{in};
  if (!in) return 1;
  TExeUnpacker unpacker(in, failure);
  if (unpacker.Recognise()) return 1;
  return unpacker.Unpack(output);
}

}  // namespace zentrova
