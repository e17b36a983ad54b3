#include "app/commands.hpp"

#include "level/level_names.hpp"
#include "platform/file_system.hpp"

namespace zentrova {

std::string LevelInformationText(TViewerState& state) {
  const TVorticonMap& map = *state.CurrentMap;
  auto n = [](int64_t value) { return std::to_string(value); };
  std::string name = state.LevelNumber == -1 ? FilePart(state.LevelFile) : LevelFileName(state, state.LevelNumber);
  return "Level " + n(state.LevelNumber) + ":\t" + name + "\n\nMap Size:\t" + n(map.Width) + " x " + n(map.Height) +
         "\nPlane Size:\t" + n(map.PlaneSize) + " x " + n(map.PlaneCount) +
         "\n\n--- TED variables ---\nView Origin:\t" + n(map.PortX) + ", " + n(map.PortY) + "\nViewport Size:\t" +
         n(map.PortW) + " x " + n(map.PortH) + " (" + n(8 * map.PortW) + " x " + n(8 * map.PortH) + " pixels)";
}

void ShowLevelInformation(TViewerState& state) {
  if (!state.CurrentMap) return;
  state.Dialogs->MessageBox(LevelInformationText(state), false);
  if (state.Keyboard) state.Keyboard->FlushAllKeys();
}

}  // namespace zentrova
