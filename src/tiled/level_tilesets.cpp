/*
 * Tells the part a tileset plays by cutting a path down to its bare file name and testing how that
 * ends.
 */
#include "tiled/level_tilesets.hpp"

namespace zentrova {

TLevelTilesetRole LevelTilesetRole(std::string_view nameOrPath) {
  std::string_view stem = nameOrPath.substr(nameOrPath.find_last_of("/\\") + 1);
  // At most four characters may follow the dot: "CK1-tiles.json" is cut to "CK1-tiles".
  if (const size_t dot = stem.rfind('.'); dot != std::string_view::npos && stem.size() - dot <= 5) {
    stem = stem.substr(0, dot);
  }
  if (stem.ends_with(TILES_TILESET_SUFFIX)) return TLevelTilesetRole::Tiles;
  if (stem.ends_with(VALUES_TILESET_SUFFIX)) return TLevelTilesetRole::Values;
  if (stem.ends_with(SPRITES_TILESET_SUFFIX)) return TLevelTilesetRole::Sprites;
  return TLevelTilesetRole::Other;
}

}  // namespace zentrova
