// zentrova-cli import-tiled: a level file from its Tiled map.
#include "base/file_system.hpp"
#include "cli/commands.hpp"
#include "streams/safe_file.hpp"
#include "tiled/level_tiled_import.hpp"

namespace zentrova::cli {

int RunImportTiled(const TCliOptions& options) {
  const std::string& map = options.positional[0];
  const std::string& level = *options.outDir;
  try {
    const TVorticonMap read = ImportTiledLevel(map);
    // The folder is made only for a map that gives a level.
    const std::string folder = DirectoryPart(level);
    if (!folder.empty() && !CreateFolder(folder)) return Fail("Couldn't create the folder " + folder);
    WriteImportedLevel(read, map, level, options.compression);
  } catch (const TiledImportError& e) {
    return Fail(e.what());
  } catch (const FileWriteError& e) {
    return Fail(e.what());
  }
  TExportResult result;
  result.written.push_back(level);
  return Report(result, DirectoryPart(level), "");
}

}  // namespace zentrova::cli
