// Any text as the configuration: every section read as a sprite section, then the sprite selection
// of two levels through a reader that has every fourth sprite. The arrays must match max_object and
// the chains must end.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/level_sprite_images.hpp"
#include "app/viewer_state.hpp"
#include "base/log.hpp"
#include "graphics/graphics_reader.hpp"
#include "level/level_sprites.hpp"
#include "streams/memory_stream.hpp"

namespace {

using namespace zentrova;

// Sprites whose number is a multiple of four exist; the others are missing.
class TSparseSprites : public TGraphicsReader {
 public:
  BitmapPtr GetSpriteBM(uint16_t index) override {
    return index % 4 == 0 ? CreateBitmap(1 + index % 3, 2, palette, 1) : nullptr;
  }
};

void CheckInfo(const TObjectSpriteInfo& info) {
  size_t slots = info.MaxObject < 0 ? 0 : static_cast<size_t>(info.MaxObject) + 1;
  if (info.Entries.size() != slots || info.SpriteNumbers.size() != slots ||
      info.SpriteXOffs.size() != slots || info.SpriteYOffs.size() != slots) {
    __builtin_trap();
  }
  for (size_t i = 0; i < slots; ++i) {
    const TObjectSpriteInfoEntry* entry = info.Entries[i].get();
    if (entry && entry->Sprite != info.SpriteNumbers[i]) __builtin_trap();
    for (; entry; entry = entry->NextEntry.get()) {
      if (entry->Sprite == -1 || entry->xmask != -1) __builtin_trap();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TLogFile log("/dev/null");
  TScopedLogRedirect quiet(log);

  TViewerState state;
  state.Config.Init();
  state.Config.LoadIniFile(
      std::make_shared<TMemoryStream>(std::make_shared<std::vector<uint8_t>>(data, data + size)), true);
  for (const std::string& section : state.Config.GetSections())
    CheckInfo(ReadObjectSpriteInfo(&state.Config, section));

  state.GameExt = ".CK1";
  state.GameReader = std::make_shared<TSparseSprites>();
  for (int32_t level : {1, 80, 1}) {
    state.LevelNumber = level;
    LoadLevelSprites(state);
    // A section named "" counts as loaded from the start: the state keeps its empty record.
    if (state.LoadedSpriteSection.empty()) continue;
    CheckInfo(state.ObjectSprites);
    size_t slots = state.MaxSpriteValue < 0 ? 0 : static_cast<size_t>(state.MaxSpriteValue) + 1;
    if (state.LevelSpriteBitmaps.size() != slots || state.LevelSpriteImages.size() != slots) __builtin_trap();
    for (uint32_t v = 0; v <= 65535; v += 257) HasSpriteImage(state, static_cast<uint16_t>(v));
  }
  return 0;
}
