/*
 * Builds the files of a Tiled export in memory and writes them out afterwards as one group.
 * AddTiledLevel works through one level: it makes the tile, info value and sprite tilesets,
 * numbers them one after another in the map's global tile numbers, and fills three layers with
 * those numbers. The file list is shared by successive calls, and a tileset whose name is already
 * in it is not made again. HasSprite decides for both the Info and the Sprites layer which of them
 * holds a plane 1 value, so the two cannot disagree. A level that fails leaves the list as it was,
 * and WriteTiledFiles is the only step that touches the disk.
 */
#include "tiled/level_tiled_export.hpp"

#include <algorithm>
#include <map>
#include <set>

#include "base/file_system.hpp"
#include "image/png.hpp"
#include "level/level_export.hpp"
#include "streams/memory_stream.hpp"
#include "streams/safe_file.hpp"
#include "tiled/level_map_properties.hpp"
#include "tiled/level_tilesets.hpp"
#include "tiled/tmx_file.hpp"
#include "tiles/tile_bitmap.hpp"

namespace zentrova {

namespace {

constexpr const char* MAP_EXTENSION = ".tmx";
constexpr const char* TILESET_EXTENSION = ".tsx";
constexpr const char* PICTURE_EXTENSION = ".png";
// The picture of info values is this many tiles wide, so tile i stands in column i % 16 and row i
// / 16.
constexpr int32_t VALUE_COLUMNS = 16;
// The view advances the animation counter every fourth frame it draws at 60 frames a second, and eight
// counter steps make one round of the frames.
constexpr uint32_t ANIMATION_ROUND_MS = 8 * 4 * 1000 / 60;
// Paired by position with the values array in TileAttributeProperties: a name added or moved here
// needs the same change there.
constexpr const char* TILE_ATTRIBUTE_PROPERTIES[] = {"behaviour", "block_down", "block_left", "block_up",
                                                     "block_right"};

// Names identify the files of an export, so a tileset or picture found here is taken as made,
// whatever level it came from.
bool Has(const TTiledFiles& files, const std::string& name) {
  return std::any_of(files.begin(), files.end(), [&](const TTiledFile& file) { return file.name == name; });
}

std::vector<uint8_t> Bytes(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

// A bare file name made of the export's names; the names come from the level file and the
// configuration, which must not choose a folder.
std::string FileName(const std::string& stem, const char* extension) {
  const std::string name = stem + extension;
  // The empty stem is tested by itself because the name would then be the bare extension, which is
  // not empty.
  if (stem.empty() || !IsPlainFileName(name))
    throw TiledExportError("\"" + name + "\" cannot be the name of an exported file");
  return name;
}

std::vector<uint8_t> PngBytes(const BitmapPtr& picture, bool transparency) {
  auto stream = std::make_shared<TDynamicMemoryStream>();
  if (!SavePNG(picture, stream, transparency)) throw TiledExportError("a picture could not be made");
  std::vector<uint8_t> bytes(static_cast<size_t>(stream->Size()));
  // Writing leaves the stream at its end, so it must go back to the start before the bytes are
  // read out.
  stream->Seek(0);
  stream->ReadBytes(bytes.data(), stream->Size());
  return bytes;
}

void AddFile(TTiledFiles& files, std::string name, std::vector<uint8_t> bytes) {
  files.push_back({std::move(name), std::move(bytes)});
}

// A tileset cut from one picture of square tiles.
TTiledTileset GridTileset(const std::string& name, int32_t tileSize, const TBitmap& picture,
                          const std::string& file) {
  TTiledTileset tileset;
  tileset.name = name;
  tileset.tileWidth = tileSize;
  tileset.tileHeight = tileSize;
  // The number of tiles is left to the caller, since the last row of a picture may be partly
  // empty: 257 info values take 17 rows of 16, which have room for 272.
  tileset.columns = picture.fWidth / tileSize;
  tileset.image = {file, picture.fWidth, picture.fHeight};
  return tileset;
}

// How the map names a tileset of its own file.
TTiledTileset Reference(uint32_t firstGid, const std::string& file) {
  // Just the first number and the file name are set; the tiles themselves are described in the
  // tileset's own file.
  TTiledTileset reference;
  reference.firstGid = firstGid;
  reference.source = file;
  return reference;
}

TTiledLayer Layer(TTiledLayerKind kind, uint32_t id, const char* name) {
  TTiledLayer layer;
  layer.kind = kind;
  layer.id = id;
  layer.name = name;
  return layer;
}

// Sprite 48's picture is CK1-sprite048.png.
std::string SpriteNumberText(int32_t number) {
  std::string text = std::to_string(number);
  // Pads to three digits: 7 gives 007, 48 gives 048 and 1234 stays as it is. The test comes first
  // because 3 - text.size() is unsigned and would wrap for longer numbers.
  return std::string(text.size() < 3 ? 3 - text.size() : 0, '0') + text;
}

// The bitmap is one column of tiles, so its height tells the count. A missing bitmap or a size
// below 1 gives 0, which AddLevelFiles refuses before anything is made.
int32_t TileCount(const TTiledLevelSources& level) {
  return level.TileBitmap && level.TileSize > 0 ? level.TileBitmap->fHeight / level.TileSize : 0;
}

bool HasSprite(const TTiledLevelSources& level, uint16_t value) {
  // The shortest of the four spans is the limit, so a value that passes can index all of them.
  // Value 0 means an empty cell and never has a sprite.
  const size_t slots = std::min({level.SpriteBitmaps.size(), level.SpriteNumbers.size(),
                                 level.SpriteXOffs.size(), level.SpriteYOffs.size()});
  return value != 0 && value < slots && level.SpriteBitmaps[value];
}

// ---- the tiles

TTiledProperties TileAttributeProperties(const TVorticonTileAttributes& attributes, int32_t tile) {
  const int64_t values[] = {attributes.GetBehavior(tile), attributes.BlocksDown(tile),
                            attributes.BlocksLeft(tile), attributes.BlocksUp(tile),
                            attributes.BlocksRight(tile)};
  TTiledProperties properties;
  for (size_t i = 0; i < std::size(values); ++i) {
    properties.push_back({TILE_ATTRIBUTE_PROPERTIES[i], "int", std::to_string(values[i])});
  }
  return properties;
}

// The frames the view shows for the tile in the game's order; none for a tile that stays as it is or
// whose frames lie outside the tileset.
std::vector<TTiledFrame> TileAnimation(const TVorticonTileAttributes& attributes, int32_t tile,
                                       int32_t tileCount) {
  std::vector<TTiledFrame> frames;
  if (attributes.anims.empty()) return frames;
  // The whole round takes 533 ms however many frames there are, so 4 frames last 133 ms each. The
  // return above for no frames also keeps this from dividing by zero.
  const uint32_t duration = ANIMATION_ROUND_MS / static_cast<uint32_t>(attributes.anims.size());
  bool moves = false;
  for (const TVorticonTileAttributes::Table& frame : attributes.anims) {
    // A tile past the end of a frame's table stands for itself in that frame.
    const int32_t shown = tile < static_cast<int32_t>(frame.size()) ? frame[static_cast<size_t>(tile)] : tile;
    // One frame outside the tileset drops the whole animation, as a tileset cannot refer to a tile
    // it does not have.
    if (shown >= tileCount) return {};
    moves = moves || shown != tile;
    frames.push_back({static_cast<uint32_t>(shown), duration});
  }
  return moves ? frames : std::vector<TTiledFrame>();
}

void AddTiles(TTiledFiles& files, const TTiledLevelSources& level) {
  const std::string tsx = FileName(level.TilesetName, TILESET_EXTENSION);
  // The tileset file is added after its picture, so finding it means that both are there.
  if (Has(files, tsx)) return;
  const std::string png = FileName(level.TilesetName, PICTURE_EXTENSION);
  BitmapPtr picture = TilesetPicture(*level.TileBitmap, level.TileSize);
  TTiledTileset tileset = GridTileset(level.TilesetName, level.TileSize, *picture, png);
  // Counted from the level's column of tiles and not from the picture's grid, so that it agrees
  // with the bound TilesLayer checks and with the first number given to the values tileset.
  tileset.tileCount = static_cast<uint32_t>(TileCount(level));
  if (const TVorticonTileAttributes* attributes = level.TileAttributes.get()) {
    for (int32_t t = 0; t < TileCount(level); ++t) {
      TTiledTile& tile = tileset.tiles.emplace_back();
      tile.id = static_cast<uint32_t>(t);
      tile.properties = TileAttributeProperties(*attributes, t);
      tile.animation = TileAnimation(*attributes, t, TileCount(level));
    }
  }
  AddFile(files, png, PngBytes(picture, false));
  AddFile(files, tsx, Bytes(WriteTsxTileset(tileset)));
}

// ---- the info values

// The values the Info layer holds: 0 to 255, then the level's larger ones.
std::vector<uint16_t> InfoValues(const TTiledLevelSources& level) {
  // The set drops repeats and sorts, so the larger values get the same tile ids on every export of
  // the same level.
  std::set<uint16_t> larger;
  const TVorticonMap& map = *level.Map;
  for (int32_t y = 0; y < map.Height; ++y) {
    for (int32_t x = 0; x < map.Width; ++x) {
      const uint16_t value = map.Cell(1, x, y);
      // Values with a sprite are left out because they become objects in the Sprites layer and
      // need no number tile.
      if (value >= PLAIN_VALUE_TILES && !HasSprite(level, value)) larger.insert(value);
    }
  }
  std::vector<uint16_t> values(PLAIN_VALUE_TILES);
  // For these tiles the id is the value itself. InfoLayer counts on that, and so does the import,
  // which reads such ids without looking for a property.
  for (uint32_t v = 0; v < PLAIN_VALUE_TILES; ++v) values[v] = static_cast<uint16_t>(v);
  values.insert(values.end(), larger.begin(), larger.end());
  return values;
}

// Made for each level without asking Has, because the larger values differ from level to level;
// the files are named after the map for the same reason. The result carries the file name and tile
// count that AddLevelFiles needs to refer to it and to number what follows.
TTiledTileset AddValues(TTiledFiles& files, const TTiledLevelSources& level,
                        const std::vector<uint16_t>& values) {
  const std::string stem = level.MapName + std::string(VALUES_TILESET_SUFFIX);
  const std::string png = FileName(stem, PICTURE_EXTENSION);
  const int32_t T = level.TileSize;
  const int32_t count = static_cast<int32_t>(values.size());
  // Rounds up, so 256 values take 16 rows and 257 take 17.
  const int32_t rows = (count + VALUE_COLUMNS - 1) / VALUE_COLUMNS;
  BitmapPtr picture =
      CreateBitmap(VALUE_COLUMNS * T, rows * T, level.DigitGlyphs->fColorTable, INFO_PICTURE_BACKGROUND);
  for (int32_t i = 0; i < count; ++i) {
    // With tiles of 16 pixels, i = 257 is drawn at x = 257 % 16 * 16 = 16 and y = 257 / 16 * 16 =
    // 256.
    DrawInfoValue(*picture, level.DigitGlyphs, values[static_cast<size_t>(i)], i % VALUE_COLUMNS * T,
                  i / VALUE_COLUMNS * T);
  }
  TTiledTileset tileset = GridTileset(stem, T, *picture, png);
  tileset.source = FileName(stem, TILESET_EXTENSION);
  tileset.tileCount = static_cast<uint32_t>(count);
  // Past the plain values the id no longer tells the value, so a property must. If 300 is the
  // level's only larger value, it is tile 256 with the property 300.
  for (int32_t i = static_cast<int32_t>(PLAIN_VALUE_TILES); i < count; ++i) {
    TTiledTile& tile = tileset.tiles.emplace_back();
    tile.id = static_cast<uint32_t>(i);
    tile.properties = {{VALUE_PROPERTY, "int", std::to_string(values[static_cast<size_t>(i)])}};
  }
  AddFile(files, png, PngBytes(picture, true));
  AddFile(files, tileset.source, Bytes(WriteTsxTileset(tileset)));
  return tileset;
}

// ---- the sprites

// The sprite tileset: a picture per sprite, a tile per info value whose id is the value.
TTiledTileset SpriteTileset(const TTiledLevelSources& level) {
  const std::string stem = level.SpriteSetName + std::string(SPRITES_TILESET_SUFFIX);
  TTiledTileset tileset;
  tileset.source = FileName(stem, TILESET_EXTENSION);
  tileset.name = stem;
  tileset.objectAlignment = "topleft";
  for (size_t v = 1; v < level.SpriteBitmaps.size(); ++v) {
    if (!HasSprite(level, static_cast<uint16_t>(v))) continue;
    const TBitmap& sprite = *level.SpriteBitmaps[v];
    TTiledTile& tile = tileset.tiles.emplace_back();
    // Ids follow the info values and so may have gaps; in return SpritesLayer and AddSprites need
    // no table to get from one to the other.
    tile.id = static_cast<uint32_t>(v);
    // The import finds an object's cell again from these: it takes the offsets off the object's
    // position and puts the value there.
    tile.properties = {{VALUE_PROPERTY, "int", std::to_string(v)},
                       {SPRITE_PROPERTY, "int", std::to_string(level.SpriteNumbers[v])},
                       {X_OFFSET_PROPERTY, "int", std::to_string(level.SpriteXOffs[v])},
                       {Y_OFFSET_PROPERTY, "int", std::to_string(level.SpriteYOffs[v])}};
    // Named by sprite number and not by value, so values that show the same sprite share one
    // picture file.
    tile.image = {
        FileName(level.SpritePicturePrefix + SpriteNumberText(level.SpriteNumbers[v]), PICTURE_EXTENSION),
        sprite.fWidth, sprite.fHeight};
    tileset.tileWidth = std::max(tileset.tileWidth, sprite.fWidth);
    tileset.tileHeight = std::max(tileset.tileHeight, sprite.fHeight);
  }
  // This is how many tiles there are, not the highest id plus one. The ids may run past it without
  // meeting other tiles, because this is the last tileset in the map.
  tileset.tileCount = static_cast<uint32_t>(tileset.tiles.size());
  return tileset;
}

void AddSprites(TTiledFiles& files, const TTiledLevelSources& level, const TTiledTileset& tileset) {
  if (Has(files, tileset.source)) return;
  for (const TTiledTile& tile : tileset.tiles) {
    // Several values can name the same picture, and a different sprite set may have added it
    // already.
    if (!Has(files, tile.image.source))
      AddFile(files, tile.image.source, PngBytes(level.SpriteBitmaps[tile.id], true));
  }
  AddFile(files, tileset.source, Bytes(WriteTsxTileset(tileset)));
}

// ---- the map

TTiledLayer TilesLayer(const TTiledLevelSources& level) {
  const TVorticonMap& map = *level.Map;
  const int32_t count = TileCount(level);
  TTiledLayer layer = Layer(TTiledLayerKind::Tiles, 1, TILES_LAYER);
  layer.gids.reserve(size_t{map.Width} * map.Height);
  for (int32_t y = 0; y < map.Height; ++y) {
    for (int32_t x = 0; x < map.Width; ++x) {
      const uint16_t tile = map.Cell(0, x, y);
      // Plane 0 comes from the level file and can hold any 16-bit number; one past the tileset
      // would otherwise come out as a tile of the values tileset, which is numbered next.
      if (tile >= count) {
        throw TiledExportError("cell (" + std::to_string(x) + ", " + std::to_string(y) + ") holds tile " +
                               std::to_string(tile) + ", but the tileset has " + std::to_string(count) +
                               " tiles: no map of it can show that cell");
      }
      // Number 0 means no tile in Tiled, so the tileset starts at 1 and tile 0 is written as 1.
      layer.gids.push_back(1 + uint32_t{tile});
    }
  }
  return layer;
}

TTiledLayer InfoLayer(const TTiledLevelSources& level, const std::vector<uint16_t>& values,
                      uint32_t firstGid) {
  const TVorticonMap& map = *level.Map;
  std::map<uint16_t, uint32_t> tileOf;
  for (size_t i = 0; i < values.size(); ++i) tileOf[values[i]] = static_cast<uint32_t>(i);
  TTiledLayer layer = Layer(TTiledLayerKind::Tiles, 2, INFO_LAYER);
  layer.gids.reserve(size_t{map.Width} * map.Height);
  for (int32_t y = 0; y < map.Height; ++y) {
    for (int32_t x = 0; x < map.Width; ++x) {
      const uint16_t value = map.Cell(1, x, y);
      const bool shown = value != 0 && !HasSprite(level, value);
      // Value 0 and values drawn as sprites leave the cell empty. With the tileset starting at
      // 1001, value 5 becomes 1006, and value 300, if it is tile 256, becomes 1257. The lookup
      // finds each larger value because InfoValues gathered them from the same cells with the same
      // sprite test.
      layer.gids.push_back(shown ? firstGid + (value < PLAIN_VALUE_TILES ? value : tileOf.at(value)) : 0);
    }
  }
  return layer;
}

// In the order the view draws them, so that they overlap as there.
TTiledLayer SpritesLayer(const TTiledLevelSources& level, uint32_t firstGid) {
  const TVorticonMap& map = *level.Map;
  const int32_t T = level.TileSize;
  TTiledLayer layer = Layer(TTiledLayerKind::Objects, 3, SPRITES_LAYER);
  layer.drawInIndexOrder = true;
  for (int32_t y = 0; y < map.Height; ++y) {
    for (int32_t x = 0; x < map.Width; ++x) {
      const uint16_t value = map.Cell(1, x, y);
      if (!HasSprite(level, value)) continue;
      const TBitmap& sprite = *level.SpriteBitmaps[value];
      TTiledObject& object = layer.objects.emplace_back();
      // Taken after the object was added, so the ids start at 1.
      object.id = static_cast<uint32_t>(layer.objects.size());
      object.gid = firstGid + value;
      // The top left corner in pixels, which fits the tileset's topleft alignment: column 5 with
      // tiles of 16 and an offset of -4 gives 76. The product is made in 64 bits so that it cannot
      // overflow.
      object.x = static_cast<double>(int64_t{x} * T + level.SpriteXOffs[value]);
      object.y = static_cast<double>(int64_t{y} * T + level.SpriteYOffs[value]);
      object.width = sprite.fWidth;
      object.height = sprite.fHeight;
    }
  }
  return layer;
}

// The map and the tilesets not made yet; on the way out with an error some may have been added.
void AddLevelFiles(TTiledFiles& files, const TTiledLevelSources& level, TLayerEncoding encoding) {
  if (!level.Map || !level.TileBitmap || TileCount(level) < 1)
    throw TiledExportError("there are no tiles to show");
  if (!level.DigitGlyphs) throw TiledExportError("there are no digits to show the info values with");
  const TVorticonMap& map = *level.Map;
  TTiledMap tiled;
  tiled.width = map.Width;
  tiled.height = map.Height;
  tiled.tileWidth = level.TileSize;
  tiled.tileHeight = level.TileSize;
  tiled.properties = LevelMapProperties(map);
  // Made before any picture, so that a level with a tile outside the tileset is refused before the
  // costly work; it joins the map further down.
  TTiledLayer tiles = TilesLayer(level);

  tiled.tilesets.push_back(Reference(1, FileName(level.TilesetName, TILESET_EXTENSION)));
  AddTiles(files, level);

  const std::vector<uint16_t> values = InfoValues(level);
  TTiledTileset valueTiles = AddValues(files, level, values);
  // Each tileset starts right after the one before it: with 1000 tiles the values start at 1001,
  // and with 257 values the sprites start at 1258. They must be listed in this rising order, which
  // the import checks.
  valueTiles.firstGid = 1 + static_cast<uint32_t>(TileCount(level));
  tiled.tilesets.push_back(Reference(valueTiles.firstGid, valueTiles.source));
  // Tiled draws layers in list order, so the numbers lie over the tiles and the sprites over both.
  tiled.layers.push_back(std::move(tiles));
  tiled.layers.push_back(InfoLayer(level, values, valueTiles.firstGid));

  TTiledTileset sprites = SpriteTileset(level);
  const uint32_t spritesFirstGid = valueTiles.firstGid + valueTiles.tileCount;
  if (!sprites.tiles.empty()) {
    AddSprites(files, level, sprites);
    tiled.tilesets.push_back(Reference(spritesFirstGid, sprites.source));
  }
  // Added even when it has no objects, because the import refuses a map without this layer. With
  // no sprite tileset there are no objects either, so the first number goes unused.
  tiled.layers.push_back(SpritesLayer(level, spritesFirstGid));
  AddFile(files, FileName(level.MapName, MAP_EXTENSION), Bytes(WriteTmxMap(tiled, encoding)));
}

}  // namespace

void AddTiledLevel(TTiledFiles& files, const TTiledLevelSources& level, TLayerEncoding encoding) {
  const size_t before = files.size();
  try {
    AddLevelFiles(files, level, encoding);
  } catch (...) {
    // Files are only ever added at the end, so cutting back to the old length removes just what
    // this call made. It is done for every kind of exception, which then goes on to the caller.
    files.resize(before);
    throw;
  }
}

TExportResult WriteTiledFiles(const TTiledFiles& files, const std::string& folder) {
  std::vector<TFileToWrite> writes;
  TExportResult result;
  for (const TTiledFile& file : files) {
    const std::string path = JoinPath(folder, file.name);
    // The writer refers to the caller's bytes without copying them, so files must stay unchanged
    // until WriteFilesSafely has returned.
    writes.push_back({path, [&file](TStream& out) {
                        out.WriteBytes(file.bytes.data(), static_cast<int64_t>(file.bytes.size()));
                      }});
    result.written.push_back(path);
  }
  // The paths in the result were gathered before anything was written; if this throws, the caller
  // gets no result and so no list of files that do not exist.
  WriteFilesSafely(writes);
  return result;
}

}  // namespace zentrova
