// A level as a Tiled map: the map (tile layer "Tiles" for plane 0, tile layer "Info" for the info
// values the level shows as numbers, object layer "Sprites" for those it draws as sprites, and map
// properties for everything else the level file holds), the game's tiles as a tileset with their
// attributes and animations, a tileset of the info values drawn as the view draws them, and the
// configured sprites as a tileset of images. Every file is made in memory first, so that nothing is
// written unless all of it can be.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/export_result.hpp"
#include "image/bitmap.hpp"
#include "level/vorticon_map.hpp"
#include "tiled/layer_data.hpp"
#include "tiles/tile_attributes.hpp"

namespace zentrova {

// A level that no map of these tilesets can show; the text says why, naming the cell.
class TiledExportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a level's map is made of; the spans are valid while the call runs. The names are bare file
// names without extension.
struct TTiledLevelSources {
  MapPtr Map;
  std::string MapName;      // "LEVEL01": LEVEL01.tmx, and LEVEL01-values.tsx for its info values
  std::string TilesetName;  // "CK1-tiles": the tileset of the tiles and its picture
  BitmapPtr TileBitmap;     // one column of TileSize x TileSize tiles
  int32_t TileSize = 16;
  std::shared_ptr<const TVorticonTileAttributes> TileAttributes;  // none: tiles without properties
  BitmapPtr DigitGlyphs;                                          // 8 x 8 hex digits in one column
  std::string SpriteSetName;                                      // "SPRITES.CK1": SPRITES.CK1-sprites.tsx
  std::string SpritePicturePrefix;           // "CK1-sprite": CK1-sprite048.png for sprite 48
  std::span<const BitmapPtr> SpriteBitmaps;  // by info value; empty entries have no sprite
  std::span<const int32_t> SpriteNumbers;    // as long as SpriteBitmaps at least
  std::span<const int32_t> SpriteXOffs;
  std::span<const int32_t> SpriteYOffs;
};

// The files of an export, by name, in the order they were made.
struct TTiledFile {
  std::string name;
  std::vector<uint8_t> bytes;
};
using TTiledFiles = std::vector<TTiledFile>;

// Adds the level's map and whatever tileset files are not among the files yet (tilesets shared by
// several levels are made once). Throws TiledExportError for a level the tilesets cannot show.
void AddTiledLevel(TTiledFiles& files, const TTiledLevelSources& level, TLayerEncoding encoding);

// Writes the files into folder ("" = the working directory) together: all of them or, raising
// FileWriteError, none.
TExportResult WriteTiledFiles(const TTiledFiles& files, const std::string& folder);

}  // namespace zentrova
