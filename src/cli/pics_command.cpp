// export-archive with one PICS file: every picture of the archive, read without a level or a game
// folder around it, and the log of what was found, into the chosen folder.
#include <iostream>
#include <memory>

#include "app/commands.hpp"
#include "base/file_system.hpp"
#include "base/log.hpp"
#include "cli/commands.hpp"
#include "graphics/pics_archive.hpp"
#include "streams/file_stream.hpp"

namespace zentrova::cli {

namespace {

std::shared_ptr<TPics> CreatePicsReader(const std::string& kind) {
  if (kind == "cga") return std::make_shared<TCGAPics>();
  if (kind == "vga") return std::make_shared<TVGAPics>();
  return std::make_shared<TEGAPics>();
}

}  // namespace

int ExportPicsArchive(const TCliOptions& options) {
  const std::string& given = options.positional[0];
  const std::string kind = ArchiveKind(options, given);
  if (kind.empty()) {
    std::cerr << "zentrova-cli: can't tell from the name " << FilePart(given)
              << " whether the PICS file is EGA, CGA or VGA; give --kind\n\n"
              << UsageText();
    return EXIT_USAGE;
  }
  const std::string path = ResolvePathCase(given);
  if (GetFileKind(path) != FileKind::File) return Fail("Couldn't read " + given + ": there is no such file.");
  if (std::optional<int> refused = RefuseTooLarge(given, path, TPics::MAX_FILE_BYTES)) return *refused;
  StreamPtr file = TFileStream::Open(path, OpenMode::Read);
  if (!file) return Fail("Couldn't read " + given + ": it cannot be opened.");
  const std::string folder = *options.outDir;
  if (!CreateFolder(folder)) return Fail("Couldn't create the folder " + folder);

  TLogFile log(JoinPath(folder, "log.txt"));
  TScopedLogRedirect toFolder(log);
  LogLine("PICS file = " + path);
  std::shared_ptr<TPics> reader = CreatePicsReader(kind);
  const bool loaded = reader->LoadPicsFile(file);
  file->Close();
  if (!loaded) return Fail("Couldn't read " + given + ": it ends inside its PICS header.");
  LogLine("Found " + std::to_string(reader->FontCount) + " font glyphs, " +
          std::to_string(reader->TileCount) + " tiles, " + std::to_string(reader->ImageCount) +
          " pictures and " + std::to_string(reader->SpriteCount) + " sprites.");
  TExportResult result = ExportEverything(*reader, folder, options.names.value_or(ExportNames::Classic));
  LogLine(ExportSummary(result.written.size(), folder));
  return Report(result, folder, "Nothing to write: " + given + " holds no pictures.");
}

}  // namespace zentrova::cli
