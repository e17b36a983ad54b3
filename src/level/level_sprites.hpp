// The sprites that stand for info values of the current level. Which sprite and offset belong to
// which value is not in the game files: sprite sections of the configuration say it, one per game,
// optionally chosen per level.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/ini_parser.hpp"
#include "image/bitmap.hpp"

namespace zentrova {

struct TObjectSpriteInfoEntry {
  // None when base + ".sprite" is missing or -1.
  static std::unique_ptr<TObjectSpriteInfoEntry> ReadEntry(TIniParser& ini, const std::string& section,
                                                           const std::string& base);
  // The first definition and its further ones (base_2, base_3, ... up to the first missing).
  static std::unique_ptr<TObjectSpriteInfoEntry> ReadEntries(TIniParser& ini, const std::string& section,
                                                             const std::string& base);

  int32_t Sprite = -1;
  int32_t XOff = 0;
  int32_t YOff = 0;
  int32_t Priority = 0;
  int32_t YFlip = 0;
  int32_t xmask = -1;
  BitmapPtr bm;
  std::unique_ptr<TObjectSpriteInfoEntry> NextEntry;
};

struct TObjectSpriteInfo {
  int32_t MaxObject = 0;
  std::vector<std::unique_ptr<TObjectSpriteInfoEntry>> Entries;
  int32_t ForegroundPriority = 0;
  int32_t FullShifts = 0;
  std::vector<int32_t> SpriteNumbers;
  std::vector<int32_t> SpriteXOffs;
  std::vector<int32_t> SpriteYOffs;
};

TObjectSpriteInfo ReadObjectSpriteInfo(TIniParser* ini, const std::string& section);

}  // namespace zentrova
