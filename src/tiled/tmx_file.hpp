// Tiled's XML files: maps (.tmx) and tilesets (.tsx), written from and read into the structures of
// tiled_map.hpp. Documents that declare a DTD are refused; entities other than XML's own are never
// expanded, so a file cannot make the reader build more than its own text holds.
#pragma once

#include <string>
#include <string_view>

#include "tiled/layer_data.hpp"
#include "tiled/tiled_map.hpp"

namespace zentrova {

std::string WriteTmxMap(const TTiledMap& map, TLayerEncoding encoding);
std::string WriteTsxTileset(const TTiledTileset& tileset);

// TiledFormatError for text that is no map or tileset of the kinds this program reads, saying where;
// TiledMapTooLarge, before any layer is decoded, for a map of more cells than the limits allow.
TTiledMap ReadTmxMap(std::string_view text, const TTiledReadLimits& limits);
// The same, parsing the text where it is (it is left changed): no copy of a large map is made.
TTiledMap ReadTmxMapInPlace(std::string& text, const TTiledReadLimits& limits);
TTiledTileset ReadTsxTileset(std::string_view text);

}  // namespace zentrova
