// A level back from its Tiled map: a map that export-tiled made, edited and saved again by Tiled (TMX
// or JSON, layer data as CSV or base64, plain or compressed with zlib or gzip, tilesets in their own
// files or inside the map). The Tiles layer gives plane 0, the Info layer and the Sprites objects plane
// 1, the map properties the rest of the file. What a level file cannot hold is an error naming the
// map file, the place and the value, never a silent change.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "level/vorticon_map.hpp"

namespace zentrova {

// "MAPFILE: what is wrong, where".
class TiledImportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The largest map file read, and the largest tileset file.
inline constexpr int64_t MAX_MAP_FILE_BYTES = int64_t{64} << 20;
inline constexpr int64_t MAX_TILESET_FILE_BYTES = int64_t{16} << 20;

// The level the map file stands for. Throws TiledImportError.
TVorticonMap ImportTiledLevel(const std::string& mapPath);
// The same for the text of the map file, read already; its tilesets are looked for beside mapPath.
TVorticonMap ImportTiledLevelText(std::string_view text, const std::string& mapPath);

// The level written to levelPath in the compression its map properties name, or in `form`; a file that
// was there stays as levelPath.bak (one made by an earlier import is kept). Throws TiledImportError
// naming the map file for a level the writer refuses, and FileWriteError when the file cannot be
// written; either way nothing is written.
void WriteImportedLevel(const TVorticonMap& level, const std::string& mapPath, const std::string& levelPath,
                        std::optional<LevelFileForm> form = std::nullopt);

}  // namespace zentrova
