/*
 * Finds custom properties by name with a linear scan that gives the first match, and a tileset's
 * tiles by id with a binary search, which works only while the tiles are sorted by ascending id.
 */
#include "tiled/tiled_map.hpp"

#include <algorithm>

namespace zentrova {

const TTiledProperty* FindProperty(const TTiledProperties& properties, std::string_view name) {
  auto found = std::find_if(properties.begin(), properties.end(),
                            [&](const TTiledProperty& property) { return property.name == name; });
  return found == properties.end() ? nullptr : &*found;
}

const TTiledTile* TTiledTileset::FindTile(uint32_t id) const {
  auto found = std::lower_bound(tiles.begin(), tiles.end(), id,
                                [](const TTiledTile& tile, uint32_t wanted) { return tile.id < wanted; });
  return found != tiles.end() && found->id == id ? &*found : nullptr;
}

}  // namespace zentrova
