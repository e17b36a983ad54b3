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
    written = false;
  }
  (written ? result.written : result.failed).push_back(path);
}

}  // namespace

TExportResult ExportLevelData(const TLevelData& data, LevelDataFormat format, const std::string& folder) {
  TExportResult result;
  if (!data.Map) return result;
  const std::string base = JoinPath(folder, data.FileBase);
  if (format == LevelDataFormat::Json) {
    WriteText(result, base + ".json", LevelJson(data));
  } else {
    for (const TCsvTable& table : LevelCsvTables(data))
      WriteText(result, base + table.Name + ".csv", table.Text);
  }
  return result;
}

}  // namespace zentrova
