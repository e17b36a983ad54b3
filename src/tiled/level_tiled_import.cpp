#include "tiled/level_tiled_import.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <memory>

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

// The whole file, when it is a regular file of at most limit bytes.
std::string ReadBoundedFile(const std::string& path, int64_t limit) {
  if (GetFileKind(path) != FileKind::File) Fail("cannot be read (no such file)");
  const int64_t size = GetFileSize(path);
  if (size > limit)
    Fail("is " + std::to_string(size) + " bytes, more than the " + std::to_string(limit) + " read");
  StreamPtr stream = OpenStream(path);
  if (!stream) Fail("cannot be opened");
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

int64_t IntegerProperty(const TTiledProperties& properties, const char* name, int64_t fallback, int64_t low,
                        int64_t high, const std::string& place) {
  const TTiledProperty* property = FindProperty(properties, name);
  if (!property) return fallback;
  int64_t value = 0;
  const std::string& text = property->value;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
    Fail(place + " has " + name + " = " + Quoted(text) + ", not a whole number from " + std::to_string(low) +
         " to " + std::to_string(high));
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

const TTiledLayer& OnlyLayer(const TTiledMap& map, TTiledLayerKind kind, const char* name) {
  const TTiledLayer* found = nullptr;
  for (const TTiledLayer& layer : map.layers) {
    if (layer.name != name) continue;
    if (layer.kind != kind || found) {
      Fail("the map has more than one layer named " + Quoted(name) + ", or it is not a " +
           (kind == TTiledLayerKind::Tiles ? "tile" : "object") + " layer");
    }
    found = &layer;
  }
  if (!found) {
    Fail(std::string("the map has no ") + (kind == TTiledLayerKind::Tiles ? "tile" : "object") + " layer " +
         Quoted(name) + " (at its top level)");
  }
  return *found;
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

void ReadTiles(const TTiledMap& map, TTilesets& tilesets, TVorticonMap& level) {
  const TTiledLayer& layer = OnlyLayer(map, TTiledLayerKind::Tiles, TILES_LAYER);
  std::vector<uint16_t>& plane = level.Planes[0];
  for (int32_t y = 0; y < map.height; ++y) {
    for (int32_t x = 0; x < map.width; ++x) {
      const uint32_t gid = layer.gids[static_cast<size_t>(y) * map.width + x];
      if (gid == 0) continue;  // a removed tile leaves tile 0
      const auto place = [&] { return LayerCell(TILES_LAYER, x, y); };
      const TTilesets::TTile tile = tilesets.Resolve(gid, place);
      if (tilesets.Role(tile.tileset) != TLevelTilesetRole::Tiles) {
        Fail(place() + " holds a tile of " + tilesets.Name(tile.tileset) + ", not of the game's tiles");
      }
      if (tile.id >= tilesets.Room(tile.tileset) || tile.id > std::numeric_limits<uint16_t>::max()) {
        Fail(place() + " holds tile " + std::to_string(tile.id) + ", beyond the " +
             std::to_string(tilesets.Room(tile.tileset)) + " tiles of " + tilesets.Name(tile.tileset));
      }
      plane[static_cast<size_t>(y) * level.Width + x] = static_cast<uint16_t>(tile.id);
    }
  }
}

template <typename TPlace>
uint16_t ValueOfValueTile(TTilesets& tilesets, const TTilesets::TTile& tile, const TPlace& place) {
  if (tile.id < PLAIN_VALUE_TILES) return static_cast<uint16_t>(tile.id);
  const TTiledTileset& tileset = tilesets.Read(tile.tileset);
  const std::string where = "tile " + std::to_string(tile.id) + " of " + tilesets.Name(tile.tileset);
  const TTiledTile* found = tileset.FindTile(tile.id);
  if (!found || !FindProperty(found->properties, VALUE_PROPERTY) || tile.id >= tileset.tileCount) {
    Fail(place() + " holds " + where + ", which has no " + VALUE_PROPERTY + " property");
  }
  return static_cast<uint16_t>(
      IntegerProperty(found->properties, VALUE_PROPERTY, 0, 0, std::numeric_limits<uint16_t>::max(), where));
}

void ReadInfo(const TTiledMap& map, TTilesets& tilesets, TVorticonMap& level) {
  const TTiledLayer& layer = OnlyLayer(map, TTiledLayerKind::Tiles, INFO_LAYER);
  std::vector<uint16_t>& plane = level.Planes[1];
  for (int32_t y = 0; y < map.height; ++y) {
    for (int32_t x = 0; x < map.width; ++x) {
      const uint32_t gid = layer.gids[static_cast<size_t>(y) * map.width + x];
      if (gid == 0) continue;
      const auto place = [&] { return LayerCell(INFO_LAYER, x, y); };
      const TTilesets::TTile tile = tilesets.Resolve(gid, place);
      if (tilesets.Role(tile.tileset) != TLevelTilesetRole::Values) {
        Fail(place() + " holds a tile of " + tilesets.Name(tile.tileset) + ", not of a values tileset");
      }
      plane[static_cast<size_t>(y) * level.Width + x] = ValueOfValueTile(tilesets, tile, place);
    }
  }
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

void ReadSprites(const TTiledMap& map, TTilesets& tilesets, TVorticonMap& level) {
  const TTiledLayer& layer = OnlyLayer(map, TTiledLayerKind::Objects, SPRITES_LAYER);
  std::vector<uint16_t>& plane = level.Planes[1];
  std::vector<int64_t> placedBy(plane.size(), -1);  // the object that set each cell
  for (const TTiledObject& object : layer.objects) {
    const std::string place = "object " + std::to_string(object.id) + " of layer " + Quoted(SPRITES_LAYER);
    if (object.gid == 0 || object.fromTemplate) Fail(place + " is not a tile of a sprites tileset");
    if (object.rotation != 0) Fail(place + " is turned, which a level cannot show");
    const TTilesets::TTile tile = tilesets.Resolve(object.gid, [&] { return place; });
    if (tilesets.Role(tile.tileset) != TLevelTilesetRole::Sprites) {
      Fail(place + " is a tile of " + tilesets.Name(tile.tileset) + ", not of a sprites tileset");
    }
    const TTiledTileset& tileset = tilesets.Read(tile.tileset);
    const TTiledTile* sprite = tileset.FindTile(tile.id);
    const std::string where = "tile " + std::to_string(tile.id) + " of " + tilesets.Name(tile.tileset);
    if (!sprite || !FindProperty(sprite->properties, VALUE_PROPERTY)) {
      Fail(place + " is " + where + ", which has no " + VALUE_PROPERTY + " property");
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
      Fail(place + " (value " + std::to_string(value) + ") stands for cell " +
           Cell(static_cast<int64_t>(cellX), static_cast<int64_t>(cellY)) + ", outside the map");
    }
    const size_t index = static_cast<size_t>(cellY) * level.Width + static_cast<size_t>(cellX);
    if (plane[index] != 0) {
      Fail(place + " (value " + std::to_string(value) + ") stands for cell " +
           Cell(static_cast<int64_t>(cellX), static_cast<int64_t>(cellY)) + ", which already holds value " +
           std::to_string(plane[index]) +
           (placedBy[index] >= 0 ? " of object " + std::to_string(placedBy[index]) : " in layer \"Info\""));
    }
    plane[index] = value;
    placedBy[index] = object.id;
  }
}

TTiledMap ReadMap(std::string_view text) {
  const TTiledReadLimits limits{.maxCells = MAX_LEVEL_CELLS};
  try {
    return LooksLikeJson(text) ? ReadTiledJsonMap(text, limits) : ReadTmxMap(text, limits);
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

}  // namespace

TVorticonMap ImportTiledLevel(const std::string& mapPath) {
  std::string text;
  try {
    text = ReadBoundedFile(mapPath, MAX_MAP_FILE_BYTES);
  } catch (const TiledFormatError& e) {
    throw TiledImportError(mapPath + ": " + e.what());
  }
  return ImportTiledLevelText(text, mapPath);
}

TVorticonMap ImportTiledLevelText(std::string_view text, const std::string& mapPath) {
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
