#include <iostream>

#include "app/commands.hpp"
#include "base/file_system.hpp"
#include "cli/commands.hpp"
#include "cli/headless_run.hpp"
#include "cli/progress_line.hpp"

namespace zentrova::cli {

namespace {

// The folder for the files, created when it does not exist; "" for the working directory.
std::optional<std::string> OutputFolder(const TCliOptions& options) {
  if (!options.outDir) return std::string();
  if (!CreateFolder(*options.outDir)) return std::nullopt;
  return *options.outDir;
}

int ReportUnwritten(const std::vector<std::string>& failed) {
  if (failed.empty()) return EXIT_DONE;
  for (const std::string& path : failed) std::cerr << "Couldn't write " << path << "\n";
  return EXIT_FAILED;
}

}  // namespace

int RunExportLevel(const TCliOptions& options) {
  std::optional<std::string> folder = OutputFolder(options);
  if (!folder) return Fail("Couldn't create the folder " + *options.outDir);
  THeadlessRun run(options);
  if (std::optional<int> status = run.StartWithoutView(options.positional[0])) return *status;
  TProgressLine progress;
  std::vector<std::string> failed =
      ExportLevels(run.State(), options.combined, options.all, options.noBorders, *folder, [&](int32_t done) {
        if (options.all)
          progress.Show(std::to_string(done) + (done == 1 ? " level" : " levels") + " exported");
      });
  return ReportUnwritten(failed);
}

int RunExportGraphics(const TCliOptions& options) {
  std::optional<std::string> folder = OutputFolder(options);
  if (!folder) return Fail("Couldn't create the folder " + *options.outDir);
  THeadlessRun run(options);
  if (std::optional<int> status = run.StartWithoutView(options.positional[0])) return *status;
  if (!run.State().GameReader) return Fail("There are no graphics of this game to export.");
  TProgressLine progress;
  std::vector<std::string> failed = ExportGameGraphics(run.State(), *folder, [&](int32_t done) {
    progress.Show(std::to_string(done) + (done == 1 ? " file" : " files") + " written");
  });
  return ReportUnwritten(failed);
}

int RunSaveTileset(const TCliOptions& options) {
  THeadlessRun run(options);
  if (std::optional<int> status = run.StartWithoutView(options.positional[0])) return *status;
  if (!run.State().TileBitmap) return Fail("There are no tiles to save.");
  const std::string& out = options.positional[1];
  return SaveTilesetPicture(run.State(), out) ? EXIT_DONE : Fail("Couldn't write " + out);
}

}  // namespace zentrova::cli
