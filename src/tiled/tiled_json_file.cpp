/*
 * Turns the JSON text of a map or a tileset into the TTiled structures. The text is parsed into a
 * tree first, and the Read functions then walk it from the top down, fetching members through
 * small typed helpers that give a default for a missing member and throw on one of the wrong type.
 * A TPlace goes down with every step, so that an error can name the member it met. The map's size
 * has to be read before its layers, since width times height is the cell count that tile layers
 * are checked against.
 */
#include "tiled/tiled_json_file.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "tiled/layer_data.hpp"

namespace zentrova {

namespace {

using Json = nlohmann::json;

// A map nests layers in groups, objects and their properties in layers: far less than this.
constexpr int MAX_DEPTH = 64;

[[noreturn]] void Fail(const std::string& what) {
  throw TiledFormatError(what);
}

// Where in the file, as a JSON path: layers[2].objects[5].
class TPlace {
 public:
  // An empty path stands for the document itself. Member and Item leave their own place as it is
  // and return a longer one, so one place can serve for many children.
  explicit TPlace(std::string path) : fPath(std::move(path)) {}
  // At the root the key stands alone, without a leading dot: "layers", then "layers[2]", then
  // "layers[2].objects".
  TPlace Member(const std::string& key) const { return TPlace(fPath.empty() ? key : fPath + "." + key); }
  TPlace Item(size_t index) const { return TPlace(fPath + "[" + std::to_string(index) + "]"); }
  const std::string& Text() const { return fPath; }

 private:
  std::string fPath;
};

// A member that is null counts as missing, and a value that is not an object has no members at
// all. The pointer goes into the parsed document and lives no longer than that.
const Json* Member(const Json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  auto found = object.find(key);
  return found == object.end() || found->is_null() ? nullptr : &*found;
}

// The value is cut to 40 characters, so that a whole array in the wrong place does not fill the
// message.
[[noreturn]] void WrongType(const TPlace& place, const Json& value, const char* wanted) {
  Fail(place.Text() + " is " + value.dump().substr(0, 40) + ", not " + wanted);
}

// Both bounds are inclusive and hold for a value found in the file; the fallback is returned
// unchecked.
int64_t Integer(const Json& object, const TPlace& where, const char* key, int64_t fallback, int64_t low,
                int64_t high) {
  const Json* value = Member(object, key);
  if (!value) return fallback;
  const TPlace place = where.Member(key);
  int64_t number = 0;
  if (value->is_number_integer()) {
    // Tested while still unsigned, because a number above the int64_t range would turn negative in
    // the conversion below. The callers' largest bound is 4294967295, so high + 1 cannot overflow.
    if (value->is_number_unsigned() && value->get<uint64_t>() > static_cast<uint64_t>(high)) {
      number = high + 1;  // refused below
    } else {
      number = value->get<int64_t>();
    }
  } else if (value->is_number_float() && std::floor(value->get<double>()) == value->get<double>() &&
             std::abs(value->get<double>()) < 1e18) {
    // A float without a fraction is taken as well: 32.0 reads as 32, while 32.5 is refused. The
    // limit of 1e18 keeps the cast inside int64_t.
    number = static_cast<int64_t>(value->get<double>());
  } else {
    WrongType(place, *value, "a whole number");
  }
  if (number < low || number > high) {
    Fail(place.Text() + " is " + value->dump() + ", not from " + std::to_string(low) + " to " +
         std::to_string(high));
  }
  return number;
}

// The range passed on is that of the result type, so the cast loses nothing. A missing size reads
// as 0.
int32_t Size(const Json& object, const TPlace& where, const char* key) {
  return static_cast<int32_t>(Integer(object, where, key, 0, 0, std::numeric_limits<int32_t>::max()));
}

// The whole unsigned range is allowed because Tiled keeps the flip flags of a gid in its top bits.
// A missing number reads as 0.
uint32_t Id(const Json& object, const TPlace& where, const char* key) {
  return static_cast<uint32_t>(Integer(object, where, key, 0, 0, std::numeric_limits<uint32_t>::max()));
}

// Whole numbers in the JSON are accepted too, and no range is checked.
double Real(const Json& object, const TPlace& where, const char* key, double fallback = 0) {
  const Json* value = Member(object, key);
  if (!value) return fallback;
  if (!value->is_number()) WrongType(where.Member(key), *value, "a number");
  return value->get<double>();
}

bool Flag(const Json& object, const TPlace& where, const char* key, bool fallback) {
  const Json* value = Member(object, key);
  if (!value) return fallback;
  if (!value->is_boolean()) WrongType(where.Member(key), *value, "true or false");
  return value->get<bool>();
}

// A missing text and an empty one look the same to the caller.
std::string Text(const Json& object, const TPlace& where, const char* key) {
  const Json* value = Member(object, key);
  if (!value) return {};
  if (!value->is_string()) WrongType(where.Member(key), *value, "text");
  return value->get<std::string>();
}

// An array member, or an empty one when it is missing.
const Json& Array(const Json& object, const TPlace& where, const char* key) {
  // Static because a reference to it is returned; a local array would be gone by the time the
  // caller loops over it.
  static const Json empty = Json::array();
  const Json* value = Member(object, key);
  if (!value) return empty;
  if (!value->is_array()) WrongType(where.Member(key), *value, "an array");
  return *value;
}

// Property values as the XML files write them, so one reading serves both.
std::string PropertyText(const Json& value, const TPlace& place) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
  if (value.is_number_integer()) return value.dump();
  if (value.is_number_float()) {
    const double number = value.get<double>();
    // A whole float loses its fraction part, so 3.0 becomes "3" where dump would write "3.0".
    // Below 1e15 a double holds whole numbers exactly and the cast fits.
    return std::floor(number) == number && std::abs(number) < 1e15
               ? std::to_string(static_cast<int64_t>(number))
               : value.dump();
  }
  WrongType(place, value, "a property value");
}

// Properties keep the order of the file, and a name that occurs twice stays twice. A property
// without a value keeps an empty text.
TTiledProperties ReadProperties(const Json& object, const TPlace& where) {
  TTiledProperties properties;
  const Json& list = Array(object, where, "properties");
  for (size_t i = 0; i < list.size(); ++i) {
    const TPlace place = where.Member("properties").Item(i);
    TTiledProperty property{Text(list[i], place, "name"), Text(list[i], place, "type"), ""};
    if (property.type.empty()) property.type = "string";
    if (const Json* value = Member(list[i], "value"))
      property.value = PropertyText(*value, place.Member("value"));
    properties.push_back(std::move(property));
  }
  return properties;
}

TTiledImage ReadImage(const Json& object, const TPlace& where) {
  return {Text(object, where, "image"), Size(object, where, "imagewidth"),
          Size(object, where, "imageheight")};
}

// Serves tilesets inside a map and tileset files alike. It does not read the first gid, which
// belongs to the map's reference; the map reader sets it afterwards.
TTiledTileset ReadTileset(const Json& object, const TPlace& where) {
  if (!object.is_object()) WrongType(where, object, "a tileset");
  TTiledTileset tileset;
  tileset.name = Text(object, where, "name");
  tileset.tileWidth = Size(object, where, "tilewidth");
  tileset.tileHeight = Size(object, where, "tileheight");
  tileset.tileCount = Id(object, where, "tilecount");
  tileset.columns = Size(object, where, "columns");
  tileset.objectAlignment = Text(object, where, "objectalignment");
  tileset.properties = ReadProperties(object, where);
  tileset.image = ReadImage(object, where);
  const Json& tiles = Array(object, where, "tiles");
  for (size_t i = 0; i < tiles.size(); ++i) {
    const TPlace place = where.Member("tiles").Item(i);
    TTiledTile tile;
    tile.id = Id(tiles[i], place, "id");
    tile.properties = ReadProperties(tiles[i], place);
    tile.image = ReadImage(tiles[i], place);
    const Json& frames = Array(tiles[i], place, "animation");
    for (size_t f = 0; f < frames.size(); ++f) {
      const TPlace framePlace = place.Member("animation").Item(f);
      tile.animation.push_back({Id(frames[f], framePlace, "tileid"), Id(frames[f], framePlace, "duration")});
    }
    tileset.tiles.push_back(std::move(tile));
  }
  // Tiles end up in ascending id whatever the file's order; stable, so tiles sharing an id stay in
  // file order.
  std::stable_sort(tileset.tiles.begin(), tileset.tiles.end(),
                   [](const TTiledTile& a, const TTiledTile& b) { return a.id < b.id; });
  return tileset;
}

// Gives exactly count gids or throws. The data is either text, left to DecodeLayerData, or a plain
// array of numbers.
std::vector<uint32_t> ReadLayerData(const Json& layer, const TPlace& where, size_t count) {
  if (Member(layer, "chunks")) Fail(where.Text() + " is stored in chunks, as only infinite maps are");
  const Json* data = Member(layer, "data");
  if (!data) Fail(where.Text() + " has no data");
  if (data->is_string()) {
    std::string encoding = Text(layer, where, "encoding");
    try {
      // Text data without a named encoding is taken as base64.
      return DecodeLayerData(data->get_ref<const std::string&>(), encoding.empty() ? "base64" : encoding,
                             Text(layer, where, "compression"), count);
    } catch (const TiledFormatError& e) {
      // The decoder does not know which layer it works on, so its error is thrown again with the
      // place in front.
      Fail(where.Text() + ": " + e.what());
    }
  }
  if (!data->is_array()) WrongType(where.Member("data"), *data, "an array or base64 text");
  if (data->size() != count) {
    Fail(where.Text() + " has " + std::to_string(data->size()) + " cells, the map " + std::to_string(count));
  }
  std::vector<uint32_t> gids(count);
  for (size_t i = 0; i < count; ++i) {
    const Json& gid = (*data)[i];
    // The parser stores a whole number without a minus sign as unsigned, so this one test refuses
    // negative numbers, fractions and text. Even 5.0 is refused here, unlike in Integer.
    if (!gid.is_number_unsigned() || gid.get<uint64_t>() > std::numeric_limits<uint32_t>::max()) {
      WrongType(where.Member("data").Item(i), gid, "a tile number");
    }
    gids[i] = gid.get<uint32_t>();
  }
  return gids;
}

TTiledObject ReadObject(const Json& object, const TPlace& where) {
  if (!object.is_object()) WrongType(where, object, "an object");
  TTiledObject read;
  read.id = Id(object, where, "id");
  read.gid = Id(object, where, "gid");
  read.x = Real(object, where, "x");
  read.y = Real(object, where, "y");
  read.width = Real(object, where, "width");
  read.height = Real(object, where, "height");
  read.rotation = Real(object, where, "rotation");
  // Only the fact is noted; the template is not opened, and members it would supply read as their
  // defaults.
  read.fromTemplate = Member(object, "template") != nullptr;
  read.properties = ReadProperties(object, where);
  return read;
}

// Groups need no limit of their own here: the nesting of the JSON keeps them far shallower than
// MAX_GROUP_DEPTH.
TTiledLayer ReadLayer(const Json& object, const TPlace& where, const TTiledMap& map) {
  // Calls itself for the layers of a group. A type other than the three below keeps its name,
  // offsets and parallax, but gets no content and the default kind.
  if (!object.is_object()) WrongType(where, object, "a layer");
  const std::string type = Text(object, where, "type");
  TTiledLayer layer;
  layer.id = Id(object, where, "id");
  layer.name = Text(object, where, "name");
  layer.offsetX = Real(object, where, "offsetx");
  layer.offsetY = Real(object, where, "offsety");
  // The fallback is 1, not 0, since 1 means that the layer scrolls along with the map.
  layer.parallaxX = Real(object, where, "parallaxx", 1);
  layer.parallaxY = Real(object, where, "parallaxy", 1);
  if (type == "group") {
    layer.kind = TTiledLayerKind::Group;
    const Json& layers = Array(object, where, "layers");
    for (size_t i = 0; i < layers.size(); ++i) {
      layer.layers.push_back(ReadLayer(layers[i], where.Member("layers").Item(i), map));
    }
  } else if (type == "tilelayer") {
    layer.kind = TTiledLayerKind::Tiles;
    layer.gids =
        ReadLayerData(object, where, static_cast<size_t>(map.width) * static_cast<size_t>(map.height));
  } else if (type == "objectgroup") {
    layer.kind = TTiledLayerKind::Objects;
    layer.drawInIndexOrder = Text(object, where, "draworder") == "index";
    const Json& objects = Array(object, where, "objects");
    for (size_t i = 0; i < objects.size(); ++i) {
      layer.objects.push_back(ReadObject(objects[i], where.Member("objects").Item(i)));
    }
  }
  return layer;
}

Json Parsed(std::string_view text) {
  const Json::parser_callback_t depthLimit = [](int depth, Json::parse_event_t, Json&) {
    // Checked during parsing, before a deep tree is built, which also bounds the recursion of
    // ReadLayer: a nested group takes two levels, its object and its array of layers, so 64 levels
    // allow about 32 groups.
    if (depth > MAX_DEPTH) Fail("the JSON nests deeper than " + std::to_string(MAX_DEPTH) + " levels");
    return true;
  };
  try {
    Json document = Json::parse(text.begin(), text.end(), depthLimit);
    if (!document.is_object()) Fail("the file is JSON, but not one object");
    return document;
  } catch (const Json::exception& e) {
    // Only the library's own exceptions are turned into a format error here; those thrown by Fail
    // pass through with their text.
    Fail(std::string("not JSON: ") + e.what());
  }
}

}  // namespace

// A file without a type is read as a map; one that names another type is refused before anything
// else is looked at.
TTiledMap ReadTiledJsonMap(std::string_view text, const TTiledReadLimits& limits) {
  const Json document = Parsed(text);
  const TPlace where("");
  const std::string type = Text(document, where, "type");
  if (!type.empty() && type != "map") Fail("the file is a Tiled " + type + ", not a map");
  TTiledMap map;
  map.orientation = Text(document, where, "orientation");
  map.width = Size(document, where, "width");
  map.height = Size(document, where, "height");
  map.tileWidth = Size(document, where, "tilewidth");
  map.tileHeight = Size(document, where, "tileheight");
  map.infinite = Flag(document, where, "infinite", false);
  if (map.infinite) Fail("the map is infinite; only maps of a fixed size are read");
  // Multiplied as int64_t, because 65536 by 65536 already overflows 32 bits. It comes before the
  // layers, so no cell array is allocated for a map over the limit.
  if (int64_t{map.width} * map.height > limits.maxCells) throw TiledMapTooLarge(map.width, map.height);
  map.properties = ReadProperties(document, where);
  const Json& tilesets = Array(document, where, "tilesets");
  for (size_t i = 0; i < tilesets.size(); ++i) {
    const TPlace place = where.Member("tilesets").Item(i);
    TTiledTileset tileset;
    // A tileset in its own file gives just its path here; the file is not opened.
    if (Member(tilesets[i], "source")) {
      tileset.source = Text(tilesets[i], place, "source");
    } else {
      tileset = ReadTileset(tilesets[i], place);
    }
    // Set after the branches, because ReadTileset replaces the whole structure.
    tileset.firstGid = Id(tilesets[i], place, "firstgid");
    map.tilesets.push_back(std::move(tileset));
  }
  const Json& layers = Array(document, where, "layers");
  for (size_t i = 0; i < layers.size(); ++i) {
    map.layers.push_back(ReadLayer(layers[i], where.Member("layers").Item(i), map));
  }
  return map;
}

// The first gid keeps its default, as a tileset file on its own has no place in a map's numbering.
TTiledTileset ReadTiledJsonTileset(std::string_view text) {
  const Json document = Parsed(text);
  const TPlace where("");
  const std::string type = Text(document, where, "type");
  if (!type.empty() && type != "tileset") Fail("the file is a Tiled " + type + ", not a tileset");
  return ReadTileset(document, where);
}

}  // namespace zentrova
