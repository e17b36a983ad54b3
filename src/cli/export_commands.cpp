/*
 * Runs the four subcommands that write pictures, level data, a tileset or Tiled maps, and turns
 * what they wrote into messages and an exit status. Each starts a THeadlessRun without a view,
 * gives up with its status if that fails, then hands the loaded state to an export function whose
 * TExportResult goes to Report. The level and graphics exports make their folder before starting,
 * the Tiled export after its maps are made. Where a progress line is shown, it is ended before
 * Report prints.
 */
#include <iostream>

#include "app/commands.hpp"
#include "app/tiled_map_export.hpp"
#include "base/file_system.hpp"
#include "cli/commands.hpp"
#include "cli/headless_run.hpp"
#include "cli/progress_line.hpp"
#include "graphics/latch_archive.hpp"
#include "streams/safe_file.hpp"

namespace zentrova::cli {

namespace {

// The folder for the files, created when it does not exist; "" for the working directory.
std::optional<std::string> OutputFolder(const TCliOptions& options) {
  // An empty string is success here and only nullopt is failure, so callers must test the optional
  // and not the text.
  if (!options.outDir) return std::string();
  if (!CreateFolder(*options.outDir)) return std::nullopt;
  return *options.outDir;
}

// The folder as the summary names it: the working directory when none was given.
std::string FolderName(const std::string& folder) {
  return folder.empty() ? CurrentDirectory() : folder;
}

}  // namespace

int Report(const TExportResult& result, const std::string& folder, const std::string& nothing) {
  if (result.Nothing()) return Fail(nothing);
  std::cout << ExportSummary(result.written.size(), FolderName(folder)) << "\n";
  if (std::string incomplete = IncompleteLevelsText(result.incomplete); !incomplete.empty()) {
    std::cout << incomplete << "\n";
  }
  // Incomplete levels alone still give EXIT_DONE; a failed file gives EXIT_FAILED even when others
  // were written. With three files written before one fails, the summary counts three and the
  // status is 1.
  if (result.failed.empty()) return EXIT_DONE;
  std::cerr << UnwrittenText(result.failed.front(), result.failure) << " (the export stopped there)\n";
  return EXIT_FAILED;
}

int RunExportLevel(const TCliOptions& options) {
  std::optional<std::string> folder = OutputFolder(options);
  // Dereferencing outDir is sound because OutputFolder fails only when a folder was named.
  if (!folder) return Fail("Couldn't create the folder " + *options.outDir);
  THeadlessRun run(options);
  if (std::optional<int> status = run.StartWithoutView(options.positional[0])) return *status;
  TLevelExport what;
  what.Pictures = {
      .Combined = options.combined, .RemoveBorders = options.noBorders, .Scale = options.scale.value_or(1)};
  what.Layers = options.layers;
  what.Data = options.data;
  what.Names = options.names.value_or(ExportNames::Classic);
  TProgressLine progress;
  TExportResult result =
      ExportLevels(run.State(), what, options.all, *folder, [&](int32_t done, int32_t total) {
        // Without --all the callback shows nothing, so a single level is exported with no progress
        // line.
        if (options.all) progress.Show(CountText(done, total, "level") + " exported");
      });
  progress.End();
  return Report(result, *folder, NO_LEVELS);
}

int RunExportGraphics(const TCliOptions& options) {
  std::optional<std::string> folder = OutputFolder(options);
  if (!folder) return Fail("Couldn't create the folder " + *options.outDir);
  THeadlessRun run(options);
  if (std::optional<int> status = run.StartWithoutView(options.positional[0])) return *status;
  // The reader can be null even after a successful start, so it is tested before the export needs
  // it.
  if (!run.State().GameReader) return Fail(NO_GRAPHICS);
  TProgressLine progress;
  TExportResult result = ExportGameGraphics(
      run.State(), *folder,
      [&](int32_t done, int32_t total) { progress.Show(CountText(done, total, "file") + " written"); },
      options.names.value_or(ExportNames::Classic));
  progress.End();
  // Exported all the same, as blank pictures: say which files they should have come from.
  if (auto* archive = dynamic_cast<const TSlordaxGraphicsReader*>(run.State().GameReader.get())) {
    // The cast gives null for readers of other classes, which skips this list. These messages
    // leave the exit status to Report.
    for (const std::string& name : archive->UnreadFiles) {
      std::cerr << "Couldn't read " << name
                << ": it is missing or cannot be read, so its images are blank.\n";
    }
  }
  return Report(result, *folder, NO_GRAPHICS);
}

int RunSaveTileset(const TCliOptions& options) {
  THeadlessRun run(options);
  if (std::optional<int> status = run.StartWithoutView(options.positional[0])) return *status;
  if (!HasTiles(run.State())) return Fail(NO_TILES);
  const std::string& out = options.positional[1];
  // The folder part serves only the summary; the picture goes to the path as given, and no folder
  // is created here.
  return Report(SaveTilesetPicture(run.State(), out), DirectoryPart(out), NO_TILES);
}

// The folder is made only once the maps are, so that a level no map can show leaves nothing behind.
int RunExportTiled(const TCliOptions& options) {
  THeadlessRun run(options);
  if (std::optional<int> status = run.StartWithoutView(options.positional[0])) return *status;
  if (!HasTiles(run.State())) return Fail(NO_TILES);
  TProgressLine progress;
  try {
    TTiledFiles files =
        MakeTiledMaps(run.State(), options.all, options.encoding.value_or(TLayerEncoding::Csv),
                      [&](int32_t done, int32_t total) {
                        if (options.all) progress.Show(CountText(done, total, "level") + " made");
                      });
    progress.End();
    std::optional<std::string> folder = OutputFolder(options);
    if (!folder) return Fail("Couldn't create the folder " + *options.outDir);
    return Report(WriteTiledFiles(files, *folder), *folder, NO_LEVELS);
  } catch (const TiledExportError& e) {
    // An exception thrown while the maps are made skips the End above, so the line is closed here
    // before the message.
    progress.End();
    return Fail(e.what());
  } catch (const FileWriteError& e) {
    return Fail(e.what());
  }
}

}  // namespace zentrova::cli
