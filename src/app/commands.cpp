#include "app/commands.hpp"

#include <memory>
#include <optional>

#include "app/game_graphics.hpp"
#include "app/level_pictures.hpp"
#include "app/level_road.hpp"
#include "app/view_zoom.hpp"
#include "base/file_system.hpp"
#include "image/png.hpp"
#include "level/level_export.hpp"
#include "level/level_loading.hpp"
#include "level/level_names.hpp"
#include "tiles/tile_bitmap.hpp"

namespace zentrova {

namespace {

constexpr int32_t TILES_PER_ROW = 13;

void DiscardMouseClicks(TViewerState& state) {
  if (!state.Input) return;
  state.Input->MouseHit(1);
  state.Input->MouseHit(2);
  state.Input->MouseHit(3);
}

// The notice shown while an export runs: nothing else is drawn until the loop's next frame, so it
// stays up; the progress line is redrawn as the work goes on.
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

// Progress notices at most every tenth of a second: a redraw waits for the window's frame rate.
TProgress NoticeProgress(TViewerState& state, const std::string& notice, const std::string& unit) {
  auto lastShown = std::make_shared<std::optional<uint32_t>>();
  return [&state, notice, unit, lastShown](int32_t done) {
    uint32_t now = state.Clock ? state.Clock->Milliseconds() : 0;
    if (*lastShown && now - **lastShown < 100) return;
    *lastShown = now;
    ShowNotice(state, notice, std::to_string(done) + " " + unit + (done == 1 ? "" : "s") + " done");
  };
}

void ReportUnwritten(TViewerState& state, const std::vector<std::string>& failed) {
  if (failed.empty()) return;
  std::string text = "Couldn't write " + failed.front();
  if (failed.size() > 1) text += "\n(and " + std::to_string(failed.size() - 1) + " more files)";
  state.Dialogs->MessageBox(text, true);
}

}  // namespace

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

bool SaveTilesetPicture(const TViewerState& state, const std::string& path) {
  if (!state.TileBitmap) return false;
  BitmapPtr copy = state.TileBitmap->Clone();
  copy->RearrangeTiles(state.TileSize, state.TileSize, TILES_PER_ROW);
  return SavePNG(copy, path, false);
}

std::vector<std::string> ExportLevels(TViewerState& state, bool combined, bool allLevels, bool removeBorders,
                                      const std::string& folder, const TProgress& progress) {
  if (!allLevels) {
    std::vector<std::string> failed = ExportLevelImages(state, combined, removeBorders, folder);
    if (progress) progress(1);
    return failed;
  }
  std::vector<std::string> failed;
  int32_t shown = state.LevelNumber;
  int32_t done = 0;
  for (int32_t n = 0; n < LEVEL_SLOTS; ++n) {
    state.LevelNumber = n;
    if (LoadLevel(state, "") != 0) continue;
    std::vector<std::string> unwritten = ExportLevelImages(state, combined, removeBorders, folder);
    failed.insert(failed.end(), unwritten.begin(), unwritten.end());
    if (progress) progress(++done);
  }
  state.LevelNumber = shown;
  LoadLevel(state, shown == -1 ? state.LevelFile : "");
  return failed;
}

std::vector<std::string> ExportGameGraphics(TViewerState& state, const std::string& folder,
                                            const TProgress& progress) {
  std::vector<std::string> failed;
  if (!state.GameReader) return failed;
  int32_t done = 0;
  auto told = [&](const std::string& path, bool written) {
    if (!written) failed.push_back(path);
    if (progress) progress(++done);
  };
  state.GameReader->OnFileExported = told;
  state.GameReader->ExportAll(folder);
  state.GameReader->OnFileExported = nullptr;
  if (state.ExtendedTilesets) {
    state.ExtendedTilesets->OnFileExported = told;
    state.ExtendedTilesets->ExportAll(folder);
    state.ExtendedTilesets->OnFileExported = nullptr;
  }
  return failed;
}

void SaveTilesetCommand(TViewerState& state) {
  std::string path =
      state.Dialogs->FileRequester("Save Tileset Bitmap as ...", "PNG Images:png", true, state.GameDir);
  if (!path.empty() && state.TileBitmap && !SaveTilesetPicture(state, path)) ReportUnwritten(state, {path});
  FlushAllKeys(state);
}

void LoadTilesetCommand(TViewerState& state) {
  std::string path = state.Dialogs->FileRequester("Open Tileset File...", "", false, state.GameDir);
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
  std::string path = state.Dialogs->FileRequester("Open TileInfo File...", "", false, state.GameDir);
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

void ExportLevelCommand(TViewerState& state, bool combined, bool allLevels) {
  bool removeBorders =
      state.Dialogs->AskYesNo("Do you wish to remove the borders in the exported images?", false);
  FlushAllKeys(state);
  DiscardMouseClicks(state);
  const std::string notice = "Grabbing Level and saving to PNG. This may take a few seconds...";
  ShowNotice(state, notice, "");
  TProgress progress = allLevels ? NoticeProgress(state, notice, "level") : TProgress();
  ReportUnwritten(state, ExportLevels(state, combined, allLevels, removeBorders, "", progress));
}

void ExportGraphicsCommand(TViewerState& state) {
  if (!state.GameReader) return;
  std::string folder = state.Dialogs->FolderRequester("Where do you want to export the images?", "");
  if (!folder.empty()) {
    const std::string notice = "Exporting graphics. This may take a few seconds...";
    ShowNotice(state, notice, "");
    ReportUnwritten(state, ExportGameGraphics(state, folder, NoticeProgress(state, notice, "file")));
  }
  FlushAllKeys(state);
}

}  // namespace zentrova
