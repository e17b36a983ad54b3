// Everything the viewer knows during one run: the configuration, the game, the level on display,
// the graphics and the view. Start-up creates one and every routine of the viewer receives it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "config/ini_parser.hpp"
#include "level/vorticon_map.hpp"
#include "platform/dialogs.hpp"
#include "platform/input.hpp"
#include "streams/stream.hpp"

namespace zentrova {

struct TViewerState {
  TIniParser Config;
  std::string LevelFile;
  std::string GameDir;  // always ends with "/"
  std::string GameExt;  // "." + upper-case extension of LevelFile
  int32_t LevelNumber = 0;
  MapPtr CurrentMap;

  int32_t TileSize = 16;
  int32_t TileCount = 0;
  int32_t MaxSpriteValue = 0;
  int32_t LinkType = 0;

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

  // The platform services of this run (owned by the program; never null once start-up has run).
  IDialogs* Dialogs = nullptr;
  IInput* Input = nullptr;
};

}  // namespace zentrova
