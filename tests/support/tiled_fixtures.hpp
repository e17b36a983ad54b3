// A game's graphics for Tiled maps, built in code: TILE_COUNT tiles, the hex digits, attributes that
// animate tiles 4 to 7, and the sprites of two info values, one drawn lower and one further left than
// its cell.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "image/bitmap.hpp"
#include "level/vorticon_map.hpp"
#include "tiled/level_tiled_export.hpp"
#include "tiles/tile_attributes.hpp"

namespace zentrova::testing {

struct TTiledGame {
  static constexpr int32_t TILE_COUNT = 10;
  static constexpr uint16_t LOW_SPRITE = 1;   // 16 x 24 pixels, 8 below its cell
  static constexpr uint16_t WIDE_SPRITE = 3;  // 24 x 32 pixels, 4 left of its cell
  static constexpr uint16_t SPRITE_VALUES = 4;

  TTiledGame();
  // What export-tiled makes the level's map of.
  TTiledLevelSources Sources(const MapPtr& map, const std::string& name) const;

  BitmapPtr tiles;  // tile t is filled with colour t % 16
  BitmapPtr glyphs;
  std::shared_ptr<TVorticonTileAttributes> attributes;
  std::vector<BitmapPtr> sprites;  // by info value
  std::vector<int32_t> spriteNumbers, xOffsets, yOffsets;
};

// Writes the map of the level, named name, and its tilesets into dir; the path of the map.
std::string ExportTiled(const TTiledGame& game, const TVorticonMap& level, const std::string& dir,
                        const std::string& name = "LEVEL01", TLayerEncoding encoding = TLayerEncoding::Csv);

}  // namespace zentrova::testing
