// export-archive: any chunked archive of the family read without a level, its layout from a GFXINFO
// record or detected, and everything it holds written with the log of what was found.
#include <iostream>

#include "app/commands.hpp"
#include "base/export_result.hpp"
#include "base/file_system.hpp"
#include "base/log.hpp"
#include "cli/commands.hpp"
#include "cli/console_dialogs.hpp"
#include "cli/progress_line.hpp"
#include "graphics/chunk_archive.hpp"
#include "graphics/chunk_head.hpp"
#include "graphics/graphics_info.hpp"
#include "streams/endian_stream.hpp"
#include "streams/file_stream.hpp"

namespace zentrova::cli {

namespace {

constexpr int64_t DICTIONARY_BYTES = 1020;

std::shared_ptr<TEGAGraphReader> CreateArchiveReader(const std::string& kind) {
  if (kind == "cga") return std::make_shared<TCGAGraphReader>();
  if (kind == "vga") return std::make_shared<TVGAGraphReader>();
  return std::make_shared<TEGAGraphReader>();
}

int ExportChunkedArchive(const TCliOptions& options) {
  const std::string& headPath = options.positional[0];
  const std::string& dictPath = options.positional[1];
  const std::string& graphPath = options.positional[2];
  const std::string kind = ArchiveKind(options, headPath);
  if (kind.empty()) {
    std::cerr << "zentrova-cli: can't tell from the name " << FilePart(headPath)
              << " whether the archive is EGA, CGA or VGA; give --kind\n\n"
              << UsageText();
    return EXIT_USAGE;
  }
  for (auto [given, limit] : {std::pair{headPath, TEGAHEAD::MAX_FILE_BYTES},
                              std::pair{graphPath, TEGAGraphReader::MAX_GRAPHICS_BYTES}}) {
    if (std::optional<int> refused = RefuseTooLarge(given, ResolvePathCase(given), limit)) return *refused;
  }
  const std::string folder = *options.outDir;
  if (!CreateFolder(folder)) return Fail("Couldn't create the folder " + folder);

  TLogFile log(JoinPath(folder, "log.txt"));
  TScopedLogRedirect toFolder(log);
  TConsoleDialogs user(options.answer);
  TScopedUserChannel channel(user);

  const int64_t dictSize = GetFileSize(ResolvePathCase(dictPath));
  if (dictSize < DICTIONARY_BYTES) {
    return Fail("Couldn't read the dictionary " + dictPath + " (it needs 1020 bytes, 255 nodes)");
  }
  auto reader = CreateArchiveReader(kind);
  reader->SetUserChannel(&user);
  reader->dict = ReadHuffDictionary(ResolvePathCase(dictPath));
  StreamPtr graph = TFileStream::Open(ResolvePathCase(graphPath), OpenMode::Read);
  if (!graph) return Fail("Couldn't open the graphics file " + graphPath);
  reader->in = LittleEndianStream(graph);
  reader->head = ReadEGAHEAD(ResolvePathCase(headPath), 0, graph->Size(), nullptr, user);
  if (!reader->head) return Fail("Couldn't read the offset table " + headPath);
  if (options.gfxinfo) {
    reader->info = ReadGraphicsInfo(ResolvePathCase(*options.gfxinfo));
    if (!reader->info) return Fail("Couldn't read the GFXINFO record " + *options.gfxinfo + " (46 bytes)");
  }
  try {
    reader->Init(0, 1, 2);
  } catch (const TUserAbort& abort) {
    LogLine(abort.what());
    return Fail(abort.what());
  }
  if (options.saveGfxinfo) {
    bool saved = false;
    reader->info->SaveToFile(*options.saveGfxinfo, &saved);
    if (!saved) return Fail("Couldn't write " + *options.saveGfxinfo);
  }

  return Report(ExportEverything(*reader, folder), folder, "The archive holds nothing to export.");
}

}  // namespace

std::string ArchiveKind(const TCliOptions& options, const std::string& file) {
  if (options.kind) return *options.kind;
  const std::string prefix = UpperCase(FilePart(file).substr(0, 3));
  return prefix == "EGA" || prefix == "CGA" || prefix == "VGA" ? LowerCase(prefix) : "";
}

TExportResult ExportEverything(TGraphicsReader& reader, const std::string& folder) {
  TProgressLine progress;
  TExportResult result = ExportReaderFiles(reader, folder, [&](int32_t done, int32_t total) {
    progress.Show(CountText(done, total, "file") + " written");
  });
  progress.End();
  return result;
}

int RunExportArchive(const TCliOptions& options) {
  // HEAD DICT GRAPH for a chunked archive, one file for a PICS archive.
  return options.positional.size() == 3 ? ExportChunkedArchive(options) : ExportPicsArchive(options);
}

}  // namespace zentrova::cli
