/*
 * Turns Tiled maps and tilesets into XML text and back by way of pugixml documents. The writers
 * build a tree with the Add helpers and serialise it in Saved. The readers parse, let CheckedRoot
 * refuse bad XML, a DTD or the wrong root, and copy attributes into the structures through Integer
 * and Real, which throw on malformed numbers. ReadMapElement settles the map's size before it
 * reaches a layer, because a tile layer must hold width times height cells. Nodes are only handles
 * into their document, so each entry point keeps the document alive until its result is complete.
 */
#include "tiled/tmx_file.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <pugixml.hpp>
#include <sstream>

namespace zentrova {

namespace {

// Goes on the root element of maps and tilesets alike; the readers do not look at it.
constexpr const char* FORMAT_VERSION = "1.8";
constexpr const char* INDENT = " ";

// ---- writing

void AddNumber(pugi::xml_node node, const char* name, int64_t value) {
  node.append_attribute(name).set_value(std::to_string(value).c_str());
}

// Positions are whole pixels as this program writes them; anything else keeps its fraction.
void AddNumber(pugi::xml_node node, const char* name, double value) {
  if (value == std::floor(value) && std::abs(value) < 1e15) {
    AddNumber(node, name, static_cast<int64_t>(value));
  } else {
    std::ostringstream text;
    // max_digits10 is enough digits for a reader to get the identical double back; the stream's
    // default of 6 would round 1234.5678 to 1234.57.
    text.precision(std::numeric_limits<double>::max_digits10);
    text << value;
    node.append_attribute(name).set_value(text.str().c_str());
  }
}

void AddText(pugi::xml_node node, const char* name, const std::string& value) {
  node.append_attribute(name).set_value(value.c_str());
}

// An empty list leaves no <properties> element at all. The type is left out for strings because
// ReadProperties takes a missing type as "string", so the round trip keeps it.
void AddProperties(pugi::xml_node parent, const TTiledProperties& properties) {
  if (properties.empty()) return;
  pugi::xml_node list = parent.append_child("properties");
  for (const TTiledProperty& property : properties) {
    pugi::xml_node node = list.append_child("property");
    AddText(node, "name", property.name);
    if (!property.type.empty() && property.type != "string") AddText(node, "type", property.type);
    AddText(node, "value", property.value);
  }
}

void AddImage(pugi::xml_node parent, const TTiledImage& image) {
  pugi::xml_node node = parent.append_child("image");
  AddText(node, "source", image.source);
  AddNumber(node, "width", int64_t{image.width});
  AddNumber(node, "height", int64_t{image.height});
}

// A tile's own image is written only when it has a source, which is how a tile of an image
// collection differs from one cut out of the tileset's image. The early return keeps an empty
// <animation> out of the file.
void AddTile(pugi::xml_node parent, const TTiledTile& tile) {
  pugi::xml_node node = parent.append_child("tile");
  AddNumber(node, "id", int64_t{tile.id});
  AddProperties(node, tile.properties);
  if (!tile.image.source.empty()) AddImage(node, tile.image);
  if (tile.animation.empty()) return;
  pugi::xml_node animation = node.append_child("animation");
  for (const TTiledFrame& frame : tile.animation) {
    pugi::xml_node step = animation.append_child("frame");
    AddNumber(step, "tileid", int64_t{frame.tileId});
    AddNumber(step, "duration", int64_t{frame.durationMs});
  }
}

// The tileset's own element, in a .tsx file or inside a map.
void AddTilesetContent(pugi::xml_node node, const TTiledTileset& tileset) {
  AddText(node, "name", tileset.name);
  AddNumber(node, "tilewidth", int64_t{tileset.tileWidth});
  AddNumber(node, "tileheight", int64_t{tileset.tileHeight});
  AddNumber(node, "tilecount", int64_t{tileset.tileCount});
  AddNumber(node, "columns", int64_t{tileset.columns});
  if (!tileset.objectAlignment.empty()) AddText(node, "objectalignment", tileset.objectAlignment);
  AddProperties(node, tileset.properties);
  if (!tileset.image.source.empty()) AddImage(node, tileset.image);
  for (const TTiledTile& tile : tileset.tiles) AddTile(node, tile);
}

// Offsets of 0 and parallax factors of 1 are left out. ReadLayer supplies the same values for
// missing attributes, so the two sets of defaults have to stay in step.
void AddLayerCommon(pugi::xml_node node, const TTiledLayer& layer) {
  AddNumber(node, "id", int64_t{layer.id});
  AddText(node, "name", layer.name);
  if (layer.offsetX != 0) AddNumber(node, "offsetx", layer.offsetX);
  if (layer.offsetY != 0) AddNumber(node, "offsety", layer.offsetY);
  if (layer.parallaxX != 1) AddNumber(node, "parallaxx", layer.parallaxX);
  if (layer.parallaxY != 1) AddNumber(node, "parallaxy", layer.parallaxY);
}

// The layer has no size of its own in TTiledLayer, so it is given the map's. Its gids must
// therefore hold map.width times map.height cells, row by row, or the data will not match the size
// stated beside it.
void AddTileLayer(pugi::xml_node parent, const TTiledMap& map, const TTiledLayer& layer,
                  TLayerEncoding encoding) {
  pugi::xml_node node = parent.append_child("layer");
  AddLayerCommon(node, layer);
  AddNumber(node, "width", int64_t{map.width});
  AddNumber(node, "height", int64_t{map.height});
  pugi::xml_node data = node.append_child("data");
  const TLayerFormatNames names = LayerFormatNames(encoding);
  AddText(data, "encoding", std::string(names.encoding));
  if (!names.compression.empty()) AddText(data, "compression", std::string(names.compression));
  data.append_child(pugi::node_pcdata).set_value(EncodeLayerData(layer.gids, map.width, encoding).c_str());
}

void AddObjectLayer(pugi::xml_node parent, const TTiledLayer& layer) {
  pugi::xml_node node = parent.append_child("objectgroup");
  AddLayerCommon(node, layer);
  // Without this attribute ReadLayer sets drawInIndexOrder to false, so only the other case needs
  // writing.
  if (layer.drawInIndexOrder) AddText(node, "draworder", "index");
  for (const TTiledObject& object : layer.objects) {
    pugi::xml_node element = node.append_child("object");
    AddNumber(element, "id", int64_t{object.id});
    // A gid of 0 means the object shows no tile. Leaving it out reads back as 0 through the
    // default of Id.
    if (object.gid != 0) AddNumber(element, "gid", int64_t{object.gid});
    AddNumber(element, "x", object.x);
    AddNumber(element, "y", object.y);
    AddNumber(element, "width", object.width);
    AddNumber(element, "height", object.height);
    if (object.rotation != 0) AddNumber(element, "rotation", object.rotation);
    AddProperties(element, object.properties);
  }
}

// Appends the layers in drawing order and calls itself for groups, with the group's element as the
// new parent. A layer of kind Other matches none of the tests and leaves nothing in the file; an
// image layer that was read is such a layer.
void AddLayers(pugi::xml_node parent, const TTiledMap& map, const std::vector<TTiledLayer>& layers,
               TLayerEncoding encoding) {
  for (const TTiledLayer& layer : layers) {
    if (layer.kind == TTiledLayerKind::Tiles) AddTileLayer(parent, map, layer, encoding);
    if (layer.kind == TTiledLayerKind::Objects) AddObjectLayer(parent, layer);
    if (layer.kind == TTiledLayerKind::Group) {
      pugi::xml_node group = parent.append_child("group");
      AddLayerCommon(group, layer);
      AddLayers(group, map, layer.layers, encoding);
    }
  }
}

std::string Saved(pugi::xml_document& document) {
  // The declaration has to be the first node of the document, and the root element is already
  // there, so it is prepended. format_no_declaration only stops pugixml from adding its default
  // declaration; this node is still written.
  pugi::xml_node declaration = document.prepend_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "UTF-8";
  std::ostringstream text;
  document.save(text, INDENT, pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
  return text.str();
}

// The ids after the largest of the layers and of those in their groups.
uint32_t NextObjectId(const std::vector<TTiledLayer>& layers) {
  uint32_t next = 1;
  for (const TTiledLayer& layer : layers) {
    for (const TTiledObject& object : layer.objects) next = std::max(next, object.id + 1);
    next = std::max(next, NextObjectId(layer.layers));
  }
  return next;
}

// Counts a group's own id as well as the ids of the layers in it, so a group 4 holding layer 6
// gives 7.
uint32_t NextLayerId(const std::vector<TTiledLayer>& layers) {
  uint32_t next = 1;
  for (const TTiledLayer& layer : layers) next = std::max({next, layer.id + 1, NextLayerId(layer.layers)});
  return next;
}

// ---- reading

[[noreturn]] void Fail(const std::string& what) {
  throw TiledFormatError(what);
}

// Where in the file: "layer \"Tiles\"", "tile 5 of tileset \"CK1-tiles\"".
std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

// Names an element for an error message, such as <layer name="Tiles" id="3">, leaving out
// whichever of the two attributes is missing.
std::string Place(pugi::xml_node node) {
  std::string place = "<" + std::string(node.name());
  if (pugi::xml_attribute name = node.attribute("name")) place += " name=" + Quoted(name.value());
  if (pugi::xml_attribute id = node.attribute("id")) place += " id=" + Quoted(id.value());
  return place + ">";
}

// A whole number between low and high, or the default when the attribute is missing.
int64_t Integer(pugi::xml_node node, const char* name, int64_t fallback, int64_t low, int64_t high) {
  pugi::xml_attribute attribute = node.attribute(name);
  if (!attribute) return fallback;
  std::string_view text = attribute.value();
  int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops quietly at the first character it cannot use, so "12px" gives 12 without an
  // error; comparing end with the end of the text is what catches the rest.
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
    Fail(Place(node) + " has " + name + "=" + Quoted(std::string(text)) + ", not a whole number from " +
         std::to_string(low) + " to " + std::to_string(high));
  }
  return value;
}

// A size of 0 passes, and so does a missing one, which counts as 0. The upper limit makes the cast
// to int32_t exact.
int32_t Size(pugi::xml_node node, const char* name) {
  return static_cast<int32_t>(Integer(node, name, 0, 0, std::numeric_limits<int32_t>::max()));
}

// The range is the full 32 bits, because a gid may carry GID_TRANSFORM_BITS: tile 5 with the top
// bit set is 2147483653, more than an int32_t holds.
uint32_t Id(pugi::xml_node node, const char* name) {
  return static_cast<uint32_t>(Integer(node, name, 0, 0, std::numeric_limits<uint32_t>::max()));
}

double Real(pugi::xml_node node, const char* name, double fallback = 0) {
  pugi::xml_attribute attribute = node.attribute(name);
  if (!attribute) return fallback;
  std::string_view text = attribute.value();
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars accepts "inf" and "nan" as doubles, so isfinite is needed to keep them out of
  // positions and sizes.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    Fail(Place(node) + " has " + name + "=" + Quoted(std::string(text)) + ", not a number");
  }
  return value;
}

// Tiled writes such attributes as 0 or 1. Anything else, "true" included, fails in Integer.
bool Flag(pugi::xml_node node, const char* name, bool fallback) {
  return Integer(node, name, fallback ? 1 : 0, 0, 1) == 1;
}

TTiledProperties ReadProperties(pugi::xml_node parent) {
  TTiledProperties properties;
  // A missing <properties> gives a null node, and pugixml lets a null node be asked for children;
  // the loop then has nothing to do.
  for (pugi::xml_node node : parent.child("properties").children("property")) {
    TTiledProperty property{node.attribute("name").value(), node.attribute("type").as_string("string"), ""};
    // Text of several lines is the element's content instead of its value attribute.
    pugi::xml_attribute value = node.attribute("value");
    property.value = value ? value.value() : node.text().get();
    properties.push_back(std::move(property));
  }
  return properties;
}

TTiledImage ReadImage(pugi::xml_node node) {
  return {node.attribute("source").value(), Size(node, "width"), Size(node, "height")};
}

// Leaves firstGid and source at their defaults for ReadMapElement to fill, since they are not part
// of the tileset's content.
TTiledTileset ReadTilesetElement(pugi::xml_node node) {
  TTiledTileset tileset;
  tileset.name = node.attribute("name").value();
  tileset.tileWidth = Size(node, "tilewidth");
  tileset.tileHeight = Size(node, "tileheight");
  tileset.tileCount = Id(node, "tilecount");
  tileset.columns = Size(node, "columns");
  tileset.objectAlignment = node.attribute("objectalignment").value();
  tileset.properties = ReadProperties(node);
  if (pugi::xml_node image = node.child("image")) tileset.image = ReadImage(image);
  for (pugi::xml_node element : node.children("tile")) {
    TTiledTile tile;
    tile.id = Id(element, "id");
    tile.properties = ReadProperties(element);
    if (pugi::xml_node image = element.child("image")) tile.image = ReadImage(image);
    for (pugi::xml_node frame : element.child("animation").children("frame")) {
      tile.animation.push_back({Id(frame, "tileid"), Id(frame, "duration")});
    }
    tileset.tiles.push_back(std::move(tile));
  }
  // FindTile does a binary search, so the ids must ascend whatever order the file has them in. A
  // stable sort keeps tiles with the same id in file order, and the search then finds the first of
  // them.
  std::stable_sort(tileset.tiles.begin(), tileset.tiles.end(),
                   [](const TTiledTile& a, const TTiledTile& b) { return a.id < b.id; });
  return tileset;
}

// Cells given one <tile gid="..."/> element each, Tiled's oldest layer format.
std::vector<uint32_t> ReadTileElements(pugi::xml_node data, size_t count) {
  std::vector<uint32_t> gids;
  gids.reserve(count);
  for (pugi::xml_node tile : data.children("tile")) {
    // Tested before the push, so a file with too many elements is refused at the first one over
    // instead of growing the vector to the end.
    if (gids.size() == count)
      Fail("the layer data has more than " + std::to_string(count) + " <tile> elements");
    gids.push_back(Id(tile, "gid"));
  }
  if (gids.size() != count) {
    Fail("the layer data has " + std::to_string(gids.size()) + " <tile> elements for " +
         std::to_string(count) + " cells");
  }
  return gids;
}

// The count is the number of cells in the map; width and height on the layer element itself are
// not consulted. No encoding attribute means the cells are separate elements.
std::vector<uint32_t> ReadLayerData(pugi::xml_node layer, size_t count) {
  pugi::xml_node data = layer.child("data");
  if (!data) Fail(Place(layer) + " has no <data>");
  if (data.child("chunk")) Fail(Place(layer) + " is stored in chunks, as only infinite maps are");
  const std::string encoding = data.attribute("encoding").value();
  if (encoding.empty()) return ReadTileElements(data, count);
  // DecodeLayerData knows nothing of the layer it works for, so its error is thrown again with the
  // layer's place in front.
  try {
    return DecodeLayerData(data.text().get(), encoding, data.attribute("compression").value(), count);
  } catch (const TiledFormatError& e) {
    Fail(Place(layer) + ": " + e.what());
  }
}

TTiledObject ReadObject(pugi::xml_node node) {
  TTiledObject object;
  object.id = Id(node, "id");
  object.gid = Id(node, "gid");
  object.x = Real(node, "x");
  object.y = Real(node, "y");
  object.width = Real(node, "width");
  object.height = Real(node, "height");
  object.rotation = Real(node, "rotation");
  // Only the presence of the attribute is noted. The template is not opened here, so fields that
  // the object leaves to it keep the defaults of Id and Real.
  object.fromTemplate = static_cast<bool>(node.attribute("template"));
  object.properties = ReadProperties(node);
  return object;
}

// Sorts layers from the other children of a map or group, such as properties, comments and text;
// the last two have an empty name in pugixml. ReadLayer must be given only elements that pass
// this.
bool IsLayerElement(std::string_view name) {
  return name == "layer" || name == "objectgroup" || name == "imagelayer" || name == "group";
}

// depth: of the groups around it.
TTiledLayer ReadLayer(pugi::xml_node node, const TTiledMap& map, int depth) {
  const std::string_view element = node.name();
  TTiledLayer layer;
  layer.id = Id(node, "id");
  layer.name = node.attribute("name").value();
  layer.offsetX = Real(node, "offsetx");
  layer.offsetY = Real(node, "offsety");
  layer.parallaxX = Real(node, "parallaxx", 1);
  layer.parallaxY = Real(node, "parallaxy", 1);
  if (element == "group") {
    // A group directly in the map has depth 0, so 32 groups inside one another are read and the
    // 33rd is refused. Layers that are not groups may still stand inside the 32nd.
    if (depth == MAX_GROUP_DEPTH)
      Fail(Place(node) + " is a group inside " + std::to_string(depth) + " others");
    layer.kind = TTiledLayerKind::Group;
    for (pugi::xml_node child : node.children()) {
      if (IsLayerElement(child.name())) layer.layers.push_back(ReadLayer(child, map, depth + 1));
    }
  } else if (element == "layer") {
    layer.kind = TTiledLayerKind::Tiles;
    layer.gids = ReadLayerData(node, static_cast<size_t>(map.width) * static_cast<size_t>(map.height));
  } else if (element == "objectgroup") {
    layer.kind = TTiledLayerKind::Objects;
    layer.drawInIndexOrder = std::string_view(node.attribute("draworder").value()) == "index";
    for (pugi::xml_node object : node.children("object")) layer.objects.push_back(ReadObject(object));
  }
  return layer;
}

// By default pugixml drops a DOCTYPE without a trace. parse_doctype keeps it as a node, and
// CheckedRoot needs that node to refuse the file.
constexpr unsigned PARSE_OPTIONS = pugi::parse_default | pugi::parse_doctype;

// The root element of the document parsed, of the given name; refuses a DTD, which a map never needs
// and which is the road to entity expansion.
pugi::xml_node CheckedRoot(const pugi::xml_document& document, const pugi::xml_parse_result& parsed,
                           const char* root) {
  if (!parsed) {
    Fail("not well-formed XML at byte " + std::to_string(parsed.offset) + ": " + parsed.description());
  }
  for (pugi::xml_node node : document.children()) {
    if (node.type() == pugi::node_doctype) Fail("the file declares a DTD (<!DOCTYPE>), which is not read");
  }
  pugi::xml_node element = document.document_element();
  if (std::string_view(element.name()) != root) {
    Fail("the root element is <" + std::string(element.name()) + ">, not <" + root + ">");
  }
  return element;
}

// load_buffer parses a copy, so the caller's text stays as it was. The document belongs to the
// caller because the node returned points into it.
pugi::xml_node ParsedRoot(pugi::xml_document& document, std::string_view text, const char* root) {
  return CheckedRoot(
      document, document.load_buffer(text.data(), text.size(), PARSE_OPTIONS, pugi::encoding_utf8), root);
}

TTiledMap ReadMapElement(pugi::xml_node node, const TTiledReadLimits& limits) {
  TTiledMap map;
  map.orientation = node.attribute("orientation").value();
  map.width = Size(node, "width");
  map.height = Size(node, "height");
  map.tileWidth = Size(node, "tilewidth");
  map.tileHeight = Size(node, "tileheight");
  map.infinite = Flag(node, "infinite", false);
  if (map.infinite) Fail("the map is infinite; only maps of a fixed size are read");
  // Both sides are below 2^31, so the product fits in an int64_t, where 32 bits could overflow.
  // With the default limit of 2^24 cells, 4096 x 4096 is just accepted and 4097 x 4096 is not.
  if (int64_t{map.width} * map.height > limits.maxCells) throw TiledMapTooLarge(map.width, map.height);
  map.properties = ReadProperties(node);
  for (pugi::xml_node element : node.children()) {
    const std::string_view name = element.name();
    if (name == "tileset") {
      // A tileset in its own file gets only its first id and source here; that file is not opened.
      // For one inside the map the missing attribute leaves source empty, which is what
      // WriteTmxMap goes by to write it inline again.
      TTiledTileset tileset = element.attribute("source") ? TTiledTileset{} : ReadTilesetElement(element);
      tileset.firstGid = Id(element, "firstgid");
      tileset.source = element.attribute("source").value();
      map.tilesets.push_back(std::move(tileset));
    } else if (IsLayerElement(name)) {
      map.layers.push_back(ReadLayer(element, map, 0));
    }
  }
  return map;
}

}  // namespace

// The children go in as properties, tilesets and then layers, the order in which Tiled writes
// them. A tileset with a source becomes a bare reference, so its content has to be saved
// separately with WriteTsxTileset.
std::string WriteTmxMap(const TTiledMap& map, TLayerEncoding encoding) {
  pugi::xml_document document;
  pugi::xml_node node = document.append_child("map");
  AddText(node, "version", FORMAT_VERSION);
  AddText(node, "orientation", map.orientation);
  AddText(node, "renderorder", "right-down");
  AddNumber(node, "width", int64_t{map.width});
  AddNumber(node, "height", int64_t{map.height});
  AddNumber(node, "tilewidth", int64_t{map.tileWidth});
  AddNumber(node, "tileheight", int64_t{map.tileHeight});
  AddNumber(node, "infinite", int64_t{map.infinite ? 1 : 0});
  AddNumber(node, "nextlayerid", int64_t{NextLayerId(map.layers)});
  AddNumber(node, "nextobjectid", int64_t{NextObjectId(map.layers)});
  AddProperties(node, map.properties);
  for (const TTiledTileset& tileset : map.tilesets) {
    pugi::xml_node reference = node.append_child("tileset");
    AddNumber(reference, "firstgid", int64_t{tileset.firstGid});
    if (tileset.source.empty()) {
      AddTilesetContent(reference, tileset);
    } else {
      AddText(reference, "source", tileset.source);
    }
  }
  AddLayers(node, map, map.layers, encoding);
  return Saved(document);
}

std::string WriteTsxTileset(const TTiledTileset& tileset) {
  pugi::xml_document document;
  pugi::xml_node node = document.append_child("tileset");
  AddText(node, "version", FORMAT_VERSION);
  AddTilesetContent(node, tileset);
  return Saved(document);
}

TTiledMap ReadTmxMap(std::string_view text, const TTiledReadLimits& limits) {
  pugi::xml_document document;
  return ReadMapElement(ParsedRoot(document, text, "map"), limits);
}

// While the document lives, its strings point into this text. The map returned holds copies, so
// the caller may drop or reuse the text afterwards.
TTiledMap ReadTmxMapInPlace(std::string& text, const TTiledReadLimits& limits) {
  pugi::xml_document document;
  const pugi::xml_parse_result parsed =
      document.load_buffer_inplace(text.data(), text.size(), PARSE_OPTIONS, pugi::encoding_utf8);
  return ReadMapElement(CheckedRoot(document, parsed, "map"), limits);
}

TTiledTileset ReadTsxTileset(std::string_view text) {
  pugi::xml_document document;
  return ReadTilesetElement(ParsedRoot(document, text, "tileset"));
}

}  // namespace zentrova
