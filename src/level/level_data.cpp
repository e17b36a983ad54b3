/*
 * Writes a level's data as one JSON document or one file per CSV table, and sorts the paths into
 * written and failed. A file that fails with FileWriteError does not keep the later ones from
 * being tried.
 */
#include "level/level_data.hpp"

#include <span>

#include "base/file_system.hpp"
#include "level/level_csv.hpp"
#include "level/level_json.hpp"
#include "streams/safe_file.hpp"

namespace zentrova {

namespace {

void WriteText(TExportResult& result, const std::string& path, const std::string& text) {
  bool written = true;
  try {
    WriteFileSafely(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  } catch (const FileWriteError&) {
    // Other exceptions are not caught here and end the export.
    written = false;
  }
  (written ? result.written : result.failed).push_back(path);
}

}  // namespace

TExportResult ExportLevelData(const TLevelData& data, LevelDataFormat format, const std::string& folder) {
  TExportResult result;
  if (!data.Map) return result;
  TExportNamer names(data.Names);
  auto path = [&](const std::vector<TNamePart>& name) { return JoinPath(folder, names.Name(name)); };
  if (format == LevelDataFormat::Json) {
    WriteText(result, path({data.FileBase, ".json"}), LevelJson(data));
  } else {
    for (const TCsvTable& table : LevelCsvTables(data)) {
      std::vector<TNamePart> name{data.FileBase, table.Name};
      // The namer gets the highest plane number along with the current one: with three planes,
      // plane 1 is passed as 1 and 2.
      if (table.Plane)
        name.push_back(TNameNumber{*table.Plane, static_cast<int64_t>(data.Map->Planes.size()) - 1});
      name.push_back(".csv");
      WriteText(result, path(name), table.Text);
    }
  }
  return result;
}

}  // namespace zentrova
