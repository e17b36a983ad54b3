#include "tiled/level_tiled_import.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <span>

#include "base/file_system.hpp"
#include "level/vorticon_map_writer.hpp"
#include "streams/memory_stream.hpp"
#include "streams/safe_file.hpp"
#include "tiled/level_map_properties.hpp"
#include "tiled/level_tilesets.hpp"
#include "tiled/tiled_json_file.hpp"
#include "tiled/tmx_file.hpp"

namespace zentrova {

namespace {

// The tiles of the games: 16 pixels square, 32 in the Rover game.
constexpr int32_t TILE_SIZE = 16;
constexpr int32_t LARGE_TILE_SIZE = 32;
// A plane's size is a 16-bit byte count.
constexpr int64_t MAX_LEVEL_CELLS = std::numeric_limits<uint16_t>::max() / 2;
constexpr int64_t SMALLEST_SIDE = 3;

[[noreturn]] void Fail(const std::string& what) {
  throw TiledFormatError(what);
}

std::string Cell(int64_t x, int64_t y) {
  return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

[[noreturn]] void FailTooLarge(int64_t size, int64_t limit) {
  Fail("is " + std::to_string(size) + " bytes, more than the " + std::to_string(limit) + " read");
}

// The whole file, when it is a regular file of at most limit bytes. Opened first and asked why only
// when it does not open: every question to the file system costs as much as reading a tileset.
std::string ReadBoundedFile(const std::string& path, int64_t limit) {
  StreamPtr stream = OpenStream(path);
  if (!stream) {
    if (GetFileKind(path) != FileKind::File) Fail("cannot be read (no such file)");
    if (const int64_t size = GetFileSize(path); size > limit) FailTooLarge(size, limit);
    Fail("cannot be opened");
  }
  const int64_t size = stream->Size();
  if (size > limit) FailTooLarge(size, limit);
  std::string text(static_cast<size_t>(size), '\0');
  const int64_t got = stream->Read(text.data(), size);
  stream->Close();
  if (got != size) Fail("could not be read whole");
  return text;
}

// XML or JSON, by the first character that is not blank (after a byte order mark).
bool LooksLikeJson(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  const size_t first = text.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && text[first] == '{';
}

// place() names where the property is, told only for a value refused.
template <typename TPlace>
int64_t IntegerProperty(const TTiledProperties& properties, const char* name, int64_t fallback, int64_t low,
                        int64_t high, const TPlace& place) {
  const TTiledProperty* property = FindProperty(properties, name);
  if (!property) return fallback;
  int64_t value = 0;
  const std::string& text = property->value;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
    Fail(place() + " has " + name + " = " + Quoted(text) + ", not a whole number from " +
         std::to_string(low) + " to " + std::to_string(high));
  }
  return value;
}

// The tilesets of the map with the part each plays, their files read when first needed.
class TTilesets {
 public:
  TTilesets(std::vector<TTiledTileset> tilesets, std::string folder)
      : fTilesets(std::move(tilesets)), fFolder(std::move(folder)), fRead(fTilesets.size(), false) {
    for (size_t i = 0; i < fTilesets.size(); ++i) {
      fRoles.push_back(
          LevelTilesetRole(fTilesets[i].source.empty() ? fTilesets[i].name : fTilesets[i].source));
      fFirstGids.push_back(fTilesets[i].firstGid);
      if (fTilesets[i].firstGid < 1 || (i > 0 && fTilesets[i].firstGid <= fTilesets[i - 1].firstGid)) {
        Fail("tileset " + Name(i) + " has first tile " + std::to_string(fTilesets[i].firstGid) +
             "; the map's tilesets must start at 1 and go up");
      }
      fRead[i] = fTilesets[i].source.empty();
    }
  }

  struct TTile {
    size_t tileset;
    uint32_t id;  // within its tileset
  };

  // The tileset holding the tile; fails for a tile of no tileset or one flipped or turned, naming the
  // place, which is told only then (every cell of a level comes here).
  template <typename TPlace>
  TTile Resolve(uint32_t gid, const TPlace& place) const {
    if (gid & GID_TRANSFORM_BITS) Fail(place() + " is flipped or turned, which a level cannot show");
    for (size_t i = fFirstGids.size(); i-- > 0;) {
      if (fFirstGids[i] <= gid) return {i, gid - fFirstGids[i]};
    }
    Fail(place() + " is tile " + std::to_string(gid) + ", of no tileset of the map");
  }

  TLevelTilesetRole Role(size_t i) const { return fRoles[i]; }

  uint32_t FirstGid(size_t i) const { return fFirstGids[i]; }
  // The map's tile numbers that Resolve gives to the tileset, without reading it: up to the next one.
  uint32_t Span(size_t i) const {
    return (i + 1 < fFirstGids.size() ? fFirstGids[i + 1] : GID_TRANSFORM_BITS) - fFirstGids[i];
  }

  // As the map names it: its file, or the name of one inside the map.
  std::string Name(size_t i) const {
    return Quoted(fTilesets[i].source.empty() ? fTilesets[i].name : fTilesets[i].source);
  }

  // The tiles the tileset has room for among the map's tile numbers: up to the next tileset, which
  // Tiled numbers right after it; the last one's own count, from its file.
  uint32_t Room(size_t i) {
    if (i + 1 < fTilesets.size()) return fTilesets[i + 1].firstGid - fTilesets[i].firstGid;
    return Read(i).tileCount;
  }

  const TTiledTileset& Read(size_t i) {
    if (!fRead[i]) {
      const std::string& source = fTilesets[i].source;
      const std::string path = source.starts_with("/") ? source : JoinPath(fFolder, source);
      try {
        const std::string text = ReadBoundedFile(path, MAX_TILESET_FILE_BYTES);
        TTiledTileset read = LooksLikeJson(text) ? ReadTiledJsonTileset(text) : ReadTsxTileset(text);
        read.firstGid = fTilesets[i].firstGid;
        read.source = source;
        fTilesets[i] = std::move(read);
      } catch (const TiledFormatError& e) {
        Fail("the tileset " + Quoted(source) + " " + e.what());
      }
      fRead[i] = true;
    }
    return fTilesets[i];
  }

 private:
  std::vector<TTiledTileset> fTilesets;
  std::string fFolder;
  std::vector<bool> fRead;
  std::vector<TLevelTilesetRole> fRoles;
  std::vector<uint32_t> fFirstGids;  // apart from the tilesets, so that finding a cell's stays in the cache
};

// A layer where Tiled draws it: its offset and those of the groups around it added up, their parallax
// factors multiplied.
struct TPlacedLayer {
  const TTiledLayer* layer = nullptr;
  double offsetX = 0;
  double offsetY = 0;
  double parallaxX = 1;
  double parallaxY = 1;
};

// Every layer of the name among layers and in their groups, placed as the groups around them say.
void FindLayers(const std::vector<TTiledLayer>& layers, const char* name, const TPlacedLayer& around,
                std::vector<TPlacedLayer>& found) {
  for (const TTiledLayer& layer : layers) {
    const TPlacedLayer placed{&layer, around.offsetX + layer.offsetX, around.offsetY + layer.offsetY,
                              around.parallaxX * layer.parallaxX, around.parallaxY * layer.parallaxY};
    if (layer.name == name) found.push_back(placed);
    FindLayers(layer.layers, name, placed, found);
  }
}

std::string Number(double value) {
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof(text), value).ptr);
}

// The one layer of the name, in a group or not. A parallax factor other than 1 moves a layer against the
// others as the view scrolls, which a level cannot show; so does an offset for a tile layer, whose
// cells it would move off the level's (an object layer's objects stand for the cells they are drawn on).
TPlacedLayer OnlyLayer(const TTiledMap& map, TTiledLayerKind kind, const char* name) {
  const char* kindName = kind == TTiledLayerKind::Tiles ? "tile" : "object";
  std::vector<TPlacedLayer> found;
  FindLayers(map.layers, name, TPlacedLayer{}, found);
  if (found.empty()) Fail(std::string("the map has no ") + kindName + " layer " + Quoted(name));
  const TPlacedLayer& placed = found.front();
  if (found.size() > 1 || placed.layer->kind != kind) {
    Fail("the map has more than one layer named " + Quoted(name) + ", or it is not a " + kindName + " layer");
  }
  const std::string layer = "layer " + Quoted(name);
  if (placed.parallaxX != 1 || placed.parallaxY != 1) {
    Fail(layer + " has a parallax factor of " + Number(placed.parallaxX) + " x " + Number(placed.parallaxY) +
         " (its own or its groups'), which moves it against the level as the view scrolls");
  }
  if (kind == TTiledLayerKind::Tiles && (placed.offsetX != 0 || placed.offsetY != 0)) {
    Fail(layer + " is drawn " + Number(placed.offsetX) + " x " + Number(placed.offsetY) +
         " pixels off its cells (by its offset or its groups'), which a level cannot show");
  }
  return placed;
}

void CheckShape(const TTiledMap& map) {
  const bool gameTiles =
      map.tileWidth == map.tileHeight && (map.tileWidth == TILE_SIZE || map.tileWidth == LARGE_TILE_SIZE);
  if (map.orientation != "orthogonal" || !gameTiles) {
    Fail("the map is " + Quoted(map.orientation) + " with tiles of " + std::to_string(map.tileWidth) + " x " +
         std::to_string(map.tileHeight) +
         " pixels; a level's map is orthogonal with tiles of 16 x 16 (32 x 32 for the Rover game)");
  }
  if (map.width < SMALLEST_SIDE || map.height < SMALLEST_SIDE) {
    Fail("the map is " + std::to_string(map.width) + " x " + std::to_string(map.height) +
         " tiles; a level has at least 3 x 3 cells");
  }
}

std::string LayerCell(const char* layer, int32_t x, int32_t y) {
  return "cell " + Cell(x, y) + " of layer " + Quoted(layer);
}

// What a cell of a tile layer puts in its plane, and the tileset its tile is of.
struct TCellValue {
  uint16_t value;
  size_t tileset;
};

TCellValue GameTileOfCell(TTilesets& tilesets, uint32_t gid, int32_t x, int32_t y) {
  const auto place = [&] { return LayerCell(TILES_LAYER, x, y); };
  const TTilesets::TTile tile = tilesets.Resolve(gid, place);
  if (tilesets.Role(tile.tileset) != TLevelTilesetRole::Tiles) {
    Fail(place() + " holds a tile of " + tilesets.Name(tile.tileset) + ", not of the game's tiles");
  }
  if (tile.id >= tilesets.Room(tile.tileset) || tile.id > std::numeric_limits<uint16_t>::max()) {
    Fail(place() + " holds tile " + std::to_string(tile.id) + ", beyond the " +
         std::to_string(tilesets.Room(tile.tileset)) + " tiles of " + tilesets.Name(tile.tileset));
  }
  return {static_cast<uint16_t>(tile.id), tile.tileset};
}

std::string TileOfTileset(const TTilesets& tilesets, const TTilesets::TTile& tile) {
  return "tile " + std::to_string(tile.id) + " of " + tilesets.Name(tile.tileset);
}

template <typename TPlace>
uint16_t ValueOfValueTile(TTilesets& tilesets, const TTilesets::TTile& tile, const TPlace& place) {
  if (tile.id < PLAIN_VALUE_TILES) return static_cast<uint16_t>(tile.id);
  const TTiledTileset& tileset = tilesets.Read(tile.tileset);
  const auto where = [&] { return TileOfTileset(tilesets, tile); };
  const TTiledTile* found = tileset.FindTile(tile.id);
  if (!found || !FindProperty(found->properties, VALUE_PROPERTY) || tile.id >= tileset.tileCount) {
    Fail(place() + " holds " + where() + ", which has no " + VALUE_PROPERTY + " property");
  }
  return static_cast<uint16_t>(
      IntegerProperty(found->properties, VALUE_PROPERTY, 0, 0, std::numeric_limits<uint16_t>::max(), where));
}

TCellValue InfoValueOfCell(TTilesets& tilesets, uint32_t gid, int32_t x, int32_t y) {
  const auto place = [&] { return LayerCell(INFO_LAYER, x, y); };
  const TTilesets::TTile tile = tilesets.Resolve(gid, place);
  if (tilesets.Role(tile.tileset) != TLevelTilesetRole::Values) {
    Fail(place() + " holds a tile of " + tilesets.Name(tile.tileset) + ", not of a values tileset");
  }
  return {ValueOfValueTile(tilesets, tile, place), tile.tileset};
}

// Cells whose tiles are the first `plain` of the tileset from firstGid on, each its tile number, or 0
// (no tile, which leaves the plane's 0): the most of every layer. In blocks of a fixed size, which the
// compiler vectorises. False when some cell is another, which the careful reading then tells apart.
bool ReadPlainCells(std::span<const uint32_t> gids, uint32_t firstGid, uint32_t plain, uint16_t* plane) {
  constexpr size_t BLOCK = 16;
  uint32_t other = 0;
  const auto read = [&](size_t i) {
    const uint32_t id = gids[i] - firstGid;
    other |= static_cast<uint32_t>(gids[i] != 0) & static_cast<uint32_t>(id >= plain);
    plane[i] = gids[i] == 0 ? 0 : static_cast<uint16_t>(id);
  };
  size_t i = 0;
  for (; i + BLOCK <= gids.size(); i += BLOCK) {
    for (size_t k = 0; k < BLOCK; ++k) read(i + k);
  }
  for (; i < gids.size(); ++i) read(i);
  return other == 0;
}

// A tile layer into its plane (still 0 in every cell). cellValue tells each cell carefully, failing with
// its place; plainTiles(tileset) says how many first tiles of a tileset stand for their own number. The
// first cell with a tile is told carefully, as then every cell after it that has the same tileset's
// plain tiles, and only when another cell comes is every cell told carefully.
template <typename TCellOf, typename TPlainTiles>
void ReadTileLayer(const TTiledMap& map, const char* name, const TTilesets& tilesets,
                   std::vector<uint16_t>& plane, TCellOf cellValue, TPlainTiles plainTiles) {
  const std::vector<uint32_t>& gids = OnlyLayer(map, TTiledLayerKind::Tiles, name).layer->gids;
  const auto cell = [&](size_t i) {
    return cellValue(gids[i], static_cast<int32_t>(i % map.width), static_cast<int32_t>(i / map.width));
  };
  const size_t first = static_cast<size_t>(
      std::find_if(gids.begin(), gids.end(), [](uint32_t gid) { return gid != 0; }) - gids.begin());
  if (first == gids.size()) return;
  const TCellValue firstValue = cell(first);
  plane[first] = firstValue.value;
  if (ReadPlainCells(std::span(gids).subspan(first + 1), tilesets.FirstGid(firstValue.tileset),
                     plainTiles(firstValue.tileset), plane.data() + first + 1)) {
    return;
  }
  for (size_t i = first + 1; i < gids.size(); ++i) {
    if (gids[i] != 0) plane[i] = cell(i).value;  // a removed tile leaves tile 0
  }
}

void ReadTiles(const TTiledMap& map, TTilesets& tilesets, TVorticonMap& level) {
  ReadTileLayer(
      map, TILES_LAYER, tilesets, level.Planes[0],
      [&](uint32_t gid, int32_t x, int32_t y) { return GameTileOfCell(tilesets, gid, x, y); },
      [&](size_t tileset) {
        return std::min({tilesets.Span(tileset), tilesets.Room(tileset), uint32_t{UINT16_MAX} + 1});
      });
}

void ReadInfo(const TTiledMap& map, TTilesets& tilesets, TVorticonMap& level) {
  ReadTileLayer(
      map, INFO_LAYER, tilesets, level.Planes[1],
      [&](uint32_t gid, int32_t x, int32_t y) { return InfoValueOfCell(tilesets, gid, x, y); },
      [&](size_t tileset) { return std::min(tilesets.Span(tileset), PLAIN_VALUE_TILES); });
}

// How far right and down of an object's position its picture's top left corner is, in parts of the
// picture, for the alignment of its tileset (Tiled's default stands tile objects on their position).
std::pair<double, double> Anchor(const std::string& alignment) {
  if (alignment == "topleft") return {0, 0};
  if (alignment == "top") return {0.5, 0};
  if (alignment == "topright") return {1, 0};
  if (alignment == "left") return {0, 0.5};
  if (alignment == "center") return {0.5, 0.5};
  if (alignment == "right") return {1, 0.5};
  if (alignment == "bottom") return {0.5, 1};
  if (alignment == "bottomright") return {1, 1};
  return {0, 1};
}

// Where an object of the Sprites layer puts its value.
struct TSpriteCell {
  uint16_t value;
  int64_t x;
  int64_t y;
};

std::string ObjectPlace(const TTiledObject& object) {
  return "object " + std::to_string(object.id) + " of layer " + Quoted(SPRITES_LAYER);
}

TSpriteCell SpriteCellOf(const TTiledMap& map, const TPlacedLayer& layer, TTilesets& tilesets,
                         const TTiledObject& object) {
  const auto place = [&] { return ObjectPlace(object); };
  if (object.gid == 0 || object.fromTemplate) Fail(place() + " is not a tile of a sprites tileset");
  if (object.rotation != 0) Fail(place() + " is turned, which a level cannot show");
  const TTilesets::TTile tile = tilesets.Resolve(object.gid, place);
  if (tilesets.Role(tile.tileset) != TLevelTilesetRole::Sprites) {
    Fail(place() + " is a tile of " + tilesets.Name(tile.tileset) + ", not of a sprites tileset");
  }
  const TTiledTileset& tileset = tilesets.Read(tile.tileset);
  const TTiledTile* sprite = tileset.FindTile(tile.id);
  const auto where = [&] { return TileOfTileset(tilesets, tile); };
  if (!sprite || !FindProperty(sprite->properties, VALUE_PROPERTY)) {
    Fail(place() + " is " + where() + ", which has no " + VALUE_PROPERTY + " property");
  }
  // A value given to the object itself in Tiled stands in for its tile's.
  constexpr int64_t LARGEST = std::numeric_limits<uint16_t>::max();
  const auto value = static_cast<uint16_t>(IntegerProperty(
      object.properties, VALUE_PROPERTY,
      IntegerProperty(sprite->properties, VALUE_PROPERTY, 0, 1, LARGEST, where), 1, LARGEST, place));
  const int64_t xOffset =
      IntegerProperty(sprite->properties, X_OFFSET_PROPERTY, 0, INT32_MIN, INT32_MAX, where);
  const int64_t yOffset =
      IntegerProperty(sprite->properties, Y_OFFSET_PROPERTY, 0, INT32_MIN, INT32_MAX, where);
  // The cell the view would draw the sprite from to put it where it stands, the nearest one.
  const auto [right, down] = Anchor(tileset.objectAlignment);
  const double left = object.x + layer.offsetX - right * object.width;
  const double top = object.y + layer.offsetY - down * object.height;
  const double cellX = std::floor((left - static_cast<double>(xOffset)) / map.tileWidth + 0.5);
  const double cellY = std::floor((top - static_cast<double>(yOffset)) / map.tileHeight + 0.5);
  if (!(cellX >= 0 && cellY >= 0 && cellX < map.width && cellY < map.height)) {
    Fail(place() + " (value " + std::to_string(value) + ") stands for cell " +
         Cell(static_cast<int64_t>(cellX), static_cast<int64_t>(cellY)) + ", outside the map");
  }
  return {value, static_cast<int64_t>(cellX), static_cast<int64_t>(cellY)};
}

void ReadSprites(const TTiledMap& map, TTilesets& tilesets, TVorticonMap& level) {
  const TPlacedLayer layer = OnlyLayer(map, TTiledLayerKind::Objects, SPRITES_LAYER);
  std::vector<uint16_t>& plane = level.Planes[1];
  const std::vector<TTiledObject>& objects = layer.layer->objects;
  for (size_t i = 0; i < objects.size(); ++i) {
    const TSpriteCell cell = SpriteCellOf(map, layer, tilesets, objects[i]);
    const size_t index = static_cast<size_t>(cell.y) * level.Width + static_cast<size_t>(cell.x);
    if (plane[index] != 0) {
      // The object before it on the cell, if one is: found again only now.
      const auto earlier = std::find_if(
          objects.begin(), objects.begin() + static_cast<ptrdiff_t>(i), [&](const TTiledObject& object) {
            const TSpriteCell other = SpriteCellOf(map, layer, tilesets, object);
            return other.x == cell.x && other.y == cell.y;
          });
      Fail(ObjectPlace(objects[i]) + " (value " + std::to_string(cell.value) + ") stands for cell " +
           Cell(cell.x, cell.y) + ", which already holds value " + std::to_string(plane[index]) +
           (earlier != objects.begin() + static_cast<ptrdiff_t>(i)
                ? " of object " + std::to_string(earlier->id)
                : " in layer \"Info\""));
    }
    plane[index] = cell.value;
  }
}

// An XML map is parsed where its text is, which leaves the text changed.
TTiledMap ReadMap(std::string& text) {
  const TTiledReadLimits limits{.maxCells = MAX_LEVEL_CELLS};
  try {
    return LooksLikeJson(text) ? ReadTiledJsonMap(text, limits) : ReadTmxMapInPlace(text, limits);
  } catch (const TiledMapTooLarge& e) {
    Fail(std::string(e.what()) + "; a level holds at most " + std::to_string(MAX_LEVEL_CELLS) +
         " cells (its planes are at most 65535 bytes)");
  }
}

TVorticonMap LevelOfMap(const TTiledMap& map, TTilesets& tilesets) {
  CheckShape(map);
  TVorticonMap level = LevelFromMapProperties(map.properties, static_cast<uint16_t>(map.width),
                                              static_cast<uint16_t>(map.height));
  // A level of one plane has no info values; the layers are read into a plane of their own all the same
  // so that any value in them is found.
  if (level.PlaneCount < 2) level.Planes.resize(2, std::vector<uint16_t>(level.PlaneSize / 2, 0));
  ReadTiles(map, tilesets, level);
  ReadInfo(map, tilesets, level);
  ReadSprites(map, tilesets, level);
  if (level.PlaneCount < 2) {
    const std::vector<uint16_t>& values = level.Planes[1];
    for (size_t i = 0; i < values.size(); ++i) {
      if (values[i] != 0) {
        Fail("plane_count is 1, so the level has no info values, but cell " +
             Cell(i % level.Width, i / level.Width) + " holds value " + std::to_string(values[i]));
      }
    }
    level.Planes.resize(1);
  }
  if (!level.IsValid()) {
    Fail("the header that the map properties give (" + std::to_string(level.Width) + " x " +
         std::to_string(level.Height) + " cells, plane size " + std::to_string(level.PlaneSize) +
         ") is not one a level file can have");
  }
  return level;
}

TVorticonMap ImportMapText(std::string& text, const std::string& mapPath) {
  try {
    TTiledMap map = ReadMap(text);
    TTilesets tilesets(std::move(map.tilesets), DirectoryPart(mapPath));
    return LevelOfMap(map, tilesets);
  } catch (const TiledFormatError& e) {
    throw TiledImportError(mapPath + ": " + e.what());
  } catch (const LevelWriteError& e) {
    throw TiledImportError(mapPath + ": " + e.what());
  }
}

}  // namespace

TVorticonMap ImportTiledLevel(const std::string& mapPath) {
  std::string text;
  try {
    text = ReadBoundedFile(mapPath, MAX_MAP_FILE_BYTES);
  } catch (const TiledFormatError& e) {
    throw TiledImportError(mapPath + ": " + e.what());
  }
  return ImportMapText(text, mapPath);
}

TVorticonMap ImportTiledLevelText(std::string_view text, const std::string& mapPath) {
  std::string copy(text);
  return ImportMapText(copy, mapPath);
}

void WriteImportedLevel(const TVorticonMap& level, const std::string& mapPath, const std::string& levelPath,
                        std::optional<LevelFileForm> form) {
  try {
    // Made in memory and written in one piece: the writer's items one by one through the file cost
    // more than the rest of the import.
    TDynamicMemoryStream bytes;
    WriteVorticonMap(bytes, level, form);
    WriteFileSafely(
        levelPath,
        [&](TStream& out) {
          bytes.Seek(0);
          std::vector<uint8_t> block(static_cast<size_t>(bytes.Size()));
          bytes.ReadBytes(block.data(), bytes.Size());
          out.WriteBytes(block.data(), static_cast<int64_t>(block.size()));
        },
        TBackup::KeepOldest);
  } catch (const LevelWriteError& e) {
    throw TiledImportError(mapPath + ": " + e.what());
  }
}

}  // namespace zentrova
