#include "app/commands.hpp"

#include <algorithm>
#include <memory>
#include <optional>

#include "app/game_graphics.hpp"
#include "app/level_png_export.hpp"
#include "app/level_road.hpp"
#include "app/tiled_map_export.hpp"
#include "app/view_zoom.hpp"
#include "base/file_system.hpp"
#include "image/png.hpp"
#include "level/level_export.hpp"
#include "level/level_loading.hpp"
#include "level/level_names.hpp"
#include "streams/safe_file.hpp"
#include "tiles/tile_bitmap.hpp"

namespace zentrova {

namespace {

constexpr const char* TILESET_PICTURE_NAME = "Tileset.png";

// Requesters open where the last one was answered, at first in the game's folder.
std::string RequesterFolder(const TViewerState& state) {
  return state.LastFolder.empty() ? state.GameDir : state.LastFolder;
}

// The chosen path, with its folder remembered for the next requester.
std::string Remembered(TViewerState& state, const std::string& path, bool isFolder) {
  if (!path.empty()) state.LastFolder = isFolder ? path : DirectoryPart(path);
  return path;
}

std::string WithPngExtension(const std::string& path) {
  return LowerCase(ExtensionPart(path)) == "png" ? path : path + ".png";
}

// The tile attribute file lies among the game's own files, which share its extension.
std::string TileAttributesFilter(const TViewerState& state) {
  std::string extension = LowerCase(state.GameExt.empty() ? "" : state.GameExt.substr(1));
  return (extension.empty() ? "" : "Game files:" + extension + ";") + "All files:*";
}

void DiscardMouseClicks(TViewerState& state) {
  if (!state.Input) return;
  state.Input->MouseHit(1);
  state.Input->MouseHit(2);
  state.Input->MouseHit(3);
}

// Progress notices at most every tenth of a second (a redraw waits for the window's frame rate), and
// the last one of a known total always.
TProgress NoticeProgress(TViewerState& state, const std::string& notice, const std::string& unit,
                         const std::string& ending) {
  auto lastShown = std::make_shared<std::optional<uint32_t>>();
  return [&state, notice, unit, ending, lastShown](int32_t done, int32_t total) {
    uint32_t now = state.Clock ? state.Clock->Milliseconds() : 0;
    if (*lastShown && now - **lastShown < 100 && done != total) return;
    *lastShown = now;
    ShowNotice(state, notice, CountText(done, total, unit) + ending);
  };
}

void ReportUnwritten(TViewerState& state, const std::vector<std::string>& failed) {
  if (failed.empty()) return;
  std::string text = "Couldn't write " + failed.front();
  if (failed.size() > 1) text += "\n(and " + std::to_string(failed.size() - 1) + " more files)";
  state.Dialogs->MessageBox(text, true);
}

// The notice at the end of an export: where its files went, or why there were none.
void ReportExport(TViewerState& state, const TExportResult& result, const std::string& folder,
                  const std::string& nothing) {
  if (result.Nothing()) {
    state.Dialogs->MessageBox(nothing, false);
  } else if (!result.failed.empty()) {
    ReportUnwritten(state, result.failed);
  } else {
    state.Dialogs->MessageBox(ExportSummary(result.written.size(), folder), false);
  }
}

}  // namespace

void ShowNotice(TViewerState& state, const std::string& text, const std::string& progress) {
  if (!state.Graphics || !state.Screen) return;
  double zoom = state.ZoomFactor;
  SetZoom(state, 1.0);
  state.Graphics->Clear();
  state.Screen->SetColorRGB(colour::WHITE);
  state.Graphics->DrawText(text, 0, 0);
  if (!progress.empty()) {
    state.Graphics->DrawText(progress, 0, static_cast<float>(state.Graphics->TextHeight(text) + 4));
  }
  state.Graphics->Present();
  SetZoom(state, zoom);
}

std::string LevelInformationText(TViewerState& state) {
  const TVorticonMap& map = *state.CurrentMap;
  auto n = [](int64_t value) { return std::to_string(value); };
  std::string name = state.LevelNumber == -1 ? FilePart(state.LevelFile)
                                             : LevelFileName(state.Config, state.GameExt, state.LevelNumber);
  return "Level " + n(state.LevelNumber) + ":\t" + name + "\n\nMap Size:\t" + n(map.Width) + " x " +
         n(map.Height) + "\nPlane Size:\t" + n(map.PlaneSize) + " x " + n(map.PlaneCount) +
         "\n\n--- TED variables ---\nView Origin:\t" + n(map.PortX) + ", " + n(map.PortY) +
         "\nViewport Size:\t" + n(map.PortW) + " x " + n(map.PortH) + " (" + n(8 * map.PortW) + " x " +
         n(8 * map.PortH) + " pixels)";
}

std::string CountText(int32_t done, int32_t total, const std::string& unit) {
  int32_t last = total > 0 ? total : done;
  std::string count =
      total > 0 ? std::to_string(done) + " of " + std::to_string(total) : std::to_string(done);
  return count + " " + unit + (last == 1 ? "" : "s");
}

bool HasTiles(const TViewerState& state) {
  return state.TileBitmap && state.TileBitmap->PixelCount() > 0;
}

bool SaveTilesetPicture(const TViewerState& state, const std::string& path) {
  if (!HasTiles(state)) return false;
  return SavePNG(TilesetPicture(*state.TileBitmap, state.TileSize), path, false);
}

void ForEachExportedLevel(TViewerState& state, bool allLevels, const TProgress& progress,
                          const std::function<void()>& exportLevel) {
  if (!allLevels) {
    exportLevel();
    if (progress) progress(1, 1);
    return;
  }
  // The levels whose files are there give the total; one that then does not load is skipped.
  BuildLevelList(state);
  const int32_t total = static_cast<int32_t>(std::count_if(state.LevelList.begin(), state.LevelList.end(),
                                                           [](const std::string& n) { return !n.empty(); }));
  const int32_t shown = state.LevelNumber;
  auto showAgain = [&] {
    state.LevelNumber = shown;
    LoadLevel(state, shown == -1 ? state.LevelFile : "");
  };
  int32_t done = 0;
  try {
    for (int32_t n = 0; n < LEVEL_SLOTS; ++n) {
      if (state.LevelList[static_cast<size_t>(n)].empty()) continue;
      state.LevelNumber = n;
      if (LoadLevel(state, "") == 0) exportLevel();
      if (progress) progress(++done, total);
    }
  } catch (...) {
    showAgain();
    throw;
  }
  showAgain();
}

TExportResult ExportLevels(TViewerState& state, bool combined, bool allLevels, bool removeBorders,
                           const std::string& folder, const TProgress& progress) {
  TExportResult result;
  ForEachExportedLevel(state, allLevels, progress,
                       [&] { result.Add(ExportLevelImages(state, combined, removeBorders, folder)); });
  return result;
}

TExportResult ExportGameGraphics(TViewerState& state, const std::string& folder, const TProgress& progress) {
  TExportResult result;
  if (!state.GameReader) return result;
  int32_t done = 0;
  auto told = [&](const std::string& path, bool written) {
    (written ? result.written : result.failed).push_back(path);
    if (progress) progress(++done, 0);
  };
  state.GameReader->OnFileExported = told;
  state.GameReader->ExportAll(folder);
  state.GameReader->OnFileExported = nullptr;
  if (state.ExtendedTilesets) {
    state.ExtendedTilesets->OnFileExported = told;
    state.ExtendedTilesets->ExportAll(folder);
    state.ExtendedTilesets->OnFileExported = nullptr;
  }
  return result;
}

void SaveTilesetCommand(TViewerState& state) {
  if (!HasTiles(state)) {
    state.Dialogs->MessageBox(NO_TILES, false);
  } else {
    std::string path =
        Remembered(state,
                   state.Dialogs->FileRequester("Save Tileset Bitmap as ...", "PNG Images:png", true,
                                                JoinPath(RequesterFolder(state), TILESET_PICTURE_NAME)),
                   false);
    if (!path.empty()) path = WithPngExtension(path);
    if (!path.empty() && !SaveTilesetPicture(state, path)) ReportUnwritten(state, {path});
  }
  FlushAllKeys(state);
}

void LoadTilesetCommand(TViewerState& state) {
  std::string path =
      Remembered(state,
                 state.Dialogs->FileRequester("Open Tileset File...", "Pictures:png,bmp;All files:*", false,
                                              RequesterFolder(state)),
                 false);
  if (!path.empty()) {
    BitmapPtr tiles = LoadTileBitmap(path, state.GamePalette);
    const int32_t size = state.TileSize;
    int32_t count = tiles ? (tiles->fHeight / size) * (tiles->fWidth / size) : 0;
    if (!tiles) {
      state.Dialogs->MessageBox("Coulnd't load a Tileset image from that file!", true);
    } else if (count < 1) {
      state.Dialogs->MessageBox("Couldn't load a Tileset from that image.", true);
    } else {
      // Only whole tiles are kept, so the picture always becomes one column: the exports and the
      // saved tileset look tiles up there and must find the ones the view shows.
      int32_t width = tiles->fWidth / size * size, height = tiles->fHeight / size * size;
      if (width != tiles->fWidth || height != tiles->fHeight) tiles = tiles->Crop(0, 0, width, height);
      tiles->RearrangeTiles(size, size, 1);
      InstallTiles(state, tiles);
    }
  }
  FlushAllKeys(state);
}

void LoadTileAttributesCommand(TViewerState& state) {
  std::string path =
      Remembered(state,
                 state.Dialogs->FileRequester("Open TileInfo File...", TileAttributesFilter(state), false,
                                              RequesterFolder(state)),
                 false);
  if (!path.empty()) {
    int64_t count = state.TileCount;
    int64_t size = GetFileSize(path);
    if (size != 12 * count) count = size / 12;
    try {
      auto attributes = TVorticonTileAttributes::ReadAttributes(path, static_cast<uint16_t>(count));
      if (attributes) {
        attributes->GenerateAnims();
        state.TileAttributes = attributes;
      }
    } catch (...) {
      state.Dialogs->MessageBox("Couldn't load tile info, sorry.", true);
    }
  }
  DiscardMouseClicks(state);
  if (state.Input) state.Input->MouseWheel();
  FlushAllKeys(state);
}

void ShowLevelInformation(TViewerState& state) {
  if (!state.CurrentMap) return;
  state.Dialogs->MessageBox(LevelInformationText(state), false);
  FlushAllKeys(state);
}

// The pictures go where the user says, as F4's do: the working directory may be anything (a
// source tree under ./run), and the game's own folder may be read-only.
void ExportLevelCommand(TViewerState& state, bool combined, bool allLevels) {
  std::string folder = Remembered(
      state,
      state.Dialogs->FolderRequester("Where do you want to save the level pictures?", RequesterFolder(state)),
      true);
  if (folder.empty()) {
    FlushAllKeys(state);
    return;
  }
  bool removeBorders =
      state.Dialogs->AskYesNo("Do you wish to remove the borders in the exported images?", false);
  FlushAllKeys(state);
  DiscardMouseClicks(state);
  const std::string notice = "Grabbing Level and saving to PNG. This may take a few seconds...";
  ShowNotice(state, notice, "");
  TProgress progress = allLevels ? NoticeProgress(state, notice, "level", "") : TProgress();
  ReportExport(state, ExportLevels(state, combined, allLevels, removeBorders, folder, progress), folder,
               NO_LEVELS);
  FlushAllKeys(state);
}

void ExportGraphicsCommand(TViewerState& state) {
  if (!state.GameReader) return;
  std::string folder = Remembered(
      state,
      state.Dialogs->FolderRequester("Where do you want to export the images?", RequesterFolder(state)),
      true);
  if (!folder.empty()) {
    const std::string notice = "Exporting graphics. This may take a few seconds...";
    ShowNotice(state, notice, "");
    ReportExport(state, ExportGameGraphics(state, folder, NoticeProgress(state, notice, "file", " written")),
                 folder, NO_GRAPHICS);
  }
  FlushAllKeys(state);
}

void ExportTiledCommand(TViewerState& state, bool allLevels) {
  std::string folder = Remembered(
      state,
      state.Dialogs->FolderRequester("Where do you want to save the Tiled map?", RequesterFolder(state)),
      true);
  if (!folder.empty()) {
    const std::string notice = "Making the Tiled map. This may take a few seconds...";
    ShowNotice(state, notice, "");
    TProgress progress = allLevels ? NoticeProgress(state, notice, "level", "") : TProgress();
    try {
      ReportExport(state,
                   WriteTiledFiles(MakeTiledMaps(state, allLevels, TLayerEncoding::Csv, progress), folder),
                   folder, NO_LEVELS);
    } catch (const TiledExportError& e) {
      state.Dialogs->MessageBox(e.what(), true);
    } catch (const FileWriteError& e) {
      state.Dialogs->MessageBox(e.what(), true);
    }
  }
  FlushAllKeys(state);
}

}  // namespace zentrova
