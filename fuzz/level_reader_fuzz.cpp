// Level files of any shape through detection and both readings; every level read is written back
// in the form it was read, and that file reads and writes again to the same bytes.
#include <cstddef>
#include <cstdint>

#include "level/level_loading.hpp"
#include "level/vorticon_map.hpp"
#include "level/vorticon_map_writer.hpp"
#include "streams/memory_stream.hpp"

using namespace zentrova;

namespace {

std::shared_ptr<std::vector<uint8_t>> Written(const TVorticonMap& map) {
  TDynamicMemoryStream out;
  WriteVorticonMap(out, map);
  auto bytes = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(out.Size()));
  out.Seek(0);
  out.ReadBytes(bytes->data(), out.Size());
  return bytes;
}

// The same words in every plane, a plane missing or cut short by a partial read counting as 0s.
bool SameCells(const TVorticonMap& a, const TVorticonMap& b) {
  auto word = [](const TVorticonMap& map, size_t plane, size_t index) -> uint16_t {
    if (plane >= map.Planes.size() || index >= map.Planes[plane].size()) return 0;
    return map.Planes[plane][index];
  };
  for (size_t p = 0; p < a.PlaneCount; ++p) {
    for (size_t i = 0; i < a.PlaneSize / 2u; ++i) {
      if (word(a, p, i) != word(b, p, i)) return false;
    }
  }
  return true;
}

void CheckWriteBack(const TVorticonMap& map, bool compressed) {
  std::shared_ptr<std::vector<uint8_t>> once;
  try {
    once = Written(map);
  } catch (const LevelWriteError&) {
    return;  // more after the planes than a read keeps
  }
  MapPtr again = ReadVorticonMap(std::make_shared<TMemoryStream>(once), compressed);
  if (!again || !SameCells(map, *again) || *Written(*again) != *once) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto bytes = std::make_shared<std::vector<uint8_t>>(data, data + size);
  DetectLevelCompression(std::make_shared<TMemoryStream>(bytes));
  for (bool compressed : {false, true}) {
    try {
      if (MapPtr map = ReadVorticonMap(std::make_shared<TMemoryStream>(bytes), compressed)) {
        CheckWriteBack(*map, compressed);
      }
    } catch (const StreamReadError&) {
      // a header shorter than 32 bytes: the caller's detection never lets that through
    }
  }
  return 0;
}
