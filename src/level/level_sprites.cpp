/*
 * Turns a sprite section of the configuration into a table indexed by info value.
 * ReadObjectSpriteInfo walks the values from 0 to max_object and has ReadEntries chain the
 * definitions of each, which ReadEntry reads singly. The first definition's sprite and offsets are
 * also kept in flat vectors parallel to the chains.
 */
#include "level/level_sprites.hpp"

#include <algorithm>

namespace zentrova {

std::unique_ptr<TObjectSpriteInfoEntry> TObjectSpriteInfoEntry::ReadEntry(TIniParser& ini,
                                                                          const std::string& section,
                                                                          const std::string& base) {
  int32_t sprite = ini.GetInt(section, base + ".sprite", -1);
  if (sprite == -1) return nullptr;
  auto entry = std::make_unique<TObjectSpriteInfoEntry>();
  entry->Sprite = sprite;
  entry->XOff = ini.GetInt(section, base + ".xoff", 0);
  entry->YOff = ini.GetInt(section, base + ".yoff", 0);
  entry->Priority = ini.GetInt(section, base + ".priority", 0);
  entry->YFlip = ini.GetInt(section, base + ".yflip", 0);
  return entry;
}

std::unique_ptr<TObjectSpriteInfoEntry> TObjectSpriteInfoEntry::ReadEntries(TIniParser& ini,
                                                                            const std::string& section,
                                                                            const std::string& base) {
  std::unique_ptr<TObjectSpriteInfoEntry> first = ReadEntry(ini, section, base);
  TObjectSpriteInfoEntry* last = first.get();
  // The first definition has no suffix, so numbering goes on at 2: object5, object5_2, object5_3.
  // A gap ends the chain: without a sprite for object5_3, object5_4 is not read.
  for (int n = 2; last; ++n) {
    last->NextEntry = ReadEntry(ini, section, base + "_" + std::to_string(n));
    last = last->NextEntry.get();
  }
  return first;
}

TObjectSpriteInfo ReadObjectSpriteInfo(TIniParser* ini, const std::string& section) {
  TObjectSpriteInfo info;
  // The struct's default of 0 would promise an entry for value 0, which an empty table lacks.
  info.MaxObject = -1;
  if (!ini) return info;
  info.MaxObject = ini->GetInt(section, "max_object", -1);
  info.FullShifts = ini->GetInt(section, "full_shifts", 0);
  info.ForegroundPriority = ini->GetInt(section, "foreground_priority", 3);
  if (info.MaxObject < 0) return info;
  // Info values are 16-bit: a larger max_object describes nothing more and would only cost memory.
  info.MaxObject = std::min(info.MaxObject, 65535);
  for (int32_t i = 0; i <= info.MaxObject; ++i) {
    std::string base = "object" + std::to_string(i);
    // A value without a sprite still gets a null chain, so that the index in each vector stays the
    // info value.
    info.Entries.push_back(TObjectSpriteInfoEntry::ReadEntries(*ini, section, base));
    info.SpriteNumbers.push_back(ini->GetInt(section, base + ".sprite", -1));
    info.SpriteXOffs.push_back(ini->GetInt(section, base + ".xoff", 0));
    info.SpriteYOffs.push_back(ini->GetInt(section, base + ".yoff", 0));
  }
  return info;
}

}  // namespace zentrova
