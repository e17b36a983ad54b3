// The viewer's commands that leave the plain view: tilesets, tile attributes, level information and
// the exports. Each key's command asks its questions, then runs the operation below it, which the
// command-line program also calls with its own answers.
#pragma once

#include <string>
#include <vector>

#include "app/level_exports.hpp"
#include "app/level_road.hpp"
#include "app/viewer_state.hpp"
#include "base/export_result.hpp"

namespace zentrova {

// What the commands say when an export finds nothing to write.
inline constexpr const char* NO_TILES = "There are no tiles to save.";
inline constexpr const char* NO_LEVELS = "There are no levels to export.";
inline constexpr const char* NO_GRAPHICS = "There are no graphics of this game to export.";

// "3 of 19 levels" when the total is known, else "120 files".
std::string CountText(int32_t done, int32_t total, const std::string& unit);

// The notice shown while long work runs: nothing else is drawn until the loop's next frame, so it
// stays up; the progress line below it is redrawn as the work goes on.
void ShowNotice(TViewerState& state, const std::string& text, const std::string& progress);

// The text of the level information box (F1).
std::string LevelInformationText(TViewerState& state);

// Whether a tileset with at least one pixel is loaded (a game without its graphics files has an
// empty one).
bool HasTiles(const TViewerState& state);

// The tileset as a picture of 13 tiles per row (one column when the count is not a multiple of 13),
// logged. Nothing is written without tiles.
TExportResult SaveTilesetPicture(const TViewerState& state, const std::string& path);

// Runs exportLevel on the current level, or on every level in turn until it returns false (a file it
// could not write); the shown level is loaded again afterwards, also when exportLevel throws.
void ForEachExportedLevel(TViewerState& state, bool allLevels, const TProgress& progress,
                          const std::function<bool()>& exportLevel);

// The export of the current level, or of every level (the shown level is loaded again afterwards).
TExportResult ExportLevels(TViewerState& state, const TLevelExport& what, bool allLevels,
                           const std::string& folder, const TProgress& progress);

// Every graphic of the game into folder. Like every export, it stops at the first file that cannot be
// written.
TExportResult ExportGameGraphics(TViewerState& state, const std::string& folder, const TProgress& progress,
                                 ExportNames names = ExportNames::Classic);
// Every export of one reader into folder (zentrova-cli export-archive).
TExportResult ExportReaderFiles(TGraphicsReader& reader, const std::string& folder,
                                const TProgress& progress);

// The commands as the keys start them.
void SaveTilesetCommand(TViewerState& state);
void LoadTilesetCommand(TViewerState& state);
void LoadTileAttributesCommand(TViewerState& state);
void ShowLevelInformation(TViewerState& state);
void ExportLevelCommand(TViewerState& state, bool combined, bool allLevels);
void ExportGraphicsCommand(TViewerState& state);
void ExportTiledCommand(TViewerState& state, bool allLevels);

}  // namespace zentrova
