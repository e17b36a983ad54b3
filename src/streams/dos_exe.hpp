// DOS executables: the "MZ" header, and undoing the self-extracting packer some games shipped with.
// A packed file is recognised only by the exact code of the decompression stub at its entry point.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "streams/stream.hpp"
#include "streams/stream_open.hpp"

namespace zentrova {

class TExeHeader {
 public:
  static constexpr uint16_t ID_MZ = 0x5A4D;
  static constexpr uint16_t ID_ZM = 0x4D5A;
  static constexpr int HEADERSIZE = 28;  // the 14 words up to the relocation table

  virtual ~TExeHeader() = default;

  // Null unless the first word is MZ or ZM. A source shorter than the header raises StreamReadError.
  // A stream passed in is left open, positioned right after the 28 bytes.
  static std::shared_ptr<TExeHeader> ReadFromFile(const TStreamSource& source);
  // The 14 words in file order (InitialIP before InitialCS); a null stream writes nothing.
  virtual int WriteToStream(const StreamPtr& stream);
  // Bytes of program image after the header; negative for a header that contradicts itself.
  virtual int32_t GetFullImageSize();
  virtual int32_t GetImageStart();

  uint16_t ID = 0;
  uint16_t LastPageSize = 0;
  uint16_t NumPages = 0;
  uint16_t NumRelocs = 0;
  uint16_t HeaderSize = 0;
  uint16_t MinParagraphs = 0;
  uint16_t MaxParagraphs = 0;
  uint16_t InitialSS = 0;
  uint16_t InitialSP = 0;
  uint16_t Checksum = 0;
  uint16_t InitialCS = 0;
  uint16_t InitialIP = 0;
  uint16_t RelocOffset = 0;
  uint16_t OverlayNum = 0;
};

// The packer versions the unpacker knows, as the program numbers them.
constexpr int EXEPACK_V90 = 90;
constexpr int EXEPACK_V91 = 91;

// The known leading bytes of a version's decompression stub (empty for an unknown version).
std::span<const uint8_t> ExePackerSignature(int version);

// Largest unpacked image accepted: the whole real-mode address space. A packed stream that claims
// more is damaged, and stopping there keeps a hostile file from growing the output without end.
constexpr int64_t MAX_UNPACKED_IMAGE = 0x100000;

// Turns a packed executable into a plain one (header, relocation table, image). 0 on success, 1 on
// failure; both streams are closed (a stream passed in is only detached). A file that is not
// packed fails before the output is opened. When a recognised file turns out damaged, failure
// receives the reason (it stays empty for a file that simply is not packed). Packed data that ends
// before its end mark raises StreamReadError.
int UnpackExe(const TStreamSource& input, const TStreamSource& output, std::string* failure = nullptr);

}  // namespace zentrova
