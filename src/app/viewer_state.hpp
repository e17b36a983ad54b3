// Everything the viewer knows during one run: the configuration, the game, the level on display,
// the graphics and the view. Start-up creates one and every routine of the viewer receives it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/config_file.hpp"
#include "app/drawing.hpp"
#include "config/ini_parser.hpp"
#include "graphics/graphics_reader.hpp"
#include "graphics/palettes.hpp"
#include "image/bitmap.hpp"
#include "level/level_sprites.hpp"
#include "level/links.hpp"
#include "level/vorticon_map.hpp"
#include "platform/dialogs.hpp"
#include "platform/graphics.hpp"
#include "platform/input.hpp"
#include "streams/stream.hpp"
#include "tiles/extended_tilesets.hpp"
#include "tiles/tile_attributes.hpp"

namespace zentrova {

struct TViewerState {
  TIniParser Config;
  // Named by the program before start-up (--config), read alone; "" to look in every place.
  std::string ConfigFile;
  TConfigFiles ConfigFiles;  // what start-up read
  std::string LevelFile;
  std::string GameDir;  // always ends with "/"
  std::string GameExt;  // "." + upper-case extension of LevelFile
  int32_t LevelNumber = 0;
  MapPtr CurrentMap;

  std::shared_ptr<TGraphicsReader> GameReader;
  ColorTable GamePalette = EGAPalette();
  int32_t TileSize = 16;
  int32_t TileCount = 0;
  BitmapPtr TileBitmap;
  ImagePtr TileImage;
  std::shared_ptr<TVorticonTileAttributes> TileAttributes;
  BitmapPtr HexDigitBitmap;
  ImagePtr HexDigitImage;
  // None when the game has no usable extended tilesets.
  std::shared_ptr<TEnhancedVorticonTilesetManager> ExtendedTilesets;
  TilesetPtr SelectedTileset;                    // the extended tileset selected last
  std::map<TilesetPtr, ImagePtr> TilesetImages;  // made when a tileset is first selected, then kept
  TObjectSpriteInfo ObjectSprites;
  std::string LoadedSpriteSection;            // the sprite section loaded last
  std::vector<BitmapPtr> LevelSpriteBitmaps;  // by info value; empty entries have no sprite
  std::vector<ImagePtr> LevelSpriteImages;
  int32_t MaxSpriteValue = 0;
  int32_t LinkType = 0;
  std::optional<TLinkList> LinkList;  // none until the link view needs it for the current level
  TLinkTargetIndex LinkTargets;

  // The folder the last requester of this run was answered in; the next one opens there.
  std::string LastFolder;

  std::vector<std::string> LevelList;
  std::map<std::string, StreamPtr> EmbeddedFiles;

  int32_t ScreenWidth = 640;
  int32_t ScreenHeight = 480;
  double ZoomFactor = 1.0;
  int32_t ScrollX = 0;
  int32_t ScrollY = 0;
  int32_t VisibleTilesX = 0;
  int32_t VisibleTilesY = 0;
  int32_t MaxScrollX = 0;
  int32_t MaxScrollY = 0;
  bool RedrawNeeded = true;

  // The platform services of this run, owned by the program. Dialogs are always there; the window
  // services only where a window was opened.
  IDialogs* Dialogs = nullptr;
  IInput* Input = nullptr;
  IGraphics* Graphics = nullptr;
  IClock* Clock = nullptr;
  TVirtualScreen* Screen = nullptr;
  TKeyboard* Keyboard = nullptr;
};

// Discards pending key presses, so the key that opened a dialog does not act again (a run without a
// window has none).
inline void FlushAllKeys(TViewerState& state) {
  if (state.Keyboard) state.Keyboard->FlushAllKeys();
}

}  // namespace zentrova
