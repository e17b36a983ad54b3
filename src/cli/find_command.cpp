/*
 * Searches the current level, or all levels with --all, for cells whose tile or info value lies in
 * a range, and prints each hit as it is found. The hit count links the two callbacks: once it
 * leaves zero, progress is no longer shown among the results.
 */
#include <iostream>

#include "app/commands.hpp"
#include "app/level_finder.hpp"
#include "cli/commands.hpp"
#include "cli/headless_run.hpp"
#include "cli/progress_line.hpp"

namespace zentrova::cli {

// The parser has made sure that exactly one of --tile and --value was given.
int RunFind(const TCliOptions& options) {
  THeadlessRun run(options);
  if (std::optional<int> status = run.StartWithoutView(options.positional[0])) return *status;
  const int plane = options.tile ? TILE_PLANE : INFO_PLANE;
  const TValueRange range = options.tile ? *options.tile : *options.value;
  TProgressLine progress;
  int64_t found = 0;
  FindInLevels(
      run.State(), plane, range, options.all,
      [&](const TFoundCell& cell) {
        if (found++ == 0) progress.End();  // the lines start where the progress line was
        std::cout << FoundCellLine(cell) << "\n";
      },
      [&](int32_t done, int32_t total) {
        if (options.all && found == 0) progress.Show(CountText(done, total, "level") + " searched");
      });
  progress.End();
  // Finding nothing counts as failure, so a script can tell from status 0 or 1 whether the value
  // is used.
  if (found > 0) return EXIT_DONE;
  const std::string what = (plane == TILE_PLANE ? "Tile " : "Info value ") + RangeText(range, true) + " (" +
                           RangeText(range) + ")";
  return Fail(what + " is used nowhere in " +
              (options.all ? "the levels of this game" : CurrentLevelName(run.State())) + ".");
}

}  // namespace zentrova::cli
