/*
 * Gathers what the state holds about a level (map, tile and sprite pictures, attributes) and adds
 * it as Tiled files to one collection in memory. MakeTiledMaps has ForEachExportedLevel call back
 * for each level, and the callback reads whatever level the state holds at that moment. The names
 * come from the helpers above it, all passed through FileStem, so levels with the same extension
 * and tileset arrive at the same tileset name.
 */
#include "app/tiled_map_export.hpp"

#include <algorithm>
#include <cctype>

#include "base/file_system.hpp"
#include "level/level_names.hpp"

namespace zentrova {

namespace {

// A name from the configuration or a file name, fit to start a file's name in the export folder.
std::string FileStem(const std::string& name) {
  // Every character outside letters, digits, '.', '-' and '_' becomes '_': "my level!" gives
  // "my_level_".
  std::string stem = name;
  std::replace_if(
      stem.begin(), stem.end(),
      [](char c) { return !std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_'; },
      '_');
  // An empty name becomes "_" and ".." becomes "_..", so the result is never empty or dots alone.
  return stem.empty() || stem.find_first_not_of('.') == std::string::npos ? "_" + stem : stem;
}

// The extra 1 takes off the dot: "LEVEL01.CK1" has 11 characters, less 3 and 1 leaves "LEVEL01".
std::string WithoutExtension(const std::string& name) {
  const std::string extension = ExtensionPart(name);
  return extension.empty() ? name : name.substr(0, name.size() - extension.size() - 1);
}

std::string GameName(const TViewerState& state) {
  return FileStem(state.GameExt.empty() ? "GAME" : state.GameExt.substr(1));
}

// An extended tileset in use gives its name to the tileset of the tiles, which then differs per level.
std::string TilesetName(const TViewerState& state) {
  std::string name = GameName(state);
  if (state.ExtendedTilesets && state.SelectedTileset) {
    for (const auto& [file, tileset] : state.ExtendedTilesets->Tilesets) {
      // Each file name that stands for the selected tileset is appended, as in "CK1-FOREST-tiles".
      if (tileset == state.SelectedTileset) name += "-" + FileStem(WithoutExtension(file));
    }
  }
  return name + "-tiles";
}

std::string ShownLevelFileName(TViewerState& state) {
  return state.LevelNumber == -1 ? FilePart(state.LevelFile)
                                 : LevelFileName(state.Config, state.GameExt, state.LevelNumber);
}

// The sprite slots end at MaxSpriteValue or at the last bitmap, whichever comes first: a maximum
// of 3 with 10 bitmaps gives 4 slots, a maximum of -1 gives none. The sum is done in 64 bits so
// that the largest int32_t cannot overflow.
void AddTiledMapOfLevel(TViewerState& state, TTiledFiles& files, TLayerEncoding encoding) {
  // Values above MaxSpriteValue have no sprite, whatever else the tables hold.
  const size_t slots =
      std::clamp<int64_t>(int64_t{state.MaxSpriteValue} + 1, 0, state.LevelSpriteBitmaps.size());
  TTiledLevelSources level{
      .Map = state.CurrentMap,
      .MapName = TiledMapName(state),
      .TilesetName = TilesetName(state),
      .TileBitmap = state.TileBitmap,
      .TileSize = state.TileSize,
      .TileAttributes = state.TileAttributes,
      .DigitGlyphs = state.HexDigitBitmap,
      .SpriteSetName = FileStem(state.LoadedSpriteSection.empty() ? "SPRITES" : state.LoadedSpriteSection),
      .SpritePicturePrefix = GameName(state) + "-sprite",
      .SpriteBitmaps = std::span(state.LevelSpriteBitmaps).first(slots),
      .SpriteNumbers = state.ObjectSprites.SpriteNumbers,
      .SpriteXOffs = state.ObjectSprites.SpriteXOffs,
      .SpriteYOffs = state.ObjectSprites.SpriteYOffs,
  };
  try {
    AddTiledLevel(files, level, encoding);
  } catch (const TiledExportError& e) {
    // Only TiledExportError gets the level's name in front; other exceptions pass through
    // unchanged.
    throw TiledExportError(ShownLevelFileName(state) + ": " + e.what());
  }
}

}  // namespace

std::string TiledMapName(TViewerState& state) {
  return FileStem(WithoutExtension(ShownLevelFileName(state)));
}

TTiledFiles MakeTiledMaps(TViewerState& state, bool allLevels, TLayerEncoding encoding,
                          const TProgress& progress) {
  TTiledFiles files;
  ForEachExportedLevel(state, allLevels, progress, [&] {
    // All levels go into the same collection, which is how their maps can share tilesets.
    AddTiledMapOfLevel(state, files, encoding);
    return true;
  });
  return files;
}

}  // namespace zentrova
