// The EGA, CGA or VGA PICS reader (picked by the first byte) on the rest of the input as its file.
// Every accessor is asked for every record, and the export runs into a folder that does not exist,
// so each picture is built and then refused by the file system.
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <memory>
#include <sstream>
#include <vector>

#include "base/log.hpp"
#include "graphics/pics_archive.hpp"
#include "streams/memory_stream.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zentrova;
  if (size < 1) return 0;
  static TLogFile sink("/dev/null");
  static TScopedLogRedirect redirect(sink);
  std::shared_ptr<TPics> reader;
  switch (data[0] % 3) {
    case 0:
      reader = std::make_shared<TEGAPics>();
      break;
    case 1:
      reader = std::make_shared<TCGAPics>();
      break;
    default:
      reader = std::make_shared<TVGAPics>();
  }
  // The header warnings go to the standard output; keep the fuzzer's own output readable.
  std::ostringstream quiet;
  std::streambuf* previous = std::cout.rdbuf(quiet.rdbuf());
  auto file = std::make_shared<std::vector<uint8_t>>(data + 1, data + size);
  if (reader->LoadPicsFile(std::make_shared<TMemoryStream>(file))) {
    reader->GetFontBM();
    reader->GetFont();
    reader->GetTileBM();
    reader->GetTiles();
    for (size_t i = 0; i < reader->Images.size() && i <= 0xFFFF; ++i) {
      reader->GetPicBM(static_cast<uint16_t>(i));
      reader->GetImage(reader->Images[i].Name);
    }
    for (size_t i = 0; i < reader->Sprites.size() && i <= 0xFFFF; ++i) {
      reader->GetSpriteBM(static_cast<uint16_t>(i));
      reader->GetSprite(reader->Sprites[i].Name);
    }
    reader->GetPicBM(0xFFFF);
    reader->GetSpriteBM(0xFFFF);
    reader->ExportAll("/nonexistent-zentrova-fuzz-folder");
  }
  std::cout.rdbuf(previous);
  return 0;
}
