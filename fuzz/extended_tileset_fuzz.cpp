// One input as a tileset file (read directly and through the manager's cache) and as a tileset list
// whose entries all open that same input; every result must be a tileset or none, with no read
// outside the data and no allocation beyond it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/log.hpp"
#include "streams/file_redirect.hpp"
#include "streams/memory_stream.hpp"
#include "tiles/extended_tilesets.hpp"

using namespace zentrova;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TLogFile sink("/dev/null");
  static TScopedLogRedirect redirect(sink);
  auto bytes = std::make_shared<std::vector<uint8_t>>(data, data + size);
  auto open = [&bytes](const std::string&) -> StreamPtr { return std::make_shared<TMemoryStream>(bytes); };

  TilesetPtr direct = TEnhancedVorticonsTileset::ReadTileset(open(""), nullptr);
  if (direct && direct->TileBitmap) direct->TileBitmap->RearrangeTiles(16, 16, 13);

  FileRedirectHook() = open;
  TEnhancedVorticonTilesetManager manager;
  manager.LoadHeader("/nonexistent-zentrova-fuzz/", ".CK1", "TILEHEAD");
  for (int32_t n = -1; n < 4; ++n) {
    if (TilesetPtr tileset = manager.GetTileSet(n); tileset && tileset->tileinf) {
      for (int32_t tile = -1; tile <= tileset->tileinf->numtiles; ++tile) {
        tileset->tileinf->GetAnim(tile, tile);
        tileset->tileinf->BlocksDown(tile);
      }
    }
  }
  for (const std::string& name : manager.TilesetFiles) TidyDosFileName(name);
  FileRedirectHook() = nullptr;
  return 0;
}
