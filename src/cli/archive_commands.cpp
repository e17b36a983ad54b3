// zentrova-cli export-archive: every picture of a graphics archive, read without a level or a game
// folder around it.
#include <iostream>
#include <memory>

#include "base/file_system.hpp"
#include "base/log.hpp"
#include "cli/commands.hpp"
#include "cli/headless_run.hpp"
#include "graphics/pics_archive.hpp"
#include "streams/file_stream.hpp"

namespace zentrova::cli {

namespace {

// The kind a file's name tells by its EGA, CGA or VGA prefix (EGAPICS.DD2, cgagraph.ck4).
std::optional<ArchiveKind> KindFromFileName(const std::string& path) {
  const std::string name = UpperCase(FilePart(path));
  if (name.rfind("EGA", 0) == 0) return ArchiveKind::EGA;
  if (name.rfind("CGA", 0) == 0) return ArchiveKind::CGA;
  if (name.rfind("VGA", 0) == 0) return ArchiveKind::VGA;
  return std::nullopt;
}

std::shared_ptr<TPics> CreatePicsReader(ArchiveKind kind) {
  switch (kind) {
    case ArchiveKind::CGA:
      return std::make_shared<TCGAPics>();
    case ArchiveKind::VGA:
      return std::make_shared<TVGAPics>();
    case ArchiveKind::EGA:
      break;
  }
  return std::make_shared<TEGAPics>();
}

int UsageError(const std::string& message) {
  std::cerr << "zentrova-cli: " << message << "\n\n" << UsageText();
  return EXIT_USAGE;
}

// Every export of the reader into folder, with a progress line and the summary line; the exit
// status (also when nothing was there to write). source names the archive in the messages.
int ExportEverything(TGraphicsReader& reader, const std::string& folder, const std::string& source) {
  std::vector<std::string> failed;
  int32_t written = 0;
  {
    TProgressLine progress;  // ends its line before the summary
    reader.OnFileExported = [&](const std::string& exported, bool ok) {
      if (ok) {
        ++written;
      } else {
        failed.push_back(exported);
      }
      progress.Show(std::to_string(written) + (written == 1 ? " file" : " files") + " written");
    };
    reader.ExportAll(folder);
    reader.OnFileExported = nullptr;
  }
  LogLine(std::to_string(written) + " files written to " + folder);
  std::cout << written << " files written to " << folder << "\n";
  if (written == 0 && failed.empty()) return Fail("Nothing to write: " + source + " holds no pictures.");
  return ReportUnwritten(failed);
}

int ExportPicsFile(const TCliOptions& options) {
  const std::string& given = options.positional[0];
  std::optional<ArchiveKind> kind = options.kind ? options.kind : KindFromFileName(given);
  if (!kind) {
    return UsageError("export-archive needs --kind ega|cga|vga: the name " + FilePart(given) +
                      " does not start with EGA, CGA or VGA");
  }
  const std::string path = ResolvePathCase(given);
  if (GetFileKind(path) != FileKind::File) return Fail("Couldn't read " + given + ": there is no such file.");
  StreamPtr file = TFileStream::Open(path, OpenMode::Read);
  if (!file) return Fail("Couldn't read " + given + ": it cannot be opened.");
  LogLine("PICS file = " + path);
  std::shared_ptr<TPics> reader = CreatePicsReader(*kind);
  const bool loaded = reader->LoadPicsFile(file);
  file->Close();
  if (!loaded) return Fail("Couldn't read " + given + ": it ends inside its PICS header.");
  LogLine("Found " + std::to_string(reader->FontCount) + " font glyphs, " +
          std::to_string(reader->TileCount) + " tiles, " + std::to_string(reader->ImageCount) +
          " pictures and " + std::to_string(reader->SpriteCount) + " sprites.");
  std::optional<std::string> folder = OutputFolder(options);
  if (!folder) return Fail("Couldn't create the folder " + *options.outDir);
  return ExportEverything(*reader, *folder, given);
}

}  // namespace

int RunExportArchive(const TCliOptions& options) {
  switch (options.positional.size()) {
    case 1:
      return ExportPicsFile(options);
    default:
      return UsageError("export-archive HEAD DICT GRAPH (a chunked archive) is not available in this build");
  }
}

}  // namespace zentrova::cli
