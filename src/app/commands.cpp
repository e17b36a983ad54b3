#include "app/commands.hpp"

#include <algorithm>
#include <memory>
#include <optional>

#include "app/game_graphics.hpp"
#include "app/level_road.hpp"
#include "app/tiled_map_export.hpp"
#include "app/view_zoom.hpp"
#include "base/file_system.hpp"
#include "base/log.hpp"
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
  // A cancelled requester gives an empty path, which leaves the earlier folder in place. For a
  // file the folder part is kept, for a folder the path itself.
  if (!path.empty()) state.LastFolder = isFolder ? path : DirectoryPart(path);
  return path;
}

// The case of an existing extension doesn't matter: "a.PNG" stays as it is, while "a.bmp" becomes
// "a.bmp.png".
std::string WithPngExtension(const std::string& path) {
  return LowerCase(ExtensionPart(path)) == "png" ? path : path + ".png";
}

// The tile attribute file lies among the game's own files, which share its extension.
std::string TileAttributesFilter(const TViewerState& state) {
  // The first character of GameExt is its dot: ".CK1" gives "Game files:ck1;All files:*". Without
  // an extension the filter is just "All files:*".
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
  // Shared, because a std::function can be copied and the copies must agree on the last time. It
  // starts empty, so the first call shows its notice whatever the clock says.
  auto lastShown = std::make_shared<std::optional<uint32_t>>();
  return [&state, notice, unit, ending, lastShown](int32_t done, int32_t total) {
    uint32_t now = state.Clock ? state.Clock->Milliseconds() : 0;
    // The unsigned difference stays right when the millisecond counter wraps. A total of 0 can't
    // match a positive count, so with an unknown total the last count may stay undrawn.
    if (*lastShown && now - **lastShown < 100 && done != total) return;
    *lastShown = now;
    ShowNotice(state, notice, CountText(done, total, unit) + ending);
  };
}

// Runs the exporter's ExportAll (a graphics reader's or the extended tilesets') into folder, adding
// its files to result and counting them to progress; false when it stopped at a file it could not
// write: one file that cannot be written is told with its reason, not followed by all the others.
template <typename Exporter>
bool ExportFilesOf(Exporter& exporter, const std::string& folder, TExportResult& result,
                   const TProgress& progress) {
  struct TStopped {};
  exporter.OnFileExported = [&](const std::string& path, bool written, const std::string& reason) {
    if (!written) {
      result.Fail(path, reason);
      throw TStopped{};
    }
    result.written.push_back(path);
    if (progress) progress(static_cast<int32_t>(result.written.size()), 0);
  };
  bool whole = true;
  try {
    exporter.ExportAll(folder);
  } catch (const TStopped&) {
    whole = false;
  }
  exporter.OnFileExported = nullptr;
  return whole;
}

// The file an export could not write, why, and what it wrote before it stopped there.
std::string UnwrittenNotice(const TExportResult& result, const std::string& folder) {
  return UnwrittenText(result.failed.front(), result.failure) +
         "\n\nThe export stopped there: " + ExportSummary(result.written.size(), folder) + ".";
}

// The notice at the end of an export: where its files went, or why there were none.
void ReportExport(TViewerState& state, const TExportResult& result, const std::string& folder,
                  const std::string& nothing) {
  if (result.Nothing()) {
    state.Dialogs->MessageBox(nothing, false);
  } else if (!result.failed.empty()) {
    state.Dialogs->MessageBox(UnwrittenNotice(result, folder), true);
  } else {
    std::string incomplete = IncompleteLevelsText(result.incomplete);
    state.Dialogs->MessageBox(
        ExportSummary(result.written.size(), folder) + (incomplete.empty() ? "" : "\n\n" + incomplete),
        false);
  }
}

}  // namespace

void ShowNotice(TViewerState& state, const std::string& text, const std::string& progress) {
  // Without a window there is nowhere to draw, so exports can run with the notice left out.
  if (!state.Graphics || !state.Screen) return;
  double zoom = state.ZoomFactor;
  // The text is laid out at zoom 1, so its size and the position of the progress line don't depend
  // on the view's zoom. The earlier factor is put back once the picture has been presented.
  SetZoom(state, 1.0);
  state.Graphics->Clear();
  state.Screen->SetColorRGB(colour::WHITE);
  state.Graphics->DrawText(text, 0, 0);
  if (!progress.empty()) {
    // The progress line starts 4 units below the text's measured height.
    state.Graphics->DrawText(progress, 0, static_cast<float>(state.Graphics->TextHeight(text) + 4));
  }
  state.Graphics->Present();
  SetZoom(state, zoom);
}

std::string LevelInformationText(TViewerState& state) {
  const TVorticonMap& map = *state.CurrentMap;
  auto n = [](int64_t value) { return std::to_string(value); };
  return "Level " + n(state.LevelNumber) + ":\t" + CurrentLevelName(state) + "\n\nMap Size:\t" +
         n(map.Width) + " x " + n(map.Height) + "\nPlane Size:\t" + n(map.PlaneSize) + " x " +
         n(map.PlaneCount) + "\n\n--- TED variables ---\nView Origin:\t" + n(map.PortX) + ", " +
         n(map.PortY) + "\nViewport Size:\t" + n(map.PortW) + " x " + n(map.PortH) + " (" + n(8 * map.PortW) +
         " x " + n(8 * map.PortH) + " pixels)";
}

std::string CountText(int32_t done, int32_t total, const std::string& unit) {
  // The plural follows the total when there is one, else the count: (1, 19) gives "1 of 19
  // levels", (1, 1) gives "1 of 1 level" and (1, 0) gives "1 level".
  int32_t last = total > 0 ? total : done;
  std::string count =
      total > 0 ? std::to_string(done) + " of " + std::to_string(total) : std::to_string(done);
  return count + " " + unit + (last == 1 ? "" : "s");
}

bool HasTiles(const TViewerState& state) {
  return state.TileBitmap && state.TileBitmap->PixelCount() > 0;
}

TExportResult SaveTilesetPicture(const TViewerState& state, const std::string& path) {
  TExportResult result;
  if (!HasTiles(state)) return result;
  std::string reason;
  if (SavePNG(TilesetPicture(*state.TileBitmap, state.TileSize), path, false, &reason)) {
    LogLine("Tileset saved to " + path + " (" + CountText(state.TileCount, 0, "tile") + ")");
    result.written.push_back(path);
  } else {
    LogLine("ERROR: " + UnwrittenText(path, reason));
    result.Fail(path, reason);
  }
  return result;
}

void ForEachExportedLevel(TViewerState& state, bool allLevels, const TProgress& progress,
                          const std::function<bool()>& exportLevel) {
  ForEachLevel(state, allLevels, exportLevel, progress, IncompleteLevel::LeaveToReport);
}

TExportResult ExportLevels(TViewerState& state, const TLevelExport& what, bool allLevels,
                           const std::string& folder, const TProgress& progress) {
  TExportResult result;
  ForEachExportedLevel(state, allLevels, progress, [&] {
    result.Add(ExportLevel(state, what, folder));
    return result.failed.empty();
  });
  return result;
}

TExportResult ExportGameGraphics(TViewerState& state, const std::string& folder, const TProgress& progress,
                                 ExportNames names) {
  TExportResult result;
  if (!state.GameReader) return result;
  state.GameReader->Names = names;
  if (ExportFilesOf(*state.GameReader, folder, result, progress) && state.ExtendedTilesets) {
    state.ExtendedTilesets->Names = names;
    ExportFilesOf(*state.ExtendedTilesets, folder, result, progress);
  }
  return result;
}

TExportResult ExportReaderFiles(TGraphicsReader& reader, const std::string& folder,
                                const TProgress& progress) {
  TExportResult result;
  ExportFilesOf(reader, folder, result, progress);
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
    if (!path.empty()) {
      TExportResult result = SaveTilesetPicture(state, WithPngExtension(path));
      if (result.failed.empty()) {
        state.Dialogs->MessageBox(
            CountText(state.TileCount, 0, "tile") + " saved to " + result.written.front(), false);
      } else {
        state.Dialogs->MessageBox(UnwrittenText(result.failed.front(), result.failure), true);
      }
    }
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
      std::string reason = UnreadableReason(path);
      LogLine("ERROR: Couldn't load a tileset from " + path + ": " +
              (reason.empty() ? "neither a picture nor a tileset file" : reason));
      state.Dialogs->MessageBox("Coulnd't load a Tileset image from that file!", true);
    } else if (count < 1) {
      LogLine("ERROR: Couldn't load a tileset from " + path + ": smaller than one tile");
      state.Dialogs->MessageBox("Couldn't load a Tileset from that image.", true);
    } else {
      // Only whole tiles are kept, so the picture always becomes one column: the exports and the
      // saved tileset look tiles up there and must find the ones the view shows.
      int32_t width = tiles->fWidth / size * size, height = tiles->fHeight / size * size;
      if (width != tiles->fWidth || height != tiles->fHeight) tiles = tiles->Crop(0, 0, width, height);
      tiles->RearrangeTiles(size, size, 1);
      InstallTiles(state, tiles);
      LogLine("Tileset loaded from " + path + " (" + CountText(count, 0, "tile") + ")");
      state.Dialogs->MessageBox(CountText(count, 0, "tile") + " loaded from " + path, false);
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
    // A file that cannot be opened is told like one that cannot be used: the user chose it.
    std::string reason = UnreadableReason(path);
    try {
      auto attributes = reason.empty()
                            ? TVorticonTileAttributes::ReadAttributes(path, static_cast<uint16_t>(count))
                            : nullptr;
      if (attributes) {
        attributes->GenerateAnims();
        state.TileAttributes = attributes;
        const std::string tiles = CountText(attributes->numtiles, 0, "tile");
        LogLine("Tile attributes loaded from " + path + " (" + tiles + ")");
        state.Dialogs->MessageBox("Tile attributes of " + tiles + " loaded from " + path, false);
      } else if (reason.empty()) {
        reason = "it cannot be opened";
      }
    } catch (const std::exception& e) {
      reason = e.what();
    } catch (...) {
      reason = "unknown error";
    }
    if (!reason.empty()) {
      LogLine("ERROR: Couldn't load tile info from " + path + ": " + reason);
      state.Dialogs->MessageBox("Couldn't load tile info, sorry.\n\n" + path + ": " + reason, true);
    }
  }
  DiscardMouseClicks(state);
  if (state.Input) state.Input->MouseWheel();
  FlushAllKeys(state);
}

void ShowLevelInformation(TViewerState& state) {
  if (!state.CurrentMap) return;
  // Where the game and the log are: a viewer started from the desktop's menu logs out of sight.
  state.Dialogs->MessageBox(LevelInformationText(state) + "\n\nGame dir:\t" + AbsolutePath(state.GameDir) +
                                "\nLog file:\t" + AbsolutePath(ProcessLog().Path()),
                            false);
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
  // Escape or closing the box cancels the export: "No" alone would export with the borders.
  const Answer borders =
      state.Dialogs->AskYesNoCancel("Do you wish to remove the borders in the exported images?");
  FlushAllKeys(state);
  if (borders == Answer::Cancel) return;
  const TLevelExport what = ConfiguredLevelExport(state, combined, borders == Answer::Yes);
  DiscardMouseClicks(state);
  const std::string notice = "Grabbing Level and saving to PNG. This may take a few seconds...";
  ShowNotice(state, notice, "");
  TProgress progress = allLevels ? NoticeProgress(state, notice, "level", "") : TProgress();
  ReportExport(state, ExportLevels(state, what, allLevels, folder, progress), folder, NO_LEVELS);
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
    TExportResult result = ExportGameGraphics(
        state, folder, NoticeProgress(state, notice, "file", " written"), ConfiguredExportNames(state));
    // The progress shown last may be an earlier count (it is redrawn at most ten times a second), and
    // it stays visible behind the final notice.
    ShowNotice(state, notice, CountText(static_cast<int32_t>(result.written.size()), 0, "file") + " written");
    ReportExport(state, result, folder, NO_GRAPHICS);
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
