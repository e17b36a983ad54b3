// Any byte string as a DOS executable: the header reader, the image copy and the unpacker must end
// with a result, a failure or the stream read error, within the unpacker's output budget.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/embedded_files.hpp"
#include "streams/dos_exe.hpp"
#include "streams/memory_stream.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto in =
      std::make_shared<zentrova::TMemoryStream>(std::make_shared<std::vector<uint8_t>>(data, data + size));
  zentrova::ExtractExeImage(in);
  auto out = std::make_shared<zentrova::TDynamicMemoryStream>();
  try {
    if (zentrova::UnpackExe(in, out) == 0) {
      // What comes out must read back as a plain executable whose header tells its length.
      out->Seek(0);
      auto header = zentrova::TExeHeader::ReadFromFile(out);
      if (!header || header->GetImageStart() + header->GetFullImageSize() != out->Size()) __builtin_trap();
    }
  } catch (const zentrova::StreamReadError&) {
    // Packed data that ends before its end mark.
  }
  return 0;
}
