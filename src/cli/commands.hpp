// The subcommands of zentrova-cli. Each returns the exit status.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/viewer_state.hpp"
#include "base/export_result.hpp"
#include "cli/cli_options.hpp"
#include "cli/console_dialogs.hpp"
#include "graphics/chunk_archive.hpp"
#include "graphics/graphics_reader.hpp"

namespace zentrova::cli {

inline constexpr int EXIT_DONE = 0;
inline constexpr int EXIT_FAILED = 1;
inline constexpr int EXIT_USAGE = 2;

// Prints the message on standard error and gives EXIT_FAILED.
int Fail(const std::string& message);
// Refuses (exit 1) an input file larger than its format can hold, before anything is read or written;
// nothing when it is within limit bytes.
std::optional<int> RefuseTooLarge(const std::string& given, const std::string& path, int64_t limit);
// The summary line on standard output for what was written (and the line of the incomplete levels
// it took from damaged files), then the file that stopped it with the reason on standard error; an
// export that found nothing to write says so (nothing) instead.
int Report(const TExportResult& result, const std::string& folder, const std::string& nothing);

int RunInfo(const TCliOptions& options);
int RunRender(const TCliOptions& options);
int RunExportLevel(const TCliOptions& options);
int RunExportGraphics(const TCliOptions& options);
int RunSaveTileset(const TCliOptions& options);
int RunExportArchive(const TCliOptions& options);
int RunFind(const TCliOptions& options);
int RunStats(const TCliOptions& options);
int RunImportGraphics(const TCliOptions& options);
int RunImportArchive(const TCliOptions& options);
int RunExportTiled(const TCliOptions& options);
int RunImportTiled(const TCliOptions& options);
// export-archive with one PICS file.
int ExportPicsArchive(const TCliOptions& options);
// The archive kind given with --kind, else the one the file's name starts with ("EGAHEAD.KDR",
// "EGAPICS.DD2"); "" when neither tells.
std::string ArchiveKind(const TCliOptions& options, const std::string& file);
// A chunked archive's reader, set up from the three files the options name and with its layout (as
// export-archive finds it: the GFXINFO record given, else detected, logged); none, with the exit
// status and its message shown, when it cannot be.
struct TOpenedArchive {
  std::shared_ptr<TEGAGraphReader> reader;
  uint8_t entryWidth = 0;  // of the head's entries: 3 or 4
  int status = EXIT_FAILED;
};
TOpenedArchive OpenChunkedArchive(const TCliOptions& options, const std::string& kind, TConsoleDialogs& user);
// The message for an archive whose kind --kind does not give and its head's name does not tell.
int UnknownArchiveKind(const TCliOptions& options);
// Every export of the reader into folder, named as names says, with a progress line on the terminal;
// it stops at the first file it cannot write.
TExportResult ExportEverything(TGraphicsReader& reader, const std::string& folder, ExportNames names);

}  // namespace zentrova::cli
