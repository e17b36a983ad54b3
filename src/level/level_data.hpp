// A level's data for scripts: its header words, planes, stored form, objects and links, written as
// one JSON document (level_json.hpp) or as CSV tables (level_csv.hpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/export_names.hpp"
#include "base/export_result.hpp"
#include "level/links.hpp"
#include "level/vorticon_map.hpp"

namespace zentrova {

// An info value drawn as a sprite, where the sprite's corner lies in the level's pixels.
struct TLevelObject {
  int32_t X = 0, Y = 0;
  uint16_t Value = 0;
  int32_t Sprite = -1;  // the sprite number the sprite section gives the value
  int64_t PixelX = 0, PixelY = 0;
  int32_t Width = 0, Height = 0;
};

// What the data of a level is made of; the viewer and zentrova-cli build it from the level on display.
struct TLevelData {
  MapPtr Map;
  std::string File = {};      // the level's name as F1 shows it ("LEVEL01.CK1")
  int32_t LevelNumber = -1;   // -1 for a level opened by a name that is no numbered level
  std::string FileBase = {};  // what the written files' names start with ("LEVEL01.CK1")
  int32_t TileSize = 16;
  std::string SpriteSection = {};
  int32_t LinkType = 0;
  std::vector<TLevelObject> Objects = {};    // in row order
  std::vector<TLinkEntry> Links = {};        // in row order of their sources
  ExportNames Names = ExportNames::Classic;  // how the written files are named
};

enum class LevelDataFormat : uint8_t { Json, Csv };

// Writes FileBase + ".json", or the CSV tables FileBase + " Header.csv", " Plane N.csv" (one per
// plane), " Objects.csv" and " Links.csv", into folder ("" = the working directory).
TExportResult ExportLevelData(const TLevelData& data, LevelDataFormat format, const std::string& folder = "");

}  // namespace zentrova
