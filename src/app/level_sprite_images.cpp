/*
 * Picks the sprite section for the game and level and fills the state's sprite tables from it,
 * indexed by info value. The section's name is remembered, so levels that share a section reuse
 * its images.
 */
#include "app/level_sprite_images.hpp"

#include "base/log.hpp"
#include "graphics/graphics_reader.hpp"

namespace zentrova {

int LoadLevelSprites(TViewerState& state) {
  std::string set = state.Config.GetString("ALIAS", state.GameExt, state.GameExt);
  // A level's own entry wins over the game's common section: for set "X", the level number is
  // looked up in "SPRITESETSX", with "SPRITESX" as the fallback.
  std::string section =
      state.Config.GetString("SPRITESETS" + set, std::to_string(state.LevelNumber), "SPRITES" + set);
  LogText("Sprite section for level " + std::to_string(state.LevelNumber) + " is " + section);
  // The tables are left as they are, so anything that empties them must also reset
  // LoadedSpriteSection.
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
    // A negative number means the value has no sprite; its slots stay null and nothing is logged.
    if (sprite < 0) continue;
    if (BitmapPtr bitmap = state.GameReader->GetSpriteBM(static_cast<uint16_t>(sprite))) {
      LogLine("Info value " + std::to_string(i) + " uses sprite number " + std::to_string(sprite));
      state.LevelSpriteBitmaps[i] = bitmap;
      // Without graphics only the bitmaps are filled in.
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

}  // namespace zentrova
