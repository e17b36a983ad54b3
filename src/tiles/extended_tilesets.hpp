// Extended ("Trelmax" V2) tilesets: a list file naming one tileset file per level, and tileset files
// carrying 16x16 planar tiles with their own attributes and animation table. A tileset file comes
// with a 22-byte header, or without one (recognised by its size and a small third word).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/export_names.hpp"
#include "graphics/graphics_reader.hpp"
#include "image/bitmap.hpp"
#include "streams/stream_open.hpp"
#include "tiles/tile_attributes.hpp"

namespace zentrova {

class TEnhancedVorticonsTileset;
using TilesetPtr = std::shared_ptr<TEnhancedVorticonsTileset>;

class TEnhancedVorticonsTileset {
 public:
  TEnhancedVorticonsTileset() = default;
  virtual ~TEnhancedVorticonsTileset() = default;

  // Logs what it finds. Null when the source cannot be opened or holds no usable tileset (tables or
  // tiles reaching past its end included). A stream source is read from its start; the tile bitmap
  // shares palette.
  static TilesetPtr ReadTileset(const TStreamSource& source, const ColorTable& palette);

  int32_t TileCount = 0;  // tiles in TileBitmap (its height / 16)
  BitmapPtr TileBitmap;   // one column of 16x16 tiles
  std::shared_ptr<TVorticonTileAttributes> tileinf;
};

class TEnhancedVorticonTilesetManager {
 public:
  TEnhancedVorticonTilesetManager();
  virtual ~TEnhancedVorticonTilesetManager() = default;

  // Reads the list gameDir + listName + gameExt (through FileRedirectHook when it is set). 1 when at
  // least one listed file exists in gameDir, else 0.
  virtual int LoadHeader(const std::string& gameDir, const std::string& gameExt, const std::string& listName);
  // Palette for tilesets read from now on: a copy of the first 16 colours (missing ones 0).
  virtual int SetPalette(const std::vector<uint32_t>& colours);
  // The tileset of list entry n, read on first request and kept; failures are tried again next time.
  virtual TilesetPtr GetTileSet(int32_t n);
  // Every distinct loadable tileset as directory/TILES_<name>.PNG, 13 tiles to a row.
  virtual int ExportAll(const std::string& directory);

  std::vector<std::string> TilesetFiles;       // one name per list entry, "" for empty entries
  std::map<std::string, TilesetPtr> Tilesets;  // by upper-cased file name
  std::string GameDir;
  ColorTable Palette;  // 16 entries

  // How ExportAll names its files.
  ExportNames Names = ExportNames::Classic;
  // Told about every file ExportAll writes.
  TFileExported OnFileExported;
};

// Drops the blanks around the last "." of a list entry and cuts its extension to three characters:
// "TILES1  .CK1" becomes "TILES1.CK1".
std::string TidyDosFileName(const std::string& name);

}  // namespace zentrova
