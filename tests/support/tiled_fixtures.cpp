/*
 * Builds a small set of game graphics in memory and exports levels drawn with it. The constructor
 * fills the tiles, digit glyphs, tile attributes and sprite tables. Sources puts them together
 * with a map, and ExportTiled turns that into files on disk and returns the path of the map.
 */
#include "support/tiled_fixtures.hpp"

#include "graphics/palettes.hpp"

namespace zentrova::testing {

namespace {

constexpr int32_t TILE = 16;

BitmapPtr Filled(int32_t width, int32_t height, const ColorTable& colours, uint8_t index) {
  return CreateBitmap(width, height, colours, index);
}

}  // namespace

TTiledGame::TTiledGame() {
  const ColorTable colours = EGAPalette();
  tiles = CreateBitmap(TILE, TILE * TILE_COUNT, colours, 0);
  for (int32_t t = 0; t < TILE_COUNT; ++t) {
    // Tiles are stacked in one column, so tile t starts at pixel t * 256: tile 3 covers pixels 768
    // to 1023.
    std::fill_n(tiles->fPixels.begin() + t * TILE * TILE, TILE * TILE, static_cast<uint8_t>(t % 16));
  }
  // Glyph d: a column of colour 15 at x = d / 2, on colour table entry 16, the transparent one.
  auto digits = std::make_shared<std::vector<uint32_t>>(*colours);
  // The table was copied first, so the added entry does not reach the palette the tiles use.
  digits->push_back(0);
  glyphs = CreateBitmap(8, 8 * 16, digits, 16);
  for (int32_t d = 0; d < 16; ++d) {
    // Glyph d begins at row 8 * d. For d = 5 and y = 2 the index is 42 * 8 + 2 = 338.
    for (int32_t y = 0; y < 8; ++y) glyphs->fPixels[(8 * d + y) * 8 + d / 2] = 15;
  }
  attributes = std::make_shared<TVorticonTileAttributes>();
  attributes->numtiles = TILE_COUNT;
  attributes->numframes.assign(TILE_COUNT, 1);
  attributes->numframes[4] = 4;
  attributes->behavior.assign(TILE_COUNT, 0);
  attributes->behavior[2] = 0xFFFF;
  for (auto* table :
       {&attributes->block_down, &attributes->block_left, &attributes->block_up, &attributes->block_right}) {
    table->assign(TILE_COUNT, 0);
  }
  attributes->block_down[1] = 1;
  attributes->block_right[1] = 3;
  attributes->GenerateAnims();

  const ColorTable masked = EGAMaskedPalette(*colours);
  // The four sprite tables run in parallel, indexed by info value. Values 0 and 2 keep a null
  // bitmap and number -1, so they stand for info values without a sprite.
  sprites.assign(SPRITE_VALUES, nullptr);
  spriteNumbers.assign(SPRITE_VALUES, -1);
  xOffsets.assign(SPRITE_VALUES, 0);
  yOffsets.assign(SPRITE_VALUES, 0);
  sprites[LOW_SPRITE] = Filled(16, 24, masked, 14);
  spriteNumbers[LOW_SPRITE] = 48;
  yOffsets[LOW_SPRITE] = 8;
  sprites[WIDE_SPRITE] = Filled(24, 32, masked, 12);
  sprites[WIDE_SPRITE]->fPixels[0] = 16;  // a transparent corner
  spriteNumbers[WIDE_SPRITE] = 1078;
  xOffsets[WIDE_SPRITE] = -4;
}

TTiledLevelSources TTiledGame::Sources(const MapPtr& map, const std::string& name) const {
  TTiledLevelSources level;
  level.Map = map;
  level.MapName = name;
  level.TilesetName = "CK1-tiles";
  level.TileBitmap = tiles;
  level.TileSize = TILE;
  level.TileAttributes = attributes;
  level.DigitGlyphs = glyphs;
  level.SpriteSetName = "SPRITES.CK1";
  level.SpritePicturePrefix = "CK1-sprite";
  level.SpriteBitmaps = sprites;
  level.SpriteNumbers = spriteNumbers;
  level.SpriteXOffs = xOffsets;
  level.SpriteYOffs = yOffsets;
  return level;
}

// The level is copied into a shared map of its own, so the caller's object is left alone.
// AddTiledLevel gathers the output in files, and WriteTiledFiles then puts it into dir.
std::string ExportTiled(const TTiledGame& game, const TVorticonMap& level, const std::string& dir,
                        const std::string& name, TLayerEncoding encoding) {
  TTiledFiles files;
  AddTiledLevel(files, game.Sources(std::make_shared<TVorticonMap>(level), name), encoding);
  WriteTiledFiles(files, dir);
  return dir + "/" + name + ".tmx";
}

}  // namespace zentrova::testing
