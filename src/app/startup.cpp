#include "app/startup.hpp"

#include "app/game_files.hpp"
#include "app/log.hpp"
#include "level/level_loading.hpp"
#include "level/level_names.hpp"
#include "platform/application.hpp"
#include "platform/file_system.hpp"

namespace zentrova {

std::string LevelFileFromArguments(const std::vector<std::string>& arguments) {
  if (arguments.size() == 1 && GetFileKind(arguments[0]) == FileKind::File) return arguments[0];
  return std::string();
}

void PrepareViewerState(TViewerState& state, const std::string& levelFile) {
  SetApplicationTitle(VIEWER_TITLE);
  state.LevelFile = levelFile;
  state.GameDir = DirectoryPart(levelFile) + "/";
  state.GameExt = "." + UpperCase(ExtensionPart(levelFile));
  state.Config.LoadIniFile(CONFIG_FILE, true);
  state.ScreenWidth = state.Config.GetInt("VIEWER", "width", 640);
  state.ScreenHeight = state.Config.GetInt("VIEWER", "height", 480);
  InstallFileRedirectHook(state);
}

void StartGameLog(TViewerState& state) { LogLine("Game dir = " + state.GameDir); }

bool LoadFirstLevel(TViewerState& state) {
  state.LevelNumber = -1;
  if (std::optional<int32_t> number = ParseLevelNumber(state, state.LevelFile)) {
    state.LevelNumber = *number;
    LoadLevel(state, "");
  } else {
    LoadLevel(state, state.LevelFile);
  }
  return state.CurrentMap != nullptr;
}

}  // namespace zentrova
