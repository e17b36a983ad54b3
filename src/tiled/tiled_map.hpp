// Tiled's maps and tilesets as far as this program writes and reads them: orthogonal maps of tile and
// object layers, tilesets in their own files or inside the map, and custom properties. The TMX and JSON
// readers fill the same structures; TMX is written from them.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zentrova {

// A file that is not a Tiled map or tileset this program reads; the text says where and what.
class TiledFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A map larger than the reader was told to read, refused before its layers are decoded.
class TiledMapTooLarge : public TiledFormatError {
 public:
  TiledMapTooLarge(int64_t width, int64_t height)
      : TiledFormatError("the map is " + std::to_string(width) + " x " + std::to_string(height) + " tiles") {}
};

// The top bits of a global tile id flip or rotate the tile; the rest is the id.
inline constexpr uint32_t GID_TRANSFORM_BITS = 0xF0000000u;

struct TTiledProperty {
  std::string name;
  std::string type;   // "string", "int", "bool", "float", "color", "file" or "object"
  std::string value;  // as the file writes it: "12", "true", "#ff00ff00", text
};
using TTiledProperties = std::vector<TTiledProperty>;

// Null when there is none of that name.
const TTiledProperty* FindProperty(const TTiledProperties& properties, std::string_view name);

struct TTiledImage {
  std::string source;  // relative to the file that names it
  int32_t width = 0;
  int32_t height = 0;
};

struct TTiledFrame {
  uint32_t tileId = 0;
  uint32_t durationMs = 0;
};

// A tile of a tileset that has something of its own.
struct TTiledTile {
  uint32_t id = 0;
  TTiledProperties properties;
  std::vector<TTiledFrame> animation;
  TTiledImage image;  // only in a collection of images
};

struct TTiledTileset {
  uint32_t firstGid = 0;  // the map's number for its tile 0
  std::string source;     // its own file, as the map names it; empty for a tileset inside the map
  std::string name;
  int32_t tileWidth = 0;
  int32_t tileHeight = 0;
  uint32_t tileCount = 0;
  int32_t columns = 0;
  std::string objectAlignment;  // how tile objects stand on their position; empty: Tiled's default
  TTiledImage image;            // no source for a collection of images
  TTiledProperties properties;
  std::vector<TTiledTile> tiles;  // ascending ids

  // Null when the tile has nothing of its own.
  const TTiledTile* FindTile(uint32_t id) const;
};

struct TTiledObject {
  uint32_t id = 0;
  uint32_t gid = 0;  // 0: not a tile
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  double rotation = 0;
  bool fromTemplate = false;
  TTiledProperties properties;
};

enum class TTiledLayerKind : uint8_t { Tiles, Objects, Group, Other };

struct TTiledLayer {
  TTiledLayerKind kind = TTiledLayerKind::Other;
  uint32_t id = 0;
  std::string name;
  // Where Tiled draws the layer: moved by the offset in pixels, and by the parallax factor times the view's
  // scroll less that scroll. A group's apply to every layer in it as well.
  double offsetX = 0;
  double offsetY = 0;
  double parallaxX = 1;
  double parallaxY = 1;
  std::vector<uint32_t> gids;  // tiles: one per cell, row by row
  std::vector<TTiledObject> objects;
  bool drawInIndexOrder = false;    // objects: in their order, not sorted by their y position
  std::vector<TTiledLayer> layers;  // a group: the layers in it, in drawing order
};

struct TTiledMap {
  std::string orientation = "orthogonal";
  int32_t width = 0;
  int32_t height = 0;
  int32_t tileWidth = 0;
  int32_t tileHeight = 0;
  bool infinite = false;
  TTiledProperties properties;
  std::vector<TTiledTileset> tilesets;  // ascending first ids
  std::vector<TTiledLayer> layers;      // the top level, in drawing order
};

// What a reader takes on at most.
struct TTiledReadLimits {
  int64_t maxCells = int64_t{1} << 24;
};

// Groups in groups: a map made by a person nests far less deep than this; deeper is refused rather than
// followed (each level of nesting is a call).
inline constexpr int MAX_GROUP_DEPTH = 32;

}  // namespace zentrova
