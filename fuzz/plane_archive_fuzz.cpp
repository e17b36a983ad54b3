// The Rover, Ninja or Dave 2 reader (picked by the first byte) on game files cut from one input:
// EGAHEAD, EGAPLANE, EGATILES, EGABTILE and the first sprite file each take a 2-byte length and
// that many bytes, the last sprite file the rest. Every image is requested and the export walked
// without writing.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "graphics/plane_archive.hpp"
#include "streams/file_redirect.hpp"
#include "streams/memory_stream.hpp"

namespace {

std::vector<uint8_t> Part(const uint8_t*& data, size_t& size, bool rest) {
  size_t length = size;
  if (!rest) {
    if (size < 2) return {};
    length = std::min<size_t>(size - 2, data[0] | (data[1] << 8));
    data += 2;
    size -= 2;
  }
  std::vector<uint8_t> bytes(data, data + length);
  data += length;
  size -= length;
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zentrova;
  if (size < 1) return 0;
  const uint8_t kind = data[0] % 3;
  ++data;
  --size;
  std::shared_ptr<TRoverGraphicsReader> reader;
  std::string ext;
  std::vector<std::string> sprites;
  if (kind == 0) {
    reader = std::make_shared<TRoverGraphicsReader>();
    ext = ".ROV";
    sprites = {"S_PLAY", "S_DEMO"};
  } else if (kind == 1) {
    reader = std::make_shared<TNinjaGraphicsReader>();
    ext = ".NIN";
    sprites = {"S_NINJA", "S_DRAGON"};
  } else {
    reader = std::make_shared<TDave2GraphicsReader>();
    ext = ".DD2";
    sprites = {"S_DAVE", "S_MASTER"};
  }
  std::map<std::string, std::vector<uint8_t>> files;
  for (const char* name : {"EGAHEAD", "EGAPLANE", "EGATILES", "EGABTILE"})
    files["f//" + std::string(name) + ext] = Part(data, size, false);
  files["f//" + sprites[0] + ext] = Part(data, size, false);
  files["f//" + sprites[1] + ext] = Part(data, size, true);
  FileRedirectHook() = [&files](const std::string& path) -> StreamPtr {
    auto it = files.find(path);
    if (it == files.end()) return nullptr;
    return std::make_shared<TMemoryStream>(std::make_shared<std::vector<uint8_t>>(it->second));
  };
  reader->ReadAll("f/", ext);
  reader->GetTile32BM();
  for (uint16_t i = 0; i < reader->NumSprites; ++i) reader->GetSpriteBM(i);
  reader->ForEachExport("fuzz", [](const BitmapPtr&, const std::string&, bool) {});
  FileRedirectHook() = nullptr;
  return 0;
}
