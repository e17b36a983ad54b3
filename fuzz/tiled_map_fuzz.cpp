// Tiled maps and tilesets of any text, TMX or JSON: the level the map makes (its tilesets inside it;
// any in files are looked for where there are none), which must write and read back to the same
// cells; and the text read as a tileset of either kind.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "level/vorticon_map_writer.hpp"
#include "streams/memory_stream.hpp"
#include "tiled/level_tiled_import.hpp"
#include "tiled/tiled_json_file.hpp"
#include "tiled/tmx_file.hpp"

using namespace zentrova;

namespace {

void CheckWriteBack(const TVorticonMap& level) {
  auto bytes = std::make_shared<std::vector<uint8_t>>();
  {
    TDynamicMemoryStream out;
    WriteVorticonMap(out, level);
    bytes->resize(static_cast<size_t>(out.Size()));
    out.Seek(0);
    out.ReadBytes(bytes->data(), out.Size());
  }
  MapPtr again =
      ReadVorticonMap(std::make_shared<TMemoryStream>(bytes), level.Stored.Form == LevelFileForm::Rlew);
  if (!again || again->Width != level.Width || again->Height != level.Height) __builtin_trap();
  for (int32_t y = 0; y < level.Height; ++y) {
    for (int32_t x = 0; x < level.Width; ++x) {
      for (int plane = 0; plane < 2; ++plane) {
        if (again->Cell(plane, x, y) != level.Cell(plane, x, y)) __builtin_trap();
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    CheckWriteBack(ImportTiledLevelText(text, "/nonexistent-zentrova-fuzz/map.tmx"));
  } catch (const TiledImportError&) {
  }
  try {
    ReadTsxTileset(text);
  } catch (const TiledFormatError&) {
  }
  try {
    ReadTiledJsonTileset(text);
  } catch (const TiledFormatError&) {
  }
  return 0;
}
