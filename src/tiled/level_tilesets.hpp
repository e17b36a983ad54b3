// How the Tiled map of a level names its layers and tilesets and what their tiles stand for, for the
// export and the import alike. A tileset plays its part by the end of its name ("CK1-tiles",
// "LEVEL01-values", "SPRITES.CK1-sprites"), which the map's reference to its file keeps.
#pragma once

#include <cstdint>
#include <string_view>

namespace zentrova {

inline constexpr const char* TILES_LAYER = "Tiles";
inline constexpr const char* INFO_LAYER = "Info";
inline constexpr const char* SPRITES_LAYER = "Sprites";

inline constexpr std::string_view TILES_TILESET_SUFFIX = "-tiles";
inline constexpr std::string_view VALUES_TILESET_SUFFIX = "-values";
inline constexpr std::string_view SPRITES_TILESET_SUFFIX = "-sprites";

// Tiles 0 to 255 of a values tileset are the info values 0 to 255; the level's larger values follow,
// each tile with a "value" property.
inline constexpr uint32_t PLAIN_VALUE_TILES = 256;
// A sprite tile's info value, sprite number and the offset of the sprite from its cell.
inline constexpr const char* VALUE_PROPERTY = "value";
inline constexpr const char* SPRITE_PROPERTY = "sprite";
inline constexpr const char* X_OFFSET_PROPERTY = "xoff";
inline constexpr const char* Y_OFFSET_PROPERTY = "yoff";

enum class TLevelTilesetRole : uint8_t { Tiles, Values, Sprites, Other };

// By the name of the tileset, or of its file without folder and extension.
TLevelTilesetRole LevelTilesetRole(std::string_view nameOrPath);

}  // namespace zentrova
