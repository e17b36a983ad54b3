// The subcommands of zentrova-cli. Each returns the exit status.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/viewer_state.hpp"
#include "base/export_result.hpp"
#include "cli/cli_options.hpp"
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
// The summary line on standard output for what was written, then every file that was not; an export
// that found nothing to write says so (nothing) instead.
int Report(const TExportResult& result, const std::string& folder, const std::string& nothing);

int RunInfo(const TCliOptions& options);
int RunRender(const TCliOptions& options);
int RunExportLevel(const TCliOptions& options);
int RunExportGraphics(const TCliOptions& options);
int RunSaveTileset(const TCliOptions& options);
int RunExportArchive(const TCliOptions& options);
int RunExportTiled(const TCliOptions& options);
int RunImportTiled(const TCliOptions& options);
// export-archive with one PICS file.
int ExportPicsArchive(const TCliOptions& options);
// The archive kind given with --kind, else the one the file's name starts with ("EGAHEAD.KDR",
// "EGAPICS.DD2"); "" when neither tells.
std::string ArchiveKind(const TCliOptions& options, const std::string& file);
// Every export of the reader into folder, with a progress line on the terminal.
TExportResult ExportEverything(TGraphicsReader& reader, const std::string& folder);

}  // namespace zentrova::cli
