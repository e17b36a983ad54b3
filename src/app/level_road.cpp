/*
 * Finds, reads and makes current a level, and walks through all levels of the game by loading them
 * one after another. LoadLevel works on the shared viewer state: the map is replaced first, then
 * what depends on it, namely links, sprites, zoom and tileset. The walk uses the same state, so
 * each visit sees its level as CurrentMap, and the level shown before is loaded again at the end.
 */
#include "app/level_road.hpp"

#include <algorithm>
#include <optional>

#include "app/game_files.hpp"
#include "app/level_sprite_images.hpp"
#include "app/level_tileset.hpp"
#include "app/view_zoom.hpp"
#include "app/viewer_channel.hpp"
#include "base/file_system.hpp"
#include "base/log.hpp"
#include "level/level_loading.hpp"
#include "level/level_names.hpp"
#include "level/vorticon_map.hpp"

namespace zentrova {

namespace {

// Null both when the file does not open and when reading it throws, so the caller has one failure
// to test.
MapPtr ReadLevel(TViewerState& state, const std::string& path, bool compressed) {
  StreamPtr stream = OpenGameFile(state, path);
  if (!stream) return nullptr;
  try {
    return ReadVorticonMap(stream, compressed);
  } catch (const std::exception& e) {
    // Only a header shorter than the reading it was detected with gets here.
    LogLine(std::string("ERROR: ") + e.what());
    return nullptr;
  }
}

}  // namespace

std::string IncompleteLevelNotice(const std::string& name, const TVorticonMap& map) {
  const TMapShortfall& missing = map.Missing;
  // At least 1, since the position is found by dividing by it: in a map 50 wide, index 130 is
  // X=30, Y=2.
  const int32_t width = std::max<int32_t>(map.Width, 1);
  return name + " is damaged: " + std::to_string(missing.Bytes) +
         " bytes of its planes are missing,\nfrom plane " + std::to_string(missing.Plane) +
         " at X=" + std::to_string(missing.Index % width) + ", Y=" + std::to_string(missing.Index / width) +
         " on; those cells read as 0.";
}

std::string CurrentLevelName(TViewerState& state) {
  return state.LevelNumber == -1 ? FilePart(state.LevelFile)
                                 : LevelFileName(state.Config, state.GameExt, state.LevelNumber);
}

int LoadLevel(TViewerState& state, const std::string& requestedPath, IncompleteLevel incomplete) {
  std::string path = requestedPath.empty()
                         ? state.GameDir + LevelFileName(state.Config, state.GameExt, state.LevelNumber)
                         : requestedPath;
  // Kept so that a failed load can put it back; CurrentMap is cleared so that a map found there
  // later can only be the new one.
  MapPtr previous = state.CurrentMap;
  state.CurrentMap = nullptr;

  if (StreamPtr file = OpenGameFile(state, path)) {
    std::string name = FilePart(path);
    LogParagraph();
    LogText("Attempting to detect compression type of \"" + name + "\" ... ");
    LevelCompression verdict = DetectLevelCompression(file);
    LogLine(CompressionLogText(verdict));
    // Detection is done with this stream; ReadLevel opens the file anew and so starts from its
    // beginning.
    file->Close();
    TViewerChannel user(state);
    // No value means that no reading was chosen, and the load then ends as a failure.
    if (std::optional<bool> compressed = ChooseLevelReading(user, verdict, name)) {
      state.CurrentMap = ReadLevel(state, path, *compressed);
    }
    // The log alone would leave the damage unseen: the level looks whole where the cells read as 0.
    if (state.CurrentMap && state.CurrentMap->Missing.Bytes > 0 && incomplete == IncompleteLevel::Tell) {
      user.Message(IncompleteLevelNotice(name, *state.CurrentMap), false);
    }
  }

  int result = 0;
  if (!state.CurrentMap) {
    state.CurrentMap = previous;
    result = 1;
  } else {
    // The list belongs to the map just replaced.
    state.LinkList.reset();
    if (state.GameReader) LoadLevelSprites(state);
  }
  SetZoom(state, state.ZoomFactor);
  if (result == 0 && state.ExtendedTilesets) SelectLevelTileset(state);
  return result;
}

int BuildLevelList(TViewerState& state) {
  // Starts from empty names, so entries of files that are gone do not survive a rebuild.
  state.LevelList.assign(LEVEL_SLOTS, std::string());
  for (int32_t n = 0; n < LEVEL_SLOTS; ++n) {
    std::string name = LevelFileName(state.Config, state.GameExt, n);
    if (StreamPtr stream = OpenGameFile(state, state.GameDir + name)) {
      stream->Close();
      state.LevelList[n] = name;
    }
  }
  return 0;
}

void ForEveryLevel(TViewerState& state, const std::function<bool()>& visit, const TProgress& progress,
                   IncompleteLevel incomplete) {
  // The levels whose files are there give the total; one that then does not load is skipped.
  BuildLevelList(state);
  const int32_t total = static_cast<int32_t>(std::count_if(state.LevelList.begin(), state.LevelList.end(),
                                                           [](const std::string& n) { return !n.empty(); }));
  const int32_t shown = state.LevelNumber;
  // An unnumbered level has no name to derive from -1, so it is loaded again from LevelFile.
  auto showAgain = [&] {
    state.LevelNumber = shown;
    LoadLevel(state, shown == -1 ? state.LevelFile : "", incomplete);
  };
  int32_t done = 0;
  try {
    for (int32_t n = 0; n < LEVEL_SLOTS; ++n) {
      if (state.LevelList[static_cast<size_t>(n)].empty()) continue;
      // Set before loading, because both the file name and the sprite section are chosen by it.
      state.LevelNumber = n;
      // A level that fails to load counts as "go on" without visit being called, since CurrentMap
      // then still holds another level.
      const bool goOn = LoadLevel(state, "", incomplete) != 0 || visit();
      // Told before the loop may end, so the level at which visit stops is counted too.
      if (progress) progress(++done, total);
      if (!goOn) break;
    }
  } catch (...) {
    showAgain();
    throw;
  }
  showAgain();
}

void ForEachLevel(TViewerState& state, bool allLevels, const std::function<bool()>& visit,
                  const TProgress& progress, IncompleteLevel incomplete) {
  if (allLevels) {
    ForEveryLevel(state, visit, progress, incomplete);
    return;
  }
  // The return value has no use here: there is no further level to stop.
  visit();
  if (progress) progress(1, 1);
}

}  // namespace zentrova
