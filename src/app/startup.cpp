/*
 * Takes the program from a level file's name to a shown level, with TViewerState carrying the
 * results from step to step. PrepareViewerState must come first: it fills GameDir, GameExt, the
 * configuration and the window size, which StartGameLog, OpenViewerWindow and LoadFirstLevel then
 * read. The last two answer false on failure. LevelNotLoadedText stands apart from that state and
 * looks only at the file it is given.
 */
#include "app/startup.hpp"

#include <unistd.h>

#include "app/config_file.hpp"
#include "app/embedded_files.hpp"
#include "app/game_files.hpp"
#include "app/level_road.hpp"
#include "app/viewer_window.hpp"
#include "base/application.hpp"
#include "base/file_system.hpp"
#include "base/log.hpp"
#include "level/level_loading.hpp"
#include "level/level_names.hpp"
#include "level/vorticon_map.hpp"

namespace zentrova {

std::string LevelNotLoadedText(const std::string& levelFile) {
  std::string reason;
  switch (GetFileKind(levelFile)) {
    case FileKind::None:
      reason = "no such file";
      break;
    case FileKind::Folder:
      reason = "a folder, not a file";
      break;
    case FileKind::Other:
      reason = "not a file";  // a named pipe or a device, never opened
      break;
    case FileKind::File:
      // Asked without opening it: opening a named pipe would wait for a writer.
      if (access(ResolvePathCase(levelFile).c_str(), R_OK) != 0) {
        reason = "the file cannot be read";
      } else if (GetFileSize(levelFile) < TVorticonMapHeader::HEADERSIZE) {
        // Only a size below HEADERSIZE counts as too short; a readable file of exactly that size
        // falls through to "not a level file".
        reason = "too short to be a level";
      } else {
        reason = "not a level file";
      }
      break;
  }
  return std::string(LEVEL_NOT_LOADED) + "\n" + levelFile + ": " + reason;
}

void PrepareViewerState(TViewerState& state, const std::string& levelFile) {
  SetApplicationTitle(VIEWER_TITLE);
  state.LevelFile = levelFile;
  // A bare file name lies in the working directory, not in the root folder.
  std::string folder = DirectoryPart(levelFile);
  // With no folder part, "LEVEL01.CK1" gives "./", while a name starting with '/' gives "/". The
  // empty test must precede levelFile[0].
  state.GameDir = (folder.empty() && !levelFile.empty() && levelFile[0] != '/' ? "." : folder) + "/";
  // The dot is part of GameExt and the case is evened out: "level01.ck1" gives ".CK1".
  state.GameExt = '.' + UpperCase(ExtensionPart(levelFile));
  state.ConfigFiles = LoadConfiguration(state.Config, state.ConfigFile, ProcessConfigPlaces());
  state.ScreenWidth = state.Config.GetInt("VIEWER", "width", 640);
  state.ScreenHeight = state.Config.GetInt("VIEWER", "height", 480);
  InstallFileRedirectHook(state);
}

void StartGameLog(TViewerState& state) {
  LogLine("Game dir = " + state.GameDir);
  LogConfigFiles(state.ConfigFiles);
  // Needs GameDir and GameExt, so PrepareViewerState must have run.
  state.EmbeddedFiles = LoadEmbeddedFiles(state.Config, state.GameDir, state.GameExt);
}

bool OpenViewerWindow(TViewerState& state) {
  SetApplicationTitle(LevelCaption(FilePart(state.LevelFile)));
  LogParagraph();
  LogText("Starting graphics mode ... ");
  int32_t rate = state.Config.GetInt("VIEWER", "hz", 60);
  int32_t depth = state.Config.GetInt("VIEWER", "bpp", 0);
  state.Graphics->OpenWindow(state.ScreenWidth, state.ScreenHeight, depth, rate);
  // A width of 0 after OpenWindow is the sign that no window came up.
  if (state.Graphics->Width() == 0) {
    LogLine("ERROR");
    state.Dialogs->MessageBox(
        "Couldn't start graphics mode!\n\nPlease edit Zentrova.ini and enter\nsupported values in the "
        "[VIEWER] section.",
        true);
    return false;
  }
  LogLine("OK");
  if (PixmapPtr icon = ProgramIcon()) state.Graphics->SetIcon(*icon);
  state.Graphics->SetFilteredImages(false);
  return true;
}

bool LoadFirstLevel(TViewerState& state) {
  // -1 marks a level known only by its file name; TViewLoop::StepLevel does nothing for it.
  state.LevelNumber = -1;
  if (std::optional<int32_t> number = ParseLevelNumber(state.Config, state.GameExt, state.LevelFile)) {
    state.LevelNumber = *number;
    // The empty name makes LoadLevel go by LevelNumber, which must therefore be set first.
    LoadLevel(state, "");
  } else {
    LoadLevel(state, state.LevelFile);
  }
  return state.CurrentMap != nullptr;
}

}  // namespace zentrova
