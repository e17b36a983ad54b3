#include "level/level_sprites.hpp"

#include "app/viewer_state.hpp"
#include "base/log.hpp"
#include "graphics/graphics_reader.hpp"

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
  for (int n = 2; last; ++n) {
    last->NextEntry = ReadEntry(ini, section, base + "_" + std::to_string(n));
    last = last->NextEntry.get();
  }
  return first;
}

TObjectSpriteInfo ReadObjectSpriteInfo(TIniParser* ini, const std::string& section) {
  TObjectSpriteInfo info;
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
    info.Entries.push_back(TObjectSpriteInfoEntry::ReadEntries(*ini, section, base));
    info.SpriteNumbers.push_back(ini->GetInt(section, base + ".sprite", -1));
    info.SpriteXOffs.push_back(ini->GetInt(section, base + ".xoff", 0));
    info.SpriteYOffs.push_back(ini->GetInt(section, base + ".yoff", 0));
  }
  return info;
}

int LoadLevelSprites(TViewerState& state) {
  std::string set = state.Config.GetString("ALIAS", state.GameExt, state.GameExt);
  std::string section =
      state.Config.GetString("SPRITESETS" + set, std::to_string(state.LevelNumber), "SPRITES" + set);
  LogText("Sprite section for level " + std::to_string(state.LevelNumber) + " is " + section);
  if (section == state.LoadedSpriteSection) {
    LogLine(" (already loaded)");
    return 0;
  }
  LogLine("");
  state.LinkType = state.Config.GetInt(section, "linktype", 0);
  state.LoadedSpriteSection = section;
  state.ObjectSprites = ReadObjectSpriteInfo(&state.Config, section);
  state.MaxSpriteValue = state.ObjectSprites.MaxObject;
  // Any max_object below 0 describes no values (not only -1, whose + 1 gives no slots by itself).
  size_t slots = state.MaxSpriteValue < 0 ? 0 : static_cast<size_t>(state.MaxSpriteValue) + 1;
  state.LevelSpriteBitmaps.assign(slots, nullptr);
  state.LevelSpriteImages.assign(slots, nullptr);
  for (int32_t i = 0; i <= state.MaxSpriteValue; ++i) {
    int32_t sprite = state.ObjectSprites.SpriteNumbers[i];
    if (sprite < 0) continue;
    if (BitmapPtr bitmap = state.GameReader->GetSpriteBM(static_cast<uint16_t>(sprite))) {
      LogLine("Info value " + std::to_string(i) + " uses sprite number " + std::to_string(sprite));
      state.LevelSpriteBitmaps[i] = bitmap;
      if (state.Graphics) {
        PixmapPtr pixmap = bitmap->ToPixmap(true);
        state.LevelSpriteImages[i] =
            state.Graphics->CreateImage(*pixmap, pixmap->Width(), pixmap->Height(), 1);
      }
    }
    if (!state.LevelSpriteImages[i]) {
      LogLine("ERROR: cannot load sprite for info value " + std::to_string(i) +
              " (sprite number: " + std::to_string(sprite) + ")");
    }
  }
  return 0;
}

bool HasSpriteImage(const TViewerState& state, uint16_t v) {
  return v != 0 && v <= state.MaxSpriteValue && v < state.LevelSpriteImages.size() &&
         state.LevelSpriteImages[v];
}

}  // namespace zentrova
