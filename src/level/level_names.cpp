#include "level/level_names.hpp"

#include "app/game_files.hpp"
#include "base/file_system.hpp"
#include "base/text_helpers.hpp"

namespace zentrova {

std::string LevelFileName(TViewerState& state, int32_t n) {
  std::string prefix = UpperCase(state.Config.GetString("ALIAS", "level_prefix" + state.GameExt, "LEVEL"));
  return prefix + FormatDecimal(n, 2, true) + state.GameExt;
}

std::optional<int32_t> ParseLevelNumber(TViewerState& state, const std::string& path) {
  std::string name = UpperCase(FilePart(path));
  for (int32_t n = 0; n < LEVEL_SLOTS; ++n) {
    std::string standard = LevelFileName(state, n);
    if (name == state.Config.GetString("ALIAS", standard, standard)) return n;
  }
  return std::nullopt;
}

int BuildLevelList(TViewerState& state) {
  state.LevelList.assign(LEVEL_SLOTS, std::string());
  for (int32_t n = 0; n < LEVEL_SLOTS; ++n) {
    std::string name = LevelFileName(state, n);
    if (StreamPtr stream = OpenGameFile(state, state.GameDir + name)) {
      stream->Close();
      state.LevelList[n] = name;
    }
  }
  return 0;
}

}  // namespace zentrova
