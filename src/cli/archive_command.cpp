// export-archive: any chunked archive of the family read without a level, its layout from a GFXINFO
// record or detected, and everything it holds written with the log of what was found; and
// import-archive, which reads it the same way and writes the edited graphics back into it.
#include <array>
#include <filesystem>
#include <iostream>

#include "app/commands.hpp"
#include "base/export_result.hpp"
#include "base/file_system.hpp"
#include "base/log.hpp"
#include "cli/commands.hpp"
#include "cli/console_dialogs.hpp"
#include "cli/progress_line.hpp"
#include "graphics/chunk_archive.hpp"
#include "graphics/chunk_archive_import.hpp"
#include "graphics/chunk_head.hpp"
#include "graphics/graphics_info.hpp"
#include "graphics/image_import.hpp"
#include "streams/endian_stream.hpp"
#include "streams/file_stream.hpp"
#include "streams/safe_file.hpp"
#include "streams/stream_util.hpp"

namespace zentrova::cli {

namespace {

// 255 nodes of 4 bytes. This is a lower bound: a longer dictionary file passes the check.
constexpr int64_t DICTIONARY_BYTES = 1020;

// Any kind but "cga" and "vga" gives the EGA reader, even an empty one, so the callers refuse an
// empty kind first and --kind accepts just the three names.
std::shared_ptr<TEGAGraphReader> CreateArchiveReader(const std::string& kind) {
  if (kind == "cga") return std::make_shared<TCGAGraphReader>();
  if (kind == "vga") return std::make_shared<TVGAGraphReader>();
  return std::make_shared<TEGAGraphReader>();
}

// An archive file's name, its size checked before anything is read.
std::optional<int> RefuseTooLargeArchive(const TCliOptions& options) {
  // The dictionary, argument 1, is left out here; the import checks it against a limit of its own.
  for (auto [given, limit] : {std::pair{options.positional[0], TEGAHEAD::MAX_FILE_BYTES},
                              std::pair{options.positional[2], TEGAGraphReader::MAX_GRAPHICS_BYTES}}) {
    if (std::optional<int> refused = RefuseTooLarge(given, ResolvePathCase(given), limit)) return refused;
  }
  return std::nullopt;
}

int ExportChunkedArchive(const TCliOptions& options) {
  const std::string kind = ArchiveKind(options, options.positional[0]);
  if (kind.empty()) return UnknownArchiveKind(options);
  if (std::optional<int> refused = RefuseTooLargeArchive(options)) return *refused;
  const std::string folder = *options.outDir;
  if (!CreateFolder(folder)) return Fail("Couldn't create the folder " + folder);

  TLogFile log(JoinPath(folder, "log.txt"));
  // Locals end in reverse order: the redirect is undone before the log it points to closes, and
  // the channel is put back before the dialogs go.
  TScopedLogRedirect toFolder(log);
  TConsoleDialogs user(options.answer);
  TScopedUserChannel channel(user);
  TOpenedArchive archive = OpenChunkedArchive(options, kind, user);
  if (!archive.reader) return archive.status;
  // Saved ahead of the export, so a record that cannot be written ends the command before any
  // graphics are exported.
  if (options.saveGfxinfo) {
    bool saved = false;
    archive.reader->info->SaveToFile(*options.saveGfxinfo, &saved);
    if (!saved) return Fail("Couldn't write " + *options.saveGfxinfo);
  }

  return Report(ExportEverything(*archive.reader, folder, options.names.value_or(ExportNames::Classic)),
                folder, "The archive holds nothing to export.");
}

}  // namespace

int UnknownArchiveKind(const TCliOptions& options) {
  std::cerr << "zentrova-cli: can't tell from the name " << FilePart(options.positional[0])
            << " whether the archive is EGA, CGA or VGA; give --kind\n\n"
            << UsageText();
  return EXIT_USAGE;
}

// Failure shows as an empty reader with the exit status beside it: the reader is stored in the
// result only once Init has passed, so callers must test it before use. The reader is handed the
// address of user, so callers declare user before the archive and it outlives the reader.
TOpenedArchive OpenChunkedArchive(const TCliOptions& options, const std::string& kind,
                                  TConsoleDialogs& user) {
  const std::string& headPath = options.positional[0];
  const std::string& dictPath = options.positional[1];
  const std::string& graphPath = options.positional[2];
  TOpenedArchive archive;
  const int64_t dictSize = GetFileSize(ResolvePathCase(dictPath));
  if (dictSize < DICTIONARY_BYTES) {
    archive.status = Fail("Couldn't read the dictionary " + dictPath + " (it needs 1020 bytes, 255 nodes)");
    return archive;
  }
  auto reader = CreateArchiveReader(kind);
  reader->SetUserChannel(&user);
  reader->dict = ReadHuffDictionary(ResolvePathCase(dictPath));
  // Opened ahead of the offset table because ReadEGAHEAD is given the size of the graphics file.
  StreamPtr graph = TFileStream::Open(ResolvePathCase(graphPath), OpenMode::Read);
  if (!graph) {
    archive.status = Fail("Couldn't open the graphics file " + graphPath);
    return archive;
  }
  reader->in = LittleEndianStream(graph);
  reader->head = ReadEGAHEAD(ResolvePathCase(headPath), 0, graph->Size(), &archive.entryWidth, user);
  if (!reader->head) {
    archive.status = Fail("Couldn't read the offset table " + headPath);
    return archive;
  }
  // A record given by the user has to be in place before Init runs; without the option, info is
  // not touched here.
  if (options.gfxinfo) {
    reader->info = ReadGraphicsInfo(ResolvePathCase(*options.gfxinfo));
    if (!reader->info) {
      archive.status = Fail("Couldn't read the GFXINFO record " + *options.gfxinfo + " (46 bytes)");
      return archive;
    }
  }
  try {
    reader->Init(0, 1, 2);
  } catch (const TUserAbort& abort) {
    LogLine(abort.what());
    archive.status = Fail(abort.what());
    return archive;
  }
  archive.reader = reader;
  return archive;
}

// --kind wins over the name. Otherwise the first three letters decide, in either case:
// "egahead.ck4" gives "ega", while "maphead.ck4" gives an empty text, which callers must treat as
// unknown.
std::string ArchiveKind(const TCliOptions& options, const std::string& file) {
  if (options.kind) return *options.kind;
  const std::string prefix = UpperCase(FilePart(file).substr(0, 3));
  return prefix == "EGA" || prefix == "CGA" || prefix == "VGA" ? LowerCase(prefix) : "";
}

// The naming style has to be set before the files are written. The progress line is ended before
// returning, ahead of the summary that the caller prints.
TExportResult ExportEverything(TGraphicsReader& reader, const std::string& folder, ExportNames names) {
  TProgressLine progress;
  reader.Names = names;
  TExportResult result = ExportReaderFiles(reader, folder, [&](int32_t done, int32_t total) {
    progress.Show(CountText(done, total, "file") + " written");
  });
  progress.End();
  return result;
}

namespace {

// Files the import may read whole: the dictionary holds 1020 bytes and perhaps a few more.
constexpr int64_t MAX_DICTIONARY_BYTES = 65536;

// Compares the folders themselves, not their spelling, so "." matches its full path or a link to
// it. A folder that does not exist yet throws nothing: the error goes to ec and the answer is
// false.
bool SameFolder(const std::string& a, const std::string& b) {
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec);
}

// A file that cannot be opened gives the same empty bytes as an empty one. The whole content is
// held in memory, which is why RunImportArchive checks the three sizes first.
std::vector<uint8_t> WholeFile(const std::string& path) {
  StreamPtr in = TFileStream::Open(path, OpenMode::Read);
  if (!in) return {};
  TScopedClose close(in);
  return Contents(*in);
}

int ImportInto(const TCliOptions& options, TOpenedArchive& archive, const TChunkArchiveFiles& files,
               const std::array<std::string, 3>& names) {
  const std::string& folder = *options.outDir;
  try {
    TChunkImportResult result =
        ImportChunkArchive(*archive.reader, files, archive.entryWidth, *options.fromDir, folder, names,
                           options.nearest, options.newDictionary);
    for (const std::string& path : result.ignored) {
      std::cerr << "zentrova-cli: left out " << path << ": it names none of the archive's graphics\n";
    }
    if (result.nearestPixels > 0) {
      std::cerr << "zentrova-cli: " << result.nearestPixels
                << " pixels changed to the nearest colour of the palette\n";
    }
    std::cout << result.replaced << " images replaced, " << ExportSummary(result.written.size(), folder)
              << "\n";
    return EXIT_DONE;
  } catch (const ImageImportError& e) {
    // The hint names the option that helps with this kind of error; for other kinds it stays
    // empty.
    std::string hint;
    if (e.Kind() == ImageImportError::TKind::Colours) hint = " (--nearest maps them to the nearest ones)";
    if (e.Kind() == ImageImportError::TKind::Coding)
      hint = " (--new-dictionary builds one that codes every chunk)";
    return Fail(std::string("Couldn't import: ") + e.what() + hint);
  } catch (const ChunkArchiveError& e) {
    return Fail(std::string("Couldn't import: ") + e.what());
  } catch (const FileWriteError& e) {
    return Fail(e.what());
  }
}

}  // namespace

// Judges names, sizes and folders first, then opens the archive, and creates the output folder
// only after that, so an archive that cannot be opened leaves no new folder.
int RunImportArchive(const TCliOptions& options) {
  const std::string kind = ArchiveKind(options, options.positional[0]);
  if (kind.empty()) return UnknownArchiveKind(options);
  if (std::optional<int> refused = RefuseTooLargeArchive(options)) return *refused;
  if (std::optional<int> refused = RefuseTooLarge(
          options.positional[1], ResolvePathCase(options.positional[1]), MAX_DICTIONARY_BYTES)) {
    return *refused;
  }
  std::array<std::string, 3> paths, names;
  for (size_t i = 0; i < paths.size(); ++i) {
    paths[i] = ResolvePathCase(options.positional[i]);
    names[i] = FilePart(paths[i]);
  }
  const std::string& folder = *options.outDir;
  for (const std::string& path : paths) {
    // A path without a folder part lies in the working folder, written as "." because an empty
    // path cannot be compared. EGAHEAD.CK4 imported with --out . is refused here.
    if (SameFolder(folder, DirectoryPart(path).empty() ? "." : DirectoryPart(path))) {
      return Fail("Couldn't import into " + folder + ": it holds the archive's own " + FilePart(path) +
                  ", which must stay as it is; give another folder");
    }
  }
  TConsoleDialogs user(options.answer);
  TScopedUserChannel channel(user);
  TOpenedArchive archive = OpenChunkedArchive(options, kind, user);
  if (!archive.reader) return archive.status;
  const TChunkArchiveFiles files{WholeFile(paths[0]), WholeFile(paths[1]), WholeFile(paths[2])};
  // Has to be asked before CreateFolder, after which the folder exists either way.
  const bool created = GetFileKind(folder) == FileKind::None;
  if (!CreateFolder(folder)) return Fail("Couldn't create the folder " + folder);
  const int status = ImportInto(options, archive, files, names);
  // A failed import leaves nothing behind, not even the folder it made.
  std::error_code ignored;
  // This call deletes a folder only when it is empty, so one that holds files stays; its own error
  // is dropped and the import's status is returned.
  if (status != EXIT_DONE && created) std::filesystem::remove(folder, ignored);
  return status;
}

int RunExportArchive(const TCliOptions& options) {
  // HEAD DICT GRAPH for a chunked archive, one file for a PICS archive.
  return options.positional.size() == 3 ? ExportChunkedArchive(options) : ExportPicsArchive(options);
}

}  // namespace zentrova::cli
